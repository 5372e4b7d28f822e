/*
 * Answers the game's store calls from inside the process. Registered products are kept in a list,
 * and a refresh reports each one with a price found by its id. A purchase ends as the current
 * answer says: completed, cancelled or failed to start. Results are not delivered inside the call
 * but queued for the main thread, where JavaCallbacks receives them. One mutex guards the
 * products, the answer and the journal, so record() must be called without holding it.
 */
#include "tools/glazons-app/KVAppHostStore.h"

#include "native/KVJavaCallbacks.h"
#include "platform/stage/Director.h"
#include "platform/system/Clock.h"
#include "tools/glazons-app/KVAppJvm.h"

#include <random>

namespace korvane::apprun {

namespace {

// The price a store reports for a product: the pack's own for the currency packs the game sells,
// one price for any other product.
std::string priceTextOf(const std::string& productId)
{
    static const std::vector<std::pair<std::string, std::string>> kPrices = {
        {"currencypack1", "$0.99"}, {"currencypack2", "$4.99"}, {"currencypack3", "$9.99"},
        {"currencypack4", "$20.99"}, {"currencypack5", "$39.99"}};
    // Matches the end of the id, so whatever precedes "currencypack2" still gives "$4.99". The
    // size check comes first because the unsigned subtraction would wrap for an id shorter than
    // the suffix.
    for (const auto& [suffix, price] : kPrices)
        if (productId.size() >= suffix.size() && productId.compare(productId.size() - suffix.size(), suffix.size(), suffix) == 0)
            return price;
    return "$1.99";
}

double priceOf(const std::string& text)
{
    // Skips the one-byte currency sign: "$4.99" is parsed from "4.99". The text must therefore
    // begin with exactly one such character.
    return std::strtod(text.c_str() + 1, nullptr);
}

void onMainThread(std::function<void()> call)
{
    stage::Director::getInstance().getScheduler().runOnMainThread(std::move(call));
}

} // namespace

bool AppHostStore::isAnswer(const std::string& answer)
{
    return answer == "approve" || answer == "cancel" || answer == "fail";
}

AppHostStore& AppHostStore::install()
{
    static AppHostStore* store = new AppHostStore();
    native::GooglePlayHelper::install(store);
    return *store;
}

bool AppHostStore::setAnswer(const std::string& answer, bool jvm)
{
    if (!isAnswer(answer))
        return false;
    if (jvm)
        return setStoreAnswer(answer);
    AppHostStore& store = install();
    std::lock_guard<std::mutex> lock(store.m_mutex);
    store.m_answer = answer;
    return true;
}

bool AppHostStore::hasMethod(const std::string&)
{
    return true;
}

bool AppHostStore::isJavaSideAbsent()
{
    return false;
}

void AppHostStore::registerProduct(const std::string& productId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Duplicates are kept: an id registered twice is reported twice by a refresh and counted twice
    // in its total.
    m_products.push_back(productId);
}

void AppHostStore::refreshProducts(bool flag)
{
    record(std::string("refresh ") + (flag ? "true" : "false"));
    std::vector<std::string> products;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        products = m_products;
    }
    // The list is captured by value, since the call runs after this method has returned. Products
    // registered in between wait for the next refresh.
    onMainThread([products]() {
        native::JavaCallbacks& receiver = native::JavaCallbacks::get();
        for (const std::string& id : products)
        {
            const std::string price = priceTextOf(id);
            receiver.productRefreshed(id, "Title " + id, "Description " + id, price, priceOf(price),
                                      priceOf(price) * 0.7, "USD");
        }
        // The total follows the last product; with nothing registered it is the only report, with
        // 0.
        receiver.productsRefreshDone(static_cast<int>(products.size()));
    });
}

bool AppHostStore::isPurchaseAvailable()
{
    return true;
}

void AppHostStore::purchaseProduct(const std::string& productId)
{
    std::string answer;
    {
        // The lock ends with this block because record() takes the same non-recursive mutex.
        std::lock_guard<std::mutex> lock(m_mutex);
        answer = m_answer;
    }
    record("purchase " + productId + " " + answer);
    if (answer == "fail")
    {
        onMainThread([productId]() { native::JavaCallbacks::get().productPurchaseStartFailed(productId, 7); });
        return;
    }
    if (answer == "cancel")
    {
        onMainThread([productId]() { native::JavaCallbacks::get().productPurchaseFailed(productId, "", nullptr, 2); });
        return;
    }
    // Order ids are the store's: unique across runs, as a store's are.
    static const std::string run = []() {
        // Built once, at the first approved purchase; later orders share this run part and differ
        // in the counter, ending in -1, -2 and so on. Cancelled and failed purchases use no
        // number.
        std::random_device device;
        return std::to_string(device()) + "-" + std::to_string(platform::clock::nowMicros());
    }();
    const std::string orderId = "GPA.host-" + run + "-" + std::to_string(++m_orders);
    onMainThread([productId, orderId]() { native::JavaCallbacks::get().productPurchased(productId, orderId, nullptr); });
}

void AppHostStore::consumePurchase(bool stocked, void*)
{
    record(std::string("consume ") + (stocked ? "stocked" : "bought"));
}

bool AppHostStore::isNetworkAvailable()
{
    return true;
}

std::vector<std::string> AppHostStore::takeJournal()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::string> taken;
    taken.swap(m_journal);
    return taken;
}

void AppHostStore::record(const std::string& line)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_journal.push_back(line);
}

} // namespace korvane::apprun
