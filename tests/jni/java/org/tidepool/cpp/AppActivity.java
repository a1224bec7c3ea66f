package org.tidepool.cpp;

import org.tidepool.test.Calls;

public final class AppActivity {
    private AppActivity() {}

    public static void logBySelf(String tag, String text) { Calls.record("logBySelf:" + tag + "|" + text); }

    public static void gameState(int state) { Calls.record("gameState:" + state); }
}
