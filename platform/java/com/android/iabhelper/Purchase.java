package com.android.iabhelper;

/** One store purchase as the billing library reports it. */
public class Purchase {
    public final String sku;
    public final String orderId;

    public Purchase(String sku, String orderId) {
        this.sku = sku;
        this.orderId = orderId;
    }
}
