// The game's level screen: the generic level scene with the game's level view, what must be
// preloaded before a level, and the dialogs' show and hide sounds.
#pragma once

#include "levelnodes/Scenes/KVLevelScene.h"

namespace korvane::glazons {

class LevelScene : public levelnodes::LevelScene
{
public:
    static LevelScene* create(const level::LevelId& level, std::shared_ptr<levelnodes::PlayModeController> playMode);

    LevelScene(const level::LevelId& level, std::shared_ptr<levelnodes::PlayModeController> playMode);
    ~LevelScene() override;

    void onEnter() override;
    std::vector<std::string> getTexturesToPreload() override;
    std::vector<userinterface::AtlasFiles> getAtlasesToPreload() override;
    int getAudioGroupToPreload() override;
    std::string getContextName() const override { return "LevelScene"; }
    levelnodes::LevelView* createLevelView() override;
    void onAnyModalShowStarted() override;
    void onModalHideStarted(userinterface::Modal* modal) override;

    const char* className() const override { return "glazons::LevelScene"; }

protected:
    // Every colour the game's rules can draw needs its piece picture: without one (damaged piece
    // definitions, an atlas not loaded) the level is refused rather than played with missing art.
    std::string refusalReason() const override;
};

} // namespace korvane::glazons
