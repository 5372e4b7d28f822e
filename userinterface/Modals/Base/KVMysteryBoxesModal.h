// The mystery boxes; the framework's own is created without content.
#pragma once

#include "userinterface/Modals/Base/KVDefaultModal.h"

#include <string>

namespace korvane::userinterface {

class MysteryBoxesModal : public DefaultModal
{
public:
    static MysteryBoxesModal* createDummy();

    MysteryBoxesModal();

    void onBackClicked(stage::Node* sender);

    std::string getContextName() const override { return "MysteryBoxesModal"; }
    const char* className() const override { return "MysteryBoxesModal"; }

    // 300 x 500 placeholder content.
    stage::Node* buildDummyContent();
};

} // namespace korvane::userinterface
