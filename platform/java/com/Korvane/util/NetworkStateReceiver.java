package com.Korvane.util;

/** Tells the native side when the device's connection changes (1 connected, 0 not). */
public class NetworkStateReceiver {
    public static native void networkStateChanged(int state);

    public static void report(boolean connected) {
        networkStateChanged(connected ? 1 : 0);
    }
}
