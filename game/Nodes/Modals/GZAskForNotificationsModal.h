// Asks the player to allow notifications; either answer closes it, and the ask is recorded.
#pragma once

#include "userinterface/Modals/Base/KVDefaultModal.h"

namespace korvane::glazons {

class AskForNotificationsModal : public userinterface::DefaultModal
{
public:
    static constexpr const char* kLayoutFile = "modals/GlazonPhoneModal.csb";

    static AskForNotificationsModal* create();

    AskForNotificationsModal();

    void onEnter() override;
    void onYesClicked(stage::Node* sender);
    void onNoClicked(stage::Node* sender);

    stage::Node* getRoot() const { return m_root; }
    std::string getContextName() const override { return "AskForNotificationsModal"; }
    const char* className() const override { return "glazons::AskForNotificationsModal"; }

private:
    stage::Node* m_root = nullptr;
};

} // namespace korvane::glazons
