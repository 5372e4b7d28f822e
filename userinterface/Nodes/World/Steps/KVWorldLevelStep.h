// The map step of one level, named "level_" + world + "_" + level. It is playable while its level is
// unlocked and supported by this app; the character arriving on a playable step opens the level.
#pragma once

#include "userinterface/Nodes/World/Steps/KVWorldCharacterStep.h"

#include <string>

namespace korvane::userinterface {

class WorldLevelStep : public WorldCharacterStep
{
public:
    static constexpr const char* kNamePrefix = "level_";

    WorldLevelStep() : WorldCharacterStep(kCharacterStepTypeLevel) {}

    virtual void setPlayable(bool playable) { m_playable = playable; }
    // The game opens the level through a loading scene.
    virtual void goToLevelScene() {}
    // Any life left; the level is not consulted.
    virtual bool canAffordToPlay(const level::LevelId& level) const;
    // The game redraws the level text, stars, button and character from the fields.
    virtual void refreshLayoutWithStatus() {}

    bool isForLevel(const level::LevelId& level) const override;
    void onStepClicked(stage::Node* sender) override;
    void characterReachedThisDestination() override;
    void refreshLayout() override;

    void setLevelId(const std::string& worldText, const std::string& levelText);
    // A name that does not read as "level_<world>_<level>" leaves the level null (never playable).
    void setLevelIdWithNodeName();

    const level::LevelId& getLevelId() const { return m_level; }
    int getAbsoluteLevelNumber() const { return m_absoluteLevelNumber; }
    int getStarsEarned() const { return m_starsEarned; }
    bool isPlayable() const { return m_playable; }

    const char* className() const override { return "WorldLevelStep"; }

private:
    int m_absoluteLevelNumber = -1;
    int m_starsEarned = 0;
    bool m_playable = false;
    level::LevelId m_level;
};

} // namespace korvane::userinterface
