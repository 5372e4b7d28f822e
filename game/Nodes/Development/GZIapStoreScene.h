// A developers' store: free items (golden currency, a life, a tournament ticket) given as store
// purchases, and a way back to the world map. Only the developers' dialogs lead here.
#pragma once

#include "economy/ResourceStorage/KVResourceAmount.h"
#include "userinterface/Scenes/Base/KVScene.h"

#include <memory>
#include <string>
#include <vector>

namespace korvane::economy {
class Transaction;
}

namespace korvane::glazons {

class IapStoreScene : public userinterface::Scene
{
public:
    static constexpr float kWidth = 600.0f;
    static constexpr float kHeight = 1000.0f;
    static constexpr const char* kTitle = "IapStoreScene";
    static constexpr const char* kBackCaption = "back";

    struct IapBuyable
    {
        IapBuyable(std::string name, economy::ResourceAmount amount, std::string price)
            : name(std::move(name)), amount(std::move(amount)), price(std::move(price))
        {
        }

        std::string name;
        economy::ResourceAmount amount;
        std::string price;
    };

    // The store's items, in the order shown.
    static std::vector<IapBuyable> buyables();

    bool init() override;

    // A store purchase named like the item that costs nothing and gives its amount; null while the
    // economy is not set up.
    std::shared_ptr<economy::Transaction> makeTransaction(const IapBuyable& buyable) const;

    std::string getContextName() const override { return "IapStoreScene"; }
    const char* className() const override { return "glazons::IapStoreScene"; }

private:
    void onBuy(const IapBuyable& buyable) const;
    static void onBack();
};

} // namespace korvane::glazons
