// The live event's time-limited sale: its header and text, a background shipped with the app, a
// picture from the game server, a buy button priced from the store or in golden currency, and the
// countdown to the sale's end. It closes itself when the sale completes, the countdown runs out or
// no price can be shown.
#pragma once

#include "game/Controllers/UI/GZCurtainsViewController.h"
#include "userinterface/Modals/Base/KVResourceSaleModal.h"

#include <string>

namespace stage {
class Text;
}

namespace korvane::native {
class StoreManager;
}

namespace korvane::glazons {

class ResourceSaleModal : public userinterface::ResourceSaleModal
{
public:
    static constexpr const char* kLayoutFile = "modals/ResourceSaleModal.csb";
    static constexpr const char* kButtonsTexture = "Glazons/modalsv2/buttons/buttons.png";
    static constexpr const char* kModalsTexture = "Glazons/modalsv2/modals/modals.png";
    static constexpr const char* kBackgroundFolder = "Glazons/Modal/sales/";
    static constexpr const char* kKeyBackgroundImagePath = "background_image_path";
    static constexpr const char* kKeySaleSku = "sale_sku";
    static constexpr float kCurtainsOpenSize = 426.0f;
    static constexpr int kCurtainsZOrder = 1000;

    // Null when the dialog cannot be built.
    static ResourceSaleModal* create(const data::Value& sale);

    explicit ResourceSaleModal(const data::Value& sale);

    // The server names a background inside the app's sales folder; only a plain relative name is
    // taken, so a record cannot point the texture load elsewhere.
    static bool isSafeBackgroundName(const std::string& name);

    bool init() override;
    void onEnter() override;
    void imageLoaded() override;
    void onEventExecuteSuccess() override;
    void update(float seconds) override;

    stage::Node* getRoot() const { return m_root; }
    stage::Node* getImageContainer() const { return m_imageContainer; }
    const CurtainsViewController& getCurtains() const { return m_curtains; }

    std::string getContextName() const override { return "ResourceSaleModal"; }
    const char* className() const override { return "glazons::ResourceSaleModal"; }

protected:
    // The store that prices a real-money sale.
    virtual native::StoreManager& store() const;

private:
    void loadBackground();
    // The buy caption; false when the sale has no price to show.
    bool showCaption();

    stage::Node* m_root = nullptr;
    stage::Text* m_headerLabel = nullptr;
    stage::Text* m_descriptionLabel = nullptr;
    stage::Text* m_actionButtonLabel = nullptr;
    stage::Text* m_hourLabel = nullptr;
    stage::Text* m_minuteLabel = nullptr;
    stage::Text* m_secondLabel = nullptr;
    stage::Node* m_imageContainer = nullptr;
    CurtainsViewController m_curtains;
    bool m_entered = false;
};

} // namespace korvane::glazons
