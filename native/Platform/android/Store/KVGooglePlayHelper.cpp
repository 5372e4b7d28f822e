/*
 * Forwards product and purchase requests to the native layer's store functions through one
 * process-wide helper that can be replaced. get() returns the helper last given to install(), or a
 * built-in default when that is null. hasMethod works apart from this: it checks whether the Java
 * class has a given static method, using a fixed table of names and signatures.
 */
#include "native/Platform/android/Store/KVGooglePlayHelper.h"

#include "native/KVNative.h"
#include "native/Platform/android/KVJniHelper.h"

#include <atomic>
#include <map>

namespace korvane::native {

namespace {

std::atomic<GooglePlayHelper*> g_installed{nullptr};

// A name outside the table gives null, which hasMethod answers with false without asking Java.
const char* signatureOf(const std::string& name)
{
    static const std::map<std::string, const char*> kSignatures = {
        {"registerProductStatic", "(Ljava/lang/String;)V"},
        {"refreshProductsStatic", "(Z)V"},
        {"isPurchaseAvailableStatic", "()Z"},
        {"purchaseProductStatic", "(Ljava/lang/String;)V"},
        {"consumePurchaseStatic", "(ZLcom/android/iabhelper/Purchase;)V"},
    };
    auto found = kSignatures.find(name);
    return found != kSignatures.end() ? found->second : nullptr;
}

} // namespace

bool GooglePlayHelper::hasMethod(const std::string& name)
{
#if KV_HAVE_JNI
    const char* signature = signatureOf(name);
    if (signature == nullptr)
        return false;
    JniMethodInfo_ info;
    if (!JniHelper::getStaticMethodInfo(info, "com/Korvane/store/GooglePlayHelper", name.c_str(), signature))
        return false;
    // The lookup hands back a local class reference; releasing it keeps repeated checks from
    // filling the local reference table.
    info.env->DeleteLocalRef(info.classID);
    return true;
#else
    (void)signatureOf;
    (void)name;
    return false;
#endif
}

void GooglePlayHelper::registerProduct(const std::string& productId)
{
    storeRegisterProduct(productId);
}

void GooglePlayHelper::refreshProducts(bool flag)
{
    storeRefreshProducts(flag);
}

bool GooglePlayHelper::isPurchaseAvailable()
{
    return storeIsPurchaseAvailable();
}

void GooglePlayHelper::purchaseProduct(const std::string& productId)
{
    storePurchaseProduct(productId);
}

void GooglePlayHelper::consumePurchase(bool stocked, void* javaPurchase)
{
    storeConsumePurchase(stocked, javaPurchase);
}

bool GooglePlayHelper::isNetworkAvailable()
{
    return native::isNetworkAvailable();
}

namespace {

GooglePlayHelper& javaHelper()
{
    static GooglePlayHelper java;
    return java;
}

} // namespace

bool GooglePlayHelper::isJavaSideAbsent()
{
    // True only for the default helper, so an installed replacement never reports an absent Java
    // side.
    return this == &javaHelper() && native::isJavaSideAbsent();
}

GooglePlayHelper& GooglePlayHelper::get()
{
    GooglePlayHelper* installed = g_installed.load();
    return installed != nullptr ? *installed : javaHelper();
}

void GooglePlayHelper::install(GooglePlayHelper* helper)
{
    // Nothing here deletes the helper, so it must outlive its use; null restores the default.
    g_installed.store(helper);
}

} // namespace korvane::native
