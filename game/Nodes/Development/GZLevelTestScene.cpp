/*
 * Lists the files lying beside a sentinel file and makes a button of each name. The title is the
 * link between the two halves: onEnter writes the file name into it, and onLevelButtonPressed
 * reads it back to build the path for a new level scene. The menu is built at the first successful
 * onEnter and kept afterwards.
 */
#include "game/Nodes/Development/GZLevelTestScene.h"

#include "game/Controllers/GZSinglePlayModeController.h"
#include "game/Nodes/Development/GZMainTestScene.h"
#include "game/Nodes/GZCreateAndInit.h"
#include "game/Nodes/GZLevelScene.h"
#include "level/KVLevelId.h"
#include "platform/stage/Button.h"
#include "platform/stage/Director.h"
#include "platform/stage/FileUtilities.h"

#include <memory>

namespace korvane::glazons::test {

LevelTestScene* LevelTestScene::create() { return createAndInit<LevelTestScene>(); }

std::vector<std::string> LevelTestScene::listLevelFiles()
{
    stage::FileUtilities& files = stage::FileUtilities::getInstance();
    const std::string sentinel = files.fullPathForFilename(std::string(kFolder) + kSentinel);
    if (sentinel.empty())
        return {};
    // Cutting the ten characters of "dontdelete" off the end leaves the folder with its slash:
    // "x/leveldata/test/dontdelete" becomes "x/leveldata/test/".
    const std::string folder = sentinel.substr(0, sentinel.size() - std::string(kSentinel).size());
    std::vector<std::string> names;
    for (const std::string& name : files.listFiles(folder))
    {
        // Sub-folders (listed with a trailing "/") hold no level of their own.
        if (name == "." || name == ".." || name == kSentinel || name.empty() || name.back() == '/')
            continue;
        names.push_back(name);
    }
    return names;
}

void LevelTestScene::onEnter()
{
    userinterface::Scene::onEnter();
    if (m_built)
        return;
    userinterface::DummyModalBuilder builder = menu::builder();
    builder.addTitle(kTitle);
    for (const std::string& name : listLevelFiles())
        builder.addButton(name, [this](stage::Node* sender) { onLevelButtonPressed(sender); });
    m_built = menu::addTo(this, builder);
}

void LevelTestScene::onLevelButtonPressed(stage::Node* sender)
{
    auto* button = dynamic_cast<stage::Button*>(sender);
    if (button == nullptr)
        return;
    LevelScene* scene = LevelScene::create(level::LevelId(), std::make_shared<SinglePlayModeController>());
    if (scene == nullptr)
        return;
    // The path is relative, as for the sentinel lookup: the title "a.json" gives
    // "leveldata/test/a.json". It is set before the switch, so the scene has it when it enters.
    scene->setTestingLevelFilePath(std::string(kFolder) + button->getTitleText());
    // The stage keeps no stack of scenes to come back to, so the push is a switch without transition.
    stage::Director::getInstance().replaceScene(scene);
}

} // namespace korvane::glazons::test
