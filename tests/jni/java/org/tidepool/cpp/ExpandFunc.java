package org.tidepool.cpp;

import org.tidepool.test.Calls;

/** "isShowSysAboutGame" is left out on purpose: it must read as false. */
public final class ExpandFunc {
    private ExpandFunc() {}

    public static boolean isShowMoreGame() {
        Calls.record("isShowMoreGame");
        return true;
    }

    public static boolean isShowSysExitGame() {
        Calls.record("isShowSysExitGame");
        return true;
    }
}
