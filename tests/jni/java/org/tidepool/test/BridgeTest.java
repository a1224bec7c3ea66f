package org.tidepool.test;

import java.util.ArrayList;
import java.util.List;

import org.tidepool.sys.GameFunc;

/** Loads the native bridge into this JVM and checks both directions of it. */
public final class BridgeTest {
    private static final List<String> failures = new ArrayList<>();

    private BridgeTest() {}

    private static void expect(String what, Object actual, Object expected) {
        if (!expected.equals(actual)) failures.add(what + ": got " + actual + ", expected " + expected);
    }

    private static void onOtherThread(Runnable body) throws InterruptedException {
        Thread thread = new Thread(body);
        thread.start();
        thread.join();
    }

    public static void main(String[] args) throws InterruptedException {
        System.loadLibrary(args[0]);
        BridgeProbe.becomeMainThread();

        String answers = BridgeProbe.makeNativeCalls();
        expect("answers", answers,
            "voice=false more=true exit=true about=false missing-class=false report=-2");
        expect("calls", Calls.all(), List.of(
            "moreGame", "exitGame", "logInfo", "showMyProgress", "disMyProgress",
            "isOpenVoice", "isShowMoreGame", "isShowSysExitGame",
            "logBySelf:tag|\u00e9\ud83d\ude00" + "\ufffd".repeat(8), "gameState:1",
            "setState:true", "setSecond:1630"));

        // A thread of the native side, attached to the VM, sees only the
        // system class loader: the bridge must use the classes it found at load.
        int before = Calls.all().size();
        BridgeProbe.makeCallsFromNativeThread();
        expect("calls from a native thread", Calls.all().subList(before, Calls.all().size()),
            List.of("moreGame", "setSecond:300"));

        GameFunc.shareCall();
        expect("share on the main thread is dispatched at once", BridgeProbe.getShareEventCount(), 1);
        onOtherThread(GameFunc::shareCall);
        expect("share from another thread waits for the main thread", BridgeProbe.getShareEventCount(), 1);
        BridgeProbe.drainMainThread();
        expect("share from another thread after the drain", BridgeProbe.getShareEventCount(), 2);

        GameFunc.WXOpenIdAndCode("open-id:code");
        GameFunc.WXOpenIdAndCode(null);
        GameFunc.WXLoginError();
        GameFunc.WXLoginCancel();
        GameFunc.WXLoginComplete();
        GameFunc.WXUsename();
        GameFunc.WXId();

        onOtherThread(GameFunc::exitApp);
        expect("quit waits for the main thread", BridgeProbe.isEngineEnded(), false);
        BridgeProbe.drainMainThread();
        expect("quit ends the main loop", BridgeProbe.isEngineEnded(), true);

        for (String failure : failures) System.err.println("FAIL " + failure);
        if (!failures.isEmpty()) System.exit(1);
        System.out.println("bridge ok");
    }
}
