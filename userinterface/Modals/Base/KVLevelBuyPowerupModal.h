// Offers start-up boosters to get for a slot of the level start dialog and reports the one got to
// the slot. This class makes no payment: a derived dialog performs the purchase before it reports.
#pragma once

#include "economy/ResourceStorage/KVResource.h"
#include "userinterface/Modals/Base/KVDefaultModal.h"
#include "utility/KVCallbackFunction.h"

#include <string>
#include <vector>

namespace korvane::userinterface {

class LevelBuyPowerupModal : public DefaultModal
{
public:
    using PowerupBoughtCallback = utility::CallbackFunction<void(const economy::Resource*)>;

    static LevelBuyPowerupModal* createDummy();

    LevelBuyPowerupModal();

    // The default entry, the informer's start-up boosters, then the main node.
    void onEnter() override;
    // Hook of a dialog with a look of its own; nothing here.
    virtual void setupMainNode() {}

    void setPowerupBoughtCallBack(PowerupBoughtCallback callback) { m_boughtCallback = std::move(callback); }
    // The booster at the index goes to the callback (an index outside the list gives nothing); then
    // the dialog hides.
    void onBuyPowerupClicked(int index, stage::Node* sender);
    void onCloseClicked(stage::Node* sender);
    // Filled on entering the stage.
    const std::vector<const economy::Resource*>& getBoosters() const { return m_boosters; }

    std::string getContextName() const override { return "LevelBuyPowerupModal"; }
    const char* className() const override { return "LevelBuyPowerupModal"; }

    // 300 x 500 placeholder content.
    stage::Node* buildDummyContent();

private:
    std::vector<const economy::Resource*> m_boosters;
    PowerupBoughtCallback m_boughtCallback;
};

} // namespace korvane::userinterface
