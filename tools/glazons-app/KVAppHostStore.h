// The store as a phone's gives it, for a run without the Java side: the products the app registers
// come back refreshed with their prices, and a purchase completes, is cancelled by the player or
// fails, each answered later on the main thread through the store's receiver as the platform's
// billing answers. With the Java side the stand-in's store helper answers instead; setAnswer
// reaches whichever runs.
#pragma once

#include "native/Platform/android/Store/KVGooglePlayHelper.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace korvane::apprun {

class AppHostStore : public native::GooglePlayHelper
{
public:
    // "approve" (the purchase completes), "cancel" (the player cancels it: error 2) or "fail" (the
    // purchase cannot start: error 7).
    static bool isAnswer(const std::string& answer);
    // The host's store, installed in place of the Java side's helper (once; kept for the process).
    static AppHostStore& install();
    // The answer of every later purchase, by the host's store or, with the Java side, by the
    // stand-in's helper; false when the Java side did not take it.
    static bool setAnswer(const std::string& answer, bool jvm);

    bool hasMethod(const std::string& name) override;
    bool isJavaSideAbsent() override;
    void registerProduct(const std::string& productId) override;
    void refreshProducts(bool flag) override;
    bool isPurchaseAvailable() override;
    void purchaseProduct(const std::string& productId) override;
    void consumePurchase(bool stocked, void* javaPurchase) override;
    bool isNetworkAvailable() override;

    // What the store was asked, one line per call ("purchase <id>", "consume", ...).
    std::vector<std::string> takeJournal();

private:
    AppHostStore() = default;
    void record(const std::string& line);

    std::mutex m_mutex;
    std::vector<std::string> m_products;
    std::vector<std::string> m_journal;
    std::string m_answer = "approve";
    std::atomic<int> m_orders{0};
};

} // namespace korvane::apprun
