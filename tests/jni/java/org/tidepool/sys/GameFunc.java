package org.tidepool.sys;

/** The game's native callbacks, as the app's Java side declares them. */
public final class GameFunc {
    private GameFunc() {}

    public static native void shareCall();
    public static native void exitApp();
    public static native void WXOpenIdAndCode(String openIdAndCode);
    public static native void WXLoginError();
    public static native void WXLoginCancel();
    public static native void WXLoginComplete();
    public static native void WXUsename();
    public static native void WXId();
}
