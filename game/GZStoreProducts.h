// The products the game sells in the store: five currency packs, each performing a store-purchase
// transaction of golden currency, and seven sale products whose content is decided by the live
// event that offers them.
#pragma once

#include <string>
#include <vector>

namespace korvane::glazons {

class StoreProducts
{
public:
    StoreProducts() = delete;

    static constexpr const char* kCurrencyPackPrefix = "com.korvane.glazons.inapp.currencypack";
    static constexpr int kCurrencyPackCount = 5;

    struct Product
    {
        const char* id;
        const char* content; // the price text a currency pack gives; empty for a sale
        const char* title;   // also the description
        const char* price;
    };

    static const std::vector<Product>& currencyPacks();
    static const std::vector<Product>& sales();

    // The id of currency pack 1 to 5.
    static std::string currencyPackId(int number);

    // Adds each pack's transaction to the economy's database and registers the pack with the store
    // through the economy; registers the sales with the store directly. Needs the economy.
    static void registerAll();
};

} // namespace korvane::glazons
