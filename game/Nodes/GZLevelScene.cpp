/*
 * Adapts the generic level scene to this game. It extends the generic preload lists with the
 * game's textures and atlases, checks that each piece type in play has a loaded picture, and
 * supplies the game's own level view. Creation and destruction each leave a line in the crash log,
 * which brackets the time spent in a level. Dialog sounds are played as modals start to show or
 * hide.
 */
#include "game/Nodes/GZLevelScene.h"

#include "collapse/KVCollapseServiceLocator.h"
#include "collapse/KVGameDefinition.h"
#include "game/GZAudioManager.h"
#include "game/GZProtoDataManager.h"
#include "game/Nodes/GZLevelView.h"
#include "game/Nodes/GZSceneSwitch.h"
#include "native/KVNative.h"
#include "platform/stage/SpriteFrames.h"
#include "userinterface/Audio/KVAudioManager.h"

namespace korvane::glazons {

LevelScene* LevelScene::create(const level::LevelId& level, std::shared_ptr<levelnodes::PlayModeController> playMode)
{
    // The result is null when init fails, so callers have to test it; otherwise it is autoreleased
    // and must be retained by whoever keeps it.
    return createAndInit<LevelScene>(level, std::move(playMode));
}

LevelScene::LevelScene(const level::LevelId& level, std::shared_ptr<levelnodes::PlayModeController> playMode)
    : levelnodes::LevelScene(level, std::move(playMode))
{
    native::crashLog("%s line %d $ Entering level %s", __PRETTY_FUNCTION__, __LINE__, getLevelId().asString().c_str());
}

LevelScene::~LevelScene()
{
    // The base part is still alive while this body runs, so the level id can still be read.
    native::crashLog("%s line %d $ Exiting level %s", __PRETTY_FUNCTION__, __LINE__, getLevelId().asString().c_str());
}

void LevelScene::onEnter() { levelnodes::LevelScene::onEnter(); }

std::vector<std::string> LevelScene::getTexturesToPreload()
{
    // The game's textures are appended to the generic list, which keeps what the base scene needs.
    std::vector<std::string> textures = levelnodes::LevelScene::getTexturesToPreload();
    for (const char* texture : {"Glazons/effects/CoffeeCup.png", "Glazons/effects/FreezeBreak.png",
                                "Glazons/effects/FrostingBreak.png", "Glazons/level/bowlingBall/bowling.png",
                                "Glazons/level/pieces/RainbowGlazon/RainbowGlazon.png",
                                "Glazons/level/powerups/colorbomb/Rainbow.png",
                                "Glazons/level/powerups/dipster/Dipster.png",
                                "Glazons/level/powerups/dipster/MovesDipDoor.png",
                                "Glazons/level/powerups/shooter/Stripes.png",
                                "Glazons/level/powerups/shooter/StripesStar.png"})
        textures.emplace_back(texture);
    // The bound is inclusive, giving seven files from flip_0.png to flip_6.png.
    for (int colour = 0; colour <= 6; ++colour)
        textures.push_back("Glazons/level/pieces/spine/flip_" + std::to_string(colour) + ".png");
    return textures;
}

std::vector<userinterface::AtlasFiles> LevelScene::getAtlasesToPreload()
{
    std::vector<userinterface::AtlasFiles> atlases = levelnodes::LevelScene::getAtlasesToPreload();
    // Each name is a stem for two files: "Glazons/medals/medals" becomes medals.plist and
    // medals.png in the same folder.
    for (const char* name : {"Glazons/level/cannon/cannon", "Glazons/level/pieces/pieces",
                             "Glazons/level/powerups/colorbomb/black_hole_0", "Glazons/medals/medals",
                             "Glazons/effects/effects"})
        atlases.emplace_back(std::string(name) + ".plist", std::string(name) + ".png");
    return atlases;
}

// Returns the first problem found, or an empty string when there is no reason to refuse. A type
// count of 6 checks types 0 to 5.
std::string LevelScene::refusalReason() const
{
    collapse::CollapseServiceLocator* services = collapse::CollapseServiceLocator::peekInstance();
    const collapse::GameDefinition* definition = services != nullptr ? services->getGameDefinition() : nullptr;
    const int colours = definition != nullptr ? definition->getTypeCount() : 0;
    const auto& pieces = ProtoDataManager::instance()->pieces;
    for (int type = 0; type < colours; ++type)
    {
        auto found = pieces.find(type);
        // The end test has to come first, since found->second may be read only for an entry that
        // exists.
        if (found == pieces.end() || found->second->sprite.empty())
            return "piece type " + std::to_string(type) + " has no picture in its definitions (" +
                   ProtoDataManager::kPiecesFile + ")";
        // This looks among frames already loaded, so the check is meaningful only after the
        // atlases are in.
        if (stage::SpriteFrameCache::getInstance().findFrame(found->second->sprite) == nullptr)
            return "the sprite frame \"" + found->second->sprite + "\" of piece type " + std::to_string(type) +
                   " is not loaded";
    }
    return std::string();
}

int LevelScene::getAudioGroupToPreload() { return AudioManager::kAudioPreloadGroupLevel; }

levelnodes::LevelView* LevelScene::createLevelView() { return LevelView::create(getPlayMode()); }

void LevelScene::onAnyModalShowStarted()
{
    levelnodes::LevelScene::onAnyModalShowStarted();
    // The sound follows the base handling; the effect id is the game's, while playback goes
    // through the shared audio manager.
    userinterface::AudioManager::getInstance()->playEffect(AudioManager::kAudioEffectModalShow);
}

void LevelScene::onModalHideStarted(userinterface::Modal*)
{
    userinterface::AudioManager::getInstance()->playEffect(AudioManager::kAudioEffectModalHide);
}

} // namespace korvane::glazons
