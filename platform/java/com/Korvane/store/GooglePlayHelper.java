package com.Korvane.store;

import com.Korvane.KorvaneGameActivity;
import com.android.iabhelper.Purchase;

/**
 * The store helper's static methods. Answers are scripted: a refresh reports the registered products
 * back through the native entry points, a purchase of a product id starting with "fail." fails to
 * start, one starting with "cancel." is cancelled by the player (error 2); any other purchase is
 * answered as setPurchaseAnswer says: "approve" (the default) completes it under an order id of its
 * own, "cancel" and "fail" answer as for those prefixes.
 */
public class GooglePlayHelper {
    private static final java.util.List<String> products = new java.util.ArrayList<>();
    private static boolean purchaseAvailable = true;
    private static String purchaseAnswer = "approve";
    private static final java.util.Map<String, Integer> orders = new java.util.HashMap<>();

    public static synchronized void setPurchaseAnswer(String answer) {
        purchaseAnswer = answer;
    }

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
        String answer;
        int order;
        synchronized (GooglePlayHelper.class) {
            answer = purchaseAnswer;
            order = orders.merge(productId, 1, Integer::sum);
        }
        if (productId.startsWith("fail.") || answer.equals("fail")) {
            onProductPurchaseStartFailedNative(productId, 7);
            return;
        }
        if (productId.startsWith("cancel.") || answer.equals("cancel")) {
            onProductPurchaseFailedNative(productId, "", null, 2);
            return;
        }
        // The first order of a product is "order-" and the id; later ones are numbered, as a store's
        // order ids are unique.
        String orderId = order == 1 ? "order-" + productId : "order-" + productId + "-" + order;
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
