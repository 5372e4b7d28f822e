// The player has no life left to play; each button closes it.
#pragma once

#include "userinterface/Modals/Base/KVDefaultModal.h"

#include <string>

namespace korvane::userinterface {

class CannotAffordToPlayModal : public DefaultModal
{
public:
    static CannotAffordToPlayModal* createDummy();

    CannotAffordToPlayModal();


    std::string getContextName() const override { return "CannotAffordToPlayModal"; }
    const char* className() const override { return "CannotAffordToPlayModal"; }

    // 300 x 500 placeholder content.
    stage::Node* buildDummyContent();
};

} // namespace korvane::userinterface
