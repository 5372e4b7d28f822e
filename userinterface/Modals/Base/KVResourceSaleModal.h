// A timed resource sale described by a live event: its name, text, price and optional picture. The
// placeholder's buttons only close it; derived dialogs connect their buy button to onExecuteClicked.
#pragma once

#include "data/KVValue.h"
#include "userinterface/Modals/Base/KVDefaultModal.h"
#include "utility/KVCallbackList.h"

#include <string>
#include <vector>

namespace korvane::native {
class LiveEventsManager;
}

namespace korvane::network {
class GameServerSessionManager;
}

namespace korvane::userinterface {

class ResourceSaleModal : public DefaultModal
{
public:
    static constexpr const char* kKeyName = "name";
    static constexpr const char* kKeyText = "text";
    static constexpr const char* kKeyIncome = "resource_sale_income";
    static constexpr const char* kKeyImageUrl = "image_url";

    static ResourceSaleModal* createDummy(const data::Value& sale);

    explicit ResourceSaleModal(const data::Value& sale);

    void onEnter() override;
    // Runs the sale: done hides the dialog; a price the player cannot pay pushes the cannot-afford
    // dialog for it; any other result leaves the dialog.
    virtual void onExecuteClicked(stage::Node* sender);
    // Adds the downloaded picture as a sprite.
    virtual void imageLoaded();
    virtual void onEventExecuteSuccess();

    void onCloseClicked(stage::Node* sender);
    // Downloads the record's picture, when it names one.
    void loadImage();

    const data::Value& getSale() const { return m_sale; }
    const std::vector<char>& getImageData() const { return m_imageData; }

    std::string getContextName() const override { return "ResourceSaleModal"; }
    const char* className() const override { return "ResourceSaleModal"; }

    // 700 x 800 placeholder content; starts the picture's download.
    stage::Node* buildDummyContent();

protected:
    // Where the dialog reaches the sale and the picture: the program's live events manager and
    // game-server session.
    virtual native::LiveEventsManager& liveEventsManager() const;
    virtual network::GameServerSessionManager& gameServerSession() const;

private:
    void saleExecuted(int result);

    data::Value m_sale;
    utility::CallbackList m_callbacks;
    std::vector<char> m_imageData;
};

} // namespace korvane::userinterface
