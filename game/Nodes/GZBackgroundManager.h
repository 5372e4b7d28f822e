// The level screen's background: one layout per world, stretched to the design width. The level
// view owns the node; the manager only remembers it to stretch it again after a size change.
#pragma once

#include <string>

namespace stage {
class Node;
}

namespace korvane::level {
class LevelId;
}

namespace korvane::glazons {

class BackgroundManager
{
public:
    BackgroundManager() = default;

    static std::string getLevelNameForWorld(const int& world);
    // The world's layout, or world 0's when the world has none; null when neither exists.
    stage::Node* getLevelBackground(const level::LevelId& level);
    // "background" stretches across in x only, "foregroundElement" in both directions; the rest
    // is left alone.
    stage::Node* configNode(stage::Node* node);
    void reajustBackground();

    stage::Node* getBackground() const { return m_background; }

private:
    stage::Node* m_background = nullptr;
};

} // namespace korvane::glazons
