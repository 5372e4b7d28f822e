/*
 * Ties the reader names used by layouts to node classes, so that a layout naming a reader gets the
 * class registered for it here. init() sends each name through registerReader, which wraps the
 * reader in a factory entry, and then passes the background sheets to the layout loader. Nothing
 * is kept in this class: the results live in two shared objects, the object factory and the
 * loader.
 */
#include "game/GZNodeReaders.h"

#include "game/GZButton.h"
#include "game/Nodes/Tournaments/GZTournamentMapLevelNode.h"
#include "game/Nodes/World/GZWorldCharacter.h"
#include "game/Nodes/World/GZWorldFriendIcon.h"
#include "game/Nodes/World/Steps/GZWorldGateStep.h"
#include "game/Nodes/World/Steps/GZWorldLevelStep.h"
#include "game/Nodes/World/Steps/GZWorldStadiumStep.h"
#include "platform/layout/Loader.h"
#include "platform/layout/ObjectFactory.h"
#include "platform/layout/Readers.h"
#include "platform/stage/Widget.h"
#include "userinterface/Nodes/Base/KVAsyncNode.h"
#include "userinterface/Nodes/Base/KVAsyncSprite.h"
#include "userinterface/Nodes/Base/KVNodeReader.h"
#include "userinterface/Nodes/World/Barriers/KVWorldScrollBarrierWorldStatus.h"
#include "userinterface/Nodes/World/KVWorldParallaxLevel.h"

namespace korvane::glazons {

namespace {

enum class Registration
{
    Add,
    // The engine already holds a reader of the name, which adding keeps: replace it.
    Replace,
};

// T is the node class and EngineReader the platform reader it is paired with. The lambda captures
// nothing and fetches the shared reader only when it is called; the cast gives every reader the
// same base type whatever its template arguments.
template <class T, class EngineReader>
void registerReader(const char* name, Registration how)
{
    const layout::ObjectFactory::TypeInfo info(name, [] {
        return static_cast<layout::NodeReader*>(userinterface::NodeReader<T, EngineReader>::getInstance());
    });
    layout::ObjectFactory& factory = layout::ObjectFactory::getInstance();
    factory.registerType(info);
    // Adding comes first in both modes, and since it keeps an existing entry, it alone would leave
    // the engine's reader in charge of the name; this second step makes the new one win.
    if (how == Registration::Replace)
        factory.replaceType(info);
}

} // namespace

void NodeReaders::init()
{
    // One list in the loader's order.
    registerReader<stage::Widget, layout::NodeReader>(kWidgetNodeReader, Registration::Add);
    // With Add, layouts would go on building the engine's button under this name.
    registerReader<Button, layout::ButtonReader>(kButtonReader, Registration::Replace);
    registerReader<userinterface::AsyncNode, layout::NodeReader>(kAsyncNodeReader, Registration::Add);
    // The plain sprite name is taken over, not a new asynchronous one, so layouts that already use
    // it get AsyncSprite without being edited.
    registerReader<userinterface::AsyncSprite, layout::SpriteReader>(kSpriteReader, Registration::Replace);
    registerReader<WorldGateStep, layout::NodeReader>(kWorldGateStepNodeReader, Registration::Add);
    registerReader<WorldLevelStep, layout::NodeReader>(kWorldLevelStepNodeReader, Registration::Add);
    registerReader<WorldStadiumStep, layout::NodeReader>(kWorldStadiumStepNodeReader, Registration::Add);
    registerReader<userinterface::WorldScrollBarrierWorldStatus, layout::NodeReader>(
        kWorldScrollBarrierWorldStatusNodeReader, Registration::Add);
    registerReader<WorldCharacter, layout::NodeReader>(kWorldCharacterNodeReader, Registration::Add);
    registerReader<WorldFriendIcon, layout::NodeReader>(kWorldFriendIconNodeReader, Registration::Add);
    registerReader<userinterface::WorldParallaxLevel, layout::NodeReader>(kWorldParallaxLevelReader, Registration::Add);
    registerReader<TournamentMapLevelNode, layout::NodeReader>(kTournamentMapLevelNodeReader, Registration::Add);
    registerAsyncAssets();
}

const std::vector<std::string>& NodeReaders::asyncSheets()
{
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid.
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
