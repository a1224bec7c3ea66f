package org.tidepool.sys;

import org.tidepool.test.Calls;

public final class NoticeHelper {
    private NoticeHelper() {}

    public static void setState(boolean background) { Calls.record("setState:" + background); }

    public static void setSecond(int seconds) { Calls.record("setSecond:" + seconds); }
}
