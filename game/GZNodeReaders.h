// Makes every layout build the game's own node classes: the game's button for every button, an
// asynchronous sprite for every sprite, and the framework's and the game's custom nodes by their
// reader names. Called once at start-up, before the first layout is loaded.
#pragma once

#include <string>
#include <vector>

namespace korvane::glazons {

class NodeReaders
{
public:
    static constexpr const char* kWidgetNodeReader = "WidgetNodeReader";
    static constexpr const char* kButtonReader = "ButtonReader";
    static constexpr const char* kAsyncNodeReader = "AsyncNodeReader";
    static constexpr const char* kSpriteReader = "SpriteReader";
    static constexpr const char* kWorldGateStepNodeReader = "WorldGateStepNodeReader";
    static constexpr const char* kWorldLevelStepNodeReader = "WorldLevelStepNodeReader";
    static constexpr const char* kWorldStadiumStepNodeReader = "WorldStadiumStepNodeReader";
    static constexpr const char* kWorldScrollBarrierWorldStatusNodeReader = "WorldScrollBarrierWorldStatusNodeReader";
    static constexpr const char* kWorldCharacterNodeReader = "WorldCharacterNodeReader";
    static constexpr const char* kWorldFriendIconNodeReader = "WorldFriendIconNodeReader";
    static constexpr const char* kWorldParallaxLevelReader = "WorldParallaxLevelReader";
    static constexpr const char* kTournamentMapLevelNodeReader = "TournamentMapLevelNodeReader";

    // Registers the readers in order, then registerAsyncAssets(). Calling it again adds nothing
    // and replaces the two engine readers with the same ones.
    static void init();
    // Hands the world backgrounds' sheets to the layout loader's asynchronous list.
    static void registerAsyncAssets();
    // The world backgrounds' sheets, in order (there is no world 10).
    static const std::vector<std::string>& asyncSheets();

    NodeReaders() = delete;
};

} // namespace korvane::glazons
