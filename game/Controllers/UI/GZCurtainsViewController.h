// A pair of stage curtains laid over a scene or a dialog, opened and closed by moving them aside.
#pragma once

#include "platform/stage/Geometry.h"

namespace stage {
class Node;
}

namespace korvane::glazons {

class CurtainsViewController
{
public:
    static constexpr const char* kLayout = "modals/curtains/curtainsNode.csb";
    static constexpr float kMoveDuration = 1.0f;

    // Loads the curtains onto the parent; the open size becomes half the design width. Nothing is
    // added when the layout is missing.
    void addCurtainsAt(stage::Node* parent, int zOrder);
    void setOpenSize(float size) { m_openSize = size; }
    float getOpenSize() const { return m_openSize; }
    void setPosition(const stage::Vector2& position);
    void openCurtains(bool immediate);
    void closeCurtains(bool immediate);

    stage::Node* getCurtainsNode() const { return m_curtains; }
    stage::Node* getLeftAnchor() const { return m_left; }
    stage::Node* getRightAnchor() const { return m_right; }

private:
    stage::Node* m_curtains = nullptr;
    stage::Node* m_left = nullptr;
    stage::Node* m_right = nullptr;
    float m_openSize = 0.0f;
};

} // namespace korvane::glazons
