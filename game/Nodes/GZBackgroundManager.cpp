/*
 * Finds the background layout for a level's world, loads it and stretches its named children to
 * the design width. getLevelBackground picks the file, remembers the loaded node and sends it
 * through configNode; reajustBackground sends the remembered node through configNode again, so
 * that node must still be alive at that point.
 */
#include "game/Nodes/GZBackgroundManager.h"

#include "level/KVLevelId.h"
#include "platform/layout/Loader.h"
#include "platform/stage/Director.h"
#include "platform/stage/FileUtilities.h"
#include "platform/stage/Node.h"
#include "utility/KVAssertHandler.h"

namespace korvane::glazons {

namespace {

constexpr const char* kWorldPattern = "level/Backgrounds/World%d.csb";

float designWidth()
{
    stage::View* view = stage::Director::getInstance().getView();
    return view != nullptr ? view->getDesignResolutionSize().width : stage::Director::getInstance().getWinSize().width;
}

} // namespace

std::string BackgroundManager::getLevelNameForWorld(const int& world)
{
    std::string name = kWorldPattern;
    // World 3 turns the pattern into "level/Backgrounds/World3.csb".
    const std::string::size_type at = name.find("%d");
    if (at != std::string::npos)
        name.replace(at, 2, std::to_string(world));
    return name;
}

stage::Node* BackgroundManager::getLevelBackground(const level::LevelId& level)
{
    std::string file = getLevelNameForWorld(level.getWorldNumber());
    if (!stage::FileUtilities::getInstance().isFileExist(file))
        file = getLevelNameForWorld(0);
    // Cleared before loading, so a failed load leaves null here and not the previous level's node.
    m_background = nullptr;
    if (stage::FileUtilities::getInstance().isFileExist(file))
        m_background = layout::Loader::getInstance().createNode(file);
    if (m_background == nullptr)
        return nullptr;
    return configNode(m_background);
}

stage::Node* BackgroundManager::configNode(stage::Node* node)
{
    KV_ASSERT(node != nullptr, "node not loaded");
    if (node == nullptr)
        return nullptr;
    const float width = designWidth();
    for (stage::Node* child : node->getChildren())
    {
        if (child == nullptr)
            continue;
        const float childWidth = child->getContentSize().width;
        // A child without width would make the divisions below divide by zero.
        if (childWidth <= 0.0f)
            continue;
        // The factor replaces the old scale and is not multiplied onto it: a design width of 1000
        // over a child 500 wide sets 2.
        if (child->getName() == "background")
            child->setScaleX(width / childWidth);
        else if (child->getName() == "foregroundElement")
            child->setScale(width / childWidth);
    }
    return node;
}

void BackgroundManager::reajustBackground()
{
    if (m_background != nullptr)
        configNode(m_background);
}

} // namespace korvane::glazons
