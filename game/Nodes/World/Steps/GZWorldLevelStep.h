// A level of the world map in the game's look: its number, stars and character; it opens its level.
#pragma once

#include "platform/stage/Geometry.h"
#include "userinterface/Nodes/World/Steps/KVWorldLevelStep.h"

namespace stage {
class Text;
class Widget;
} // namespace stage

namespace korvane::glazons {

class WorldLevelStep : public userinterface::WorldLevelStep
{
public:
    static constexpr float kLevelNumberDrop = 40.0f;
    static constexpr float kLevelNumberDropDuration = 0.3f;
    static constexpr float kLevelNumberRiseDelay = 0.3f;
    static constexpr float kLevelNumberRiseDuration = 0.5f;
    static constexpr int kLevelNumberOutline = 4;

    void onEnter() override;
    void setEnabled(bool enabled) override;
    void setFriendIcon(stage::Node* picture) override;
    void characterJumpedIn(bool immediate) override;
    void characterJumpedOut() override;
    void goToLevelScene() override;
    // Also with no life left while lives are unlimited.
    bool canAffordToPlay(const level::LevelId& level) const override;
    void refreshLayoutWithStatus() override;

    stage::Widget* getButton() const { return m_button; }
    stage::Text* getLevelNumberLabel() const { return m_levelNumber; }

    const char* className() const override { return "glazons::WorldLevelStep"; }

private:
    stage::Widget* m_button = nullptr;
    stage::Text* m_levelNumber = nullptr;
    stage::Node* m_stars[3] = {nullptr, nullptr, nullptr};
    stage::Node* m_emptyStars = nullptr;
    stage::Node* m_friendIcon = nullptr;
    stage::Vector2 m_levelNumberHome;
};

} // namespace korvane::glazons
