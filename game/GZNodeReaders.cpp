#include "game/GZNodeReaders.h"

#include "game/GZButton.h"
#include "platform/layout/Loader.h"
#include "platform/layout/ObjectFactory.h"
#include "platform/layout/Readers.h"
#include "platform/stage/Widget.h"
#include "userinterface/Nodes/Base/KVAsyncNode.h"
#include "userinterface/Nodes/Base/KVAsyncSprite.h"
#include "userinterface/Nodes/Base/KVNodeReader.h"
#include "userinterface/Nodes/World/Barriers/KVWorldScrollBarrierWorldStatus.h"
#include "userinterface/Nodes/World/KVWorldCharacter.h"
#include "userinterface/Nodes/World/KVWorldFriendIcon.h"
#include "userinterface/Nodes/World/KVWorldParallaxLevel.h"
#include "userinterface/Nodes/World/Steps/KVWorldGateStep.h"
#include "userinterface/Nodes/World/Steps/KVWorldLevelStep.h"

namespace korvane::glazons {

namespace {

enum class Registration
{
    Add,
    // The engine already holds a reader of the name, which adding keeps: replace it.
    Replace,
};

template <class T, class EngineReader>
void registerReader(const char* name, Registration how)
{
    const layout::ObjectFactory::TypeInfo info(name, [] {
        return static_cast<layout::NodeReader*>(userinterface::NodeReader<T, EngineReader>::getInstance());
    });
    layout::ObjectFactory& factory = layout::ObjectFactory::getInstance();
    factory.registerType(info);
    if (how == Registration::Replace)
        factory.replaceType(info);
}

} // namespace

void NodeReaders::init()
{
    // One list in the loader's order; the world-map and tournament-map readers join it with their
    // node classes.
    registerReader<stage::Widget, layout::NodeReader>(kWidgetNodeReader, Registration::Add);
    registerReader<Button, layout::ButtonReader>(kButtonReader, Registration::Replace);
    registerReader<userinterface::AsyncNode, layout::NodeReader>(kAsyncNodeReader, Registration::Add);
    registerReader<userinterface::AsyncSprite, layout::SpriteReader>(kSpriteReader, Registration::Replace);
    // The map's steps, character and friend icon are the framework's own until the game's map
    // classes take these names.
    registerReader<userinterface::WorldGateStep, layout::NodeReader>(kWorldGateStepNodeReader, Registration::Add);
    registerReader<userinterface::WorldLevelStep, layout::NodeReader>(kWorldLevelStepNodeReader, Registration::Add);
    registerReader<userinterface::WorldScrollBarrierWorldStatus, layout::NodeReader>(
        kWorldScrollBarrierWorldStatusNodeReader, Registration::Add);
    registerReader<userinterface::WorldCharacter, layout::NodeReader>(kWorldCharacterNodeReader, Registration::Add);
    registerReader<userinterface::WorldFriendIcon, layout::NodeReader>(kWorldFriendIconNodeReader, Registration::Add);
    registerReader<userinterface::WorldParallaxLevel, layout::NodeReader>(kWorldParallaxLevelReader, Registration::Add);
    registerAsyncAssets();
}

const std::vector<std::string>& NodeReaders::asyncSheets()
{
    static const std::vector<std::string> sheets{
        "Glazons/world/pages/world0/farm_background.plist",
        "Glazons/world/pages/world1/pirate_background.plist",
        "Glazons/world/pages/world2/park_background.plist",
        "Glazons/world/pages/world3/dino_background.plist",
        "Glazons/world/pages/world4/ufo_background.plist",
        "Glazons/world/pages/world5/city_background.plist",
        "Glazons/world/pages/world6/cowboy_background.plist",
        "Glazons/world/pages/world7/contraption_background.plist",
        "Glazons/world/pages/world8/underwater_background.plist",
        "Glazons/world/pages/world9/space_background.plist",
        "Glazons/world/pages/world11/beach_background.plist",
    };
    return sheets;
}

void NodeReaders::registerAsyncAssets()
{
    for (const std::string& sheet : asyncSheets())
        layout::Loader::getInstance().addAsyncSheet(sheet);
}

} // namespace korvane::glazons
