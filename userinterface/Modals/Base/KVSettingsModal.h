// The settings dialog; the framework's own has no content, the game's fills it.
#pragma once

#include "userinterface/Modals/Base/KVDefaultModal.h"

#include <string>

namespace korvane::userinterface {

class SettingsModal : public DefaultModal
{
public:
    static SettingsModal* createDummy();

    SettingsModal();

    void onBackClicked(stage::Node* sender);

    std::string getContextName() const override { return "SettingsModal"; }
    const char* className() const override { return "SettingsModal"; }

    // 300 x 500 placeholder content.
    stage::Node* buildDummyContent();
};

} // namespace korvane::userinterface
