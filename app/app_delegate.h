#pragma once
// The application object: what the game does when the engine launches it,
// sends it to the background, brings it back and shuts it down.
//
// It has no state of its own; it drives the singletons. Shutdown is its
// destructor, which purges them in a fixed order (the profile last, because
// the others may still write to it while they go).
#include <memory>

#include "engine/app/application.h"

class AppDelegate : public engine::ApplicationDelegate {
public:
    static constexpr float DESIGN_WIDTH = 480;
    static constexpr float DESIGN_HEIGHT = 800;
    // Sent to the Java side when the app goes to the background with the
    // lives already full (or more than full), and so no real countdown.
    static constexpr int SECONDS_TO_FULL_WHEN_FULL = 1800;

    AppDelegate() = default;
    ~AppDelegate() override;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // Tells the Java side the game's state: 1 paused, 2 from the map's settings.
    static void gameState(int state);
};

std::unique_ptr<engine::ApplicationDelegate> createApplicationDelegate();
