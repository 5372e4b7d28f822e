// Shown once the player has come to the end of the last world.
#pragma once

#include "userinterface/Modals/Base/KVDefaultModal.h"

#include <string>

namespace korvane::userinterface {

class LastWorldModal : public DefaultModal
{
public:
    static LastWorldModal* createDummy();

    LastWorldModal();

    virtual void onCloseClicked(stage::Node* sender);

    std::string getContextName() const override { return "LastWorldModal"; }
    const char* className() const override { return "LastWorldModal"; }

    // 300 x 500 placeholder content.
    stage::Node* buildDummyContent();
};

} // namespace korvane::userinterface
