// Tells the player that world keys were won in a tournament.
#pragma once

#include "userinterface/Modals/Base/KVDefaultModal.h"

namespace korvane::glazons {

class GlazonKeyRewardModal : public userinterface::DefaultModal
{
public:
    static GlazonKeyRewardModal* create(int keyCount);

    explicit GlazonKeyRewardModal(int keyCount)
        : userinterface::DefaultModal(true, true, userinterface::DefaultModalPlacement(0)), m_keyCount(keyCount)
    {
    }

    std::string getContextName() const override { return "GlazonKeyRewardModal"; }
    bool init() override;
    void onCloseClicked(stage::Node* sender);
    int getKeyCount() const { return m_keyCount; }
    const char* className() const override { return "glazons::GlazonKeyRewardModal"; }

private:
    int m_keyCount;
};

} // namespace korvane::glazons
