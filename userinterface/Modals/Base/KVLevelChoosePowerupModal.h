// Lists the start-up boosters the player owns for a slot of the level start dialog and hands the
// chosen one to the slot.
#pragma once

#include "economy/ResourceStorage/KVResourceAmount.h"
#include "userinterface/Modals/Base/KVDefaultModal.h"
#include "utility/KVCallbackFunction.h"

#include <string>

namespace korvane::userinterface {

class LevelChoosePowerupModal : public DefaultModal
{
public:
    using PowerupSelectedCallback = utility::CallbackFunction<void(const economy::Resource*)>;

    static LevelChoosePowerupModal* createDummy(const economy::Resource* selected, economy::Price amounts);

    // The booster the slot holds (may be null) and the amounts offered.
    LevelChoosePowerupModal(const economy::Resource* selected, economy::Price amounts);

    // The default entry, then the main node.
    void onEnter() override;
    // Hook of a dialog with a look of its own; nothing here.
    virtual void setupMainNode() {}

    void setPowerupSelectedCallBack(PowerupSelectedCallback callback) { m_selectedCallback = std::move(callback); }
    // The resource of the amount at the index goes to the callback (an index outside the list gives
    // nothing); then the dialog hides.
    void onPowerupClicked(int index, stage::Node* sender);
    void onCloseClicked(stage::Node* sender);
    const economy::Resource* getSelected() const { return m_selected; }
    const economy::Price& getAmounts() const { return m_amounts; }

    std::string getContextName() const override { return "LevelChoosePowerupModal"; }
    const char* className() const override { return "LevelChoosePowerupModal"; }

    // 300 x 500 placeholder content.
    stage::Node* buildDummyContent();

private:
    const economy::Resource* m_selected;
    economy::Price m_amounts;
    PowerupSelectedCallback m_selectedCallback;
};

} // namespace korvane::userinterface
