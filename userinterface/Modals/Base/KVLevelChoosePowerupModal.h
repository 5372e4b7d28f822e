// Lists the start-up boosters the player owns for a slot of the level start dialog.
// Until its selection is wired, its buttons close it.
#pragma once

#include "economy/ResourceStorage/KVResourceAmount.h"
#include "userinterface/Modals/Base/KVDefaultModal.h"

#include <string>

namespace korvane::userinterface {

class LevelChoosePowerupModal : public DefaultModal
{
public:
    static LevelChoosePowerupModal* createDummy(const economy::Resource* selected, economy::Price amounts);

    LevelChoosePowerupModal(const economy::Resource* selected, economy::Price amounts);

    void onPowerupClicked(int, stage::Node*);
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
};

} // namespace korvane::userinterface
