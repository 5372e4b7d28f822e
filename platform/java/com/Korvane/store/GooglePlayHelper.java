package com.Korvane.store;

import com.Korvane.KorvaneGameActivity;
import com.android.iabhelper.Purchase;

/**
 * The store helper's static methods. Answers are scripted: a refresh reports the registered products
 * back through the native entry points, a purchase of a product id starting with "fail." fails to
 * start, one starting with "cancel." is cancelled by the player (error 2).
 */
public class GooglePlayHelper {
    private static final java.util.List<String> products = new java.util.ArrayList<>();
    private static boolean purchaseAvailable = true;

    public static synchronized void setPurchaseAvailable(boolean available) {
        purchaseAvailable = available;
    }

    public static synchronized void registerProductStatic(String productId) {
        KorvaneGameActivity.record("registerProductStatic " + productId);
        products.add(productId);
    }

    public static void refreshProductsStatic(boolean flag) {
        KorvaneGameActivity.record("refreshProductsStatic " + flag);
        java.util.List<String> copy;
        synchronized (GooglePlayHelper.class) {
            copy = new java.util.ArrayList<>(products);
        }
        for (String id : copy) {
            onProductRefreshedNative(id, "Title " + id, "Description " + id, "1,99 EUR", 1.99, 1.39, "EUR");
        }
        onProductsRefreshDoneNative(copy.size());
    }

    public static synchronized boolean isPurchaseAvailableStatic() {
        KorvaneGameActivity.record("isPurchaseAvailableStatic");
        return purchaseAvailable;
    }

    public static void purchaseProductStatic(String productId) {
        KorvaneGameActivity.record("purchaseProductStatic " + productId);
        if (productId.startsWith("fail.")) {
            onProductPurchaseStartFailedNative(productId, 7);
            return;
        }
        if (productId.startsWith("cancel.")) {
            onProductPurchaseFailedNative(productId, "", null, 2);
            return;
        }
        String orderId = "order-" + productId;
        onProductPurchasedNative(productId, orderId, new Purchase(productId, orderId));
    }

    public static void consumePurchaseStatic(boolean stocked, Purchase purchase) {
        KorvaneGameActivity.record("consumePurchaseStatic " + stocked + " " + (purchase == null ? "null" : purchase.orderId));
    }

    public static native void onProductsRefreshDoneNative(int count);

    public static native void onProductRefreshedNative(String productId, String title, String description,
            String localPrice, double price, double revenue, String currencyCode);

    public static native void onProductStockedNative(String productId, String orderId, Purchase purchase);

    public static native void onProductPurchasedNative(String productId, String orderId, Purchase purchase);

    public static native void onProductPurchaseFailedNative(String productId, String orderId, Purchase purchase,
            int error);

    public static native void onProductPurchaseStartFailedNative(String productId, int error);

    public static native void onProductPurchaseStartFailedStatic(String productId, int error);
}
