// Offers start-up boosters to buy for a slot of the level start dialog.
// Until its purchase is wired, its buttons close it.
#pragma once

#include "userinterface/Modals/Base/KVDefaultModal.h"

#include <string>

namespace korvane::userinterface {

class LevelBuyPowerupModal : public DefaultModal
{
public:
    static LevelBuyPowerupModal* createDummy();

    LevelBuyPowerupModal();

    void onBuyPowerupClicked(int, stage::Node*);
    void onCloseClicked(stage::Node* sender);

    std::string getContextName() const override { return "LevelBuyPowerupModal"; }
    const char* className() const override { return "LevelBuyPowerupModal"; }

    // 300 x 500 placeholder content.
    stage::Node* buildDummyContent();
};

} // namespace korvane::userinterface
