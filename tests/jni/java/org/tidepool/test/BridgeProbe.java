package org.tidepool.test;

/** Native helpers of the test, built into the same library as the bridge. */
public final class BridgeProbe {
    private BridgeProbe() {}

    /** Makes the calling thread the game's main thread and counts shares. */
    public static native void becomeMainThread();
    /** Makes every bridge call once; answers what the native side got back. */
    public static native String makeNativeCalls();
    /** Runs the work other threads handed to the main thread. */
    public static native void drainMainThread();
    public static native int getShareEventCount();
    public static native boolean isEngineEnded();
    /** Calls the Java side from a thread that native code started and attached. */
    public static native void makeCallsFromNativeThread();
}
