#pragma once
// The calls this game makes into the app's Java side. Each one looks its
// static method up by class path, name and signature at the moment of the
// call; when the lookup fails (no Java side, as in the desktop game, or a
// method the Java side does not have) it does nothing and answers the
// default documented on it.
#include <string>

class SDKFunc {
public:
    // The Java side's own dialogs.
    static void moreGame();
    static void aboutGame();
    static void exitGame();
    // Asks the Java side to log its own state.
    static void logInfo();
    // The progress indicator shown while the intro hands over to the map.
    static void showMyProgress();
    static void disMyProgress();

    // Whether the sound is on at launch; true without an answer.
    static bool IsOpenVoice();
    // Whether the map's settings offer these dialogs; false without an answer.
    static bool IsShowMoreGame();
    static bool IsShowSysExitGame();
    static bool IsShowSysAboutGame();

    static void LogBySelf(const std::string& tag, const std::string& text);
    // Tells the Java side the game's state: 1 paused, 2 from the map's
    // settings. The application object's gameState forwards here.
    static void gameState(int state);

    // The usage-report hook: reports nothing and answers -2.
    static int umengAction(int event, int value);
};
