// The golden-currency shop: the packs the store sells for real money, each shown only once the store
// has given its price. One purchase at a time; while it runs the spinner is up and the shop cannot
// be closed.
#pragma once

#include "game/Nodes/Modals/GZModalPattern.h"
#include "game/Nodes/Modals/GZWaitingModal.h"
#include "userinterface/Modals/Base/KVDefaultModal.h"
#include "utility/KVCallbackList.h"

#include <string>

namespace korvane::native {
class StoreManager;
}

namespace korvane::glazons {

class GlazonShopModal : public userinterface::DefaultModal
{
public:
    static constexpr const char* kLayoutFile = "modals/glazonStore/GlazonShopModal.csb";
    static constexpr const char* kItemLayoutFile = "modals/glazonStore/GlazonShopItem.csb";
    static constexpr const char* kCoinsSkeleton = "spine/modals/modal_coins.json";
    static constexpr const char* kCoinsAtlas = "Glazons/Modal/store/spine/modal_coins.atlas";
    // The sheet that holds the packs' pictures.
    static constexpr const char* kPicturesSheet = "Glazons/Modal/store/store.plist";
    static constexpr const char* kProductPrefix = "com.korvane.glazons.inapp.currencypack";
    static constexpr int kPackCount = 5;
    // The store's code for a purchase the player cancelled: no message.
    static constexpr int kErrorCancelled = 2;

    // The store product of a pack and the picture frame it shows.
    static std::string productId(int pack);
    static std::string pictureFrame(int pack);

    GlazonShopModal();

    void onDeviceBackClicked() override;
    void onEnter() override;
    virtual void onBuyItem(stage::Node* sender);
    virtual void onCantAfford();
    virtual void onBackClicked(stage::Node* sender);

    void addCoinAnimation();

    bool isPurchasing() const { return m_purchasing; }
    stage::Node* getRoot() const { return m_root; }
    const char* className() const override { return "glazons::GlazonShopModal"; }

protected:
    // Where the shop reaches the in-app store: the program's store.
    virtual native::StoreManager& store() const;

private:
    // The pack's row, or null when the pack is not on sale (no transaction, nothing given, no price).
    stage::Node* makeRow(int pack);
    void purchaseFinished(bool success, int error);

    WaitingModalHolder m_waiting;
    stage::Node* m_root = nullptr;
    bool m_purchasing = false;
    utility::CallbackList m_callbacks;
};

} // namespace korvane::glazons
