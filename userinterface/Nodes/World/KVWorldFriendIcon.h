// The framed picture of a friend on a level step: any picture node is scaled to the mask sprite's
// size and clipped to its shape. Its layout holds the children "icon_root" and "icon_mask".
#pragma once

#include "platform/stage/Node.h"

namespace stage {
class Sprite;
}

namespace korvane::userinterface {

class WorldFriendIcon : public stage::Node
{
public:
    static constexpr const char* kIconRootName = "icon_root";
    static constexpr const char* kIconMaskName = "icon_mask";
    static constexpr float kAlphaThreshold = 0.5f;

    static WorldFriendIcon* create() { return stage::create<WorldFriendIcon>(); }

    // Finds the root and the mask (hidden from then on).
    void onEnter() override;
    // Replaces the picture; null clears it. A node that already has a parent is refused and the
    // icon is left as it was.
    virtual void setIconNode(stage::Node* node);

    stage::Node* getIconRoot() const { return m_iconRoot; }
    stage::Sprite* getIconMask() const { return m_iconMask; }

    const char* className() const override { return "WorldFriendIcon"; }

private:
    stage::Node* m_iconRoot = nullptr;
    stage::Sprite* m_iconMask = nullptr;
};

} // namespace korvane::userinterface
