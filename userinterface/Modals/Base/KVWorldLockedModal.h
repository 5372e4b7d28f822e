// Tells the player that the world ahead is still locked.
#pragma once

#include "userinterface/Modals/Base/KVDefaultModal.h"

#include <string>

namespace korvane::userinterface {

class WorldLockedModal : public DefaultModal
{
public:
    static WorldLockedModal* createDummy();

    WorldLockedModal();

    virtual void onCloseClicked(stage::Node* sender);

    std::string getContextName() const override { return "WorldLockedModal"; }
    const char* className() const override { return "WorldLockedModal"; }

    // 300 x 500 placeholder content.
    stage::Node* buildDummyContent();
};

} // namespace korvane::userinterface
