// Tells the player that world keys were won in a tournament. The tournament map pushes it with the
// number of keys given and leaves once it has hidden.
#pragma once

#include "userinterface/Modals/Base/KVDefaultModal.h"

namespace korvane::glazons {

class GlazonKeyRewardModal : public userinterface::DefaultModal
{
public:
    static constexpr const char* kLayoutFile = "modals/GlazonsKeyRewardModal.csb";

    static GlazonKeyRewardModal* create(int keyCount);

    explicit GlazonKeyRewardModal(int keyCount)
        : userinterface::DefaultModal(true, true, userinterface::kDefaultModalPlacementCenter), m_keyCount(keyCount)
    {
    }

    std::string getContextName() const override { return "GlazonKeyRewardModal"; }
    // Loads the layout; false when it gives no node.
    bool init() override;
    void onCloseClicked(stage::Node* sender);
    // Kept for the caller; the layout shows no count.
    int getKeyCount() const { return m_keyCount; }
    stage::Node* getRoot() const { return m_root; }
    const char* className() const override { return "glazons::GlazonKeyRewardModal"; }

private:
    int m_keyCount;
    stage::Node* m_root = nullptr;
};

} // namespace korvane::glazons
