// The first dialog of a level: the level's number, its objective, the animated figure of its goal
// and, when the level unlocks a playable character, that character. It closes after its display
// time or at the first touch, and then offers the video for powerups when an ad may be shown.
#pragma once

#include "platform/stage/Widget.h"
#include "userinterface/Modals/Base/KVLevelGoalExclaimModal.h"

#include <string>

namespace skeleton {
class SkeletonAnimation;
}

namespace korvane::glazons {

class ProtoGoal;

class LevelGoalExclaimModal : public userinterface::LevelGoalExclaimModal
{
public:
    static constexpr float kDisplayTime = 4.25f;
    static constexpr const char* kLayout = "modals/LevelGoalExclaimModal.csb";
    static constexpr const char* kLevelFormat = "Level %@";
    // The character that the level unlocks shows the last pose of its book animation.
    static constexpr const char* kCharacterAnimation = "book_in";
    static constexpr float kCharacterY = -57.0f;
    // The ad kinds of the video offer.
    static constexpr int kAdTypeLevel = 0;
    static constexpr int kAdTypeTournament = 2;

    static LevelGoalExclaimModal* create(levelnodes::LevelController* levelController);

    explicit LevelGoalExclaimModal(levelnodes::LevelController* levelController);

    // Shown at once or never: where the framework would keep it waiting, it is dropped, and so it
    // is when another dialog held the queue as it was made.
    int wantPromote(userinterface::ModalContext* context) const override;
    // After the hide, the video offer when the ad kind is allowed and a video is ready.
    void onAfterHide() override;
    void onEnter() override;
    // The name of the definition of the level's goal; empty without one.
    std::string getGoalName() override;
    // Any touch of the panel closes the dialog.
    void onModalTouch(stage::Widget* sender, stage::Widget::TouchEventType type);

    // The goal's figure on the anchor, started as its figure mode says; null when the definition
    // names no skeleton.
    static skeleton::SkeletonAnimation* setupGlazonAnimation(stage::Node* anchor, const ProtoGoal& goal);

    stage::Node* getRoot() const { return m_root; }
    const char* className() const override { return "glazons::LevelGoalExclaimModal"; }

private:
    // The number the level label shows: the tournament level's place from 1, else the level's
    // number across all worlds.
    int levelNumber() const;
    bool isTournament() const;
    void setupCharacter();
    // Gives up the own reference of a dialog that the queue forgets without a call.
    void dispose();

    stage::Node* m_root = nullptr;
    bool m_queueHeldAtStart = false;
    bool m_disposed = false;
};

} // namespace korvane::glazons
