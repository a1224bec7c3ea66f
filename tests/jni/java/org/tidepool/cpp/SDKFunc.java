package org.tidepool.cpp;

import org.tidepool.test.Calls;

/**
 * The app's dialogs and switches as the native side calls them. "aboutGame"
 * is left out on purpose: the bridge must shrug off a missing method.
 */
public final class SDKFunc {
    private SDKFunc() {}

    public static void moreGame() { Calls.record("moreGame"); }
    public static void exitGame() { Calls.record("exitGame"); }
    public static void showMyProgress() { Calls.record("showMyProgress"); }
    public static void disMyProgress() { Calls.record("disMyProgress"); }

    /** Throws: the bridge must clear the exception and carry on. */
    public static void logInfo() {
        Calls.record("logInfo");
        throw new IllegalStateException("logInfo fails on purpose");
    }

    /** Answers the opposite of the native default, so the answer is seen. */
    public static boolean isOpenVoice() {
        Calls.record("isOpenVoice");
        return false;
    }
}
