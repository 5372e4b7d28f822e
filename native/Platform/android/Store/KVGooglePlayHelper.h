// The store helper's static methods on the Java side, as the store calls them. hasMethod tells a
// missing Java method from one that answered its default, so that the store can report it, and
// isJavaSideAbsent tells a process without any Java side, where nothing is missing to report.
#pragma once

#include <string>

namespace korvane::native {

class GooglePlayHelper
{
public:
    virtual ~GooglePlayHelper() = default;

    // Method names as the Java class declares them ("registerProductStatic", ...).
    virtual bool hasMethod(const std::string& name);
    // True for the Java one in a process without a Java VM: its methods are not missing, there is no
    // Java side at all (native::isJavaSideAbsent). An installed helper stands in for the Java side.
    virtual bool isJavaSideAbsent();
    virtual void registerProduct(const std::string& productId);
    virtual void refreshProducts(bool flag);
    virtual bool isPurchaseAvailable();
    virtual void purchaseProduct(const std::string& productId);
    virtual void consumePurchase(bool stocked, void* javaPurchase);
    virtual bool isNetworkAvailable();

    // The installed helper, the Java one when none is installed.
    static GooglePlayHelper& get();
    // Not owned; null restores the Java one.
    static void install(GooglePlayHelper* helper);
};

} // namespace korvane::native
