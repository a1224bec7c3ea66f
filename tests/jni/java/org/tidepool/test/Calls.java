package org.tidepool.test;

import java.util.ArrayList;
import java.util.List;

/** What the stand-in Java side received from the native bridge, in order. */
public final class Calls {
    private static final List<String> received = new ArrayList<>();

    private Calls() {}

    public static synchronized void record(String call) {
        received.add(call);
    }

    public static synchronized List<String> all() {
        return new ArrayList<>(received);
    }
}
