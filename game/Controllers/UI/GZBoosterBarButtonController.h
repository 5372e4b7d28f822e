// One cannon of the level screen's booster bar, at bar position 0 or 1: the face of the game's
// booster at that position. It charges while the player launches pieces of its colour, comes out
// when full, offers its fire button and, fired, has the level controller submit the booster's
// play. Each cannon runs a small state machine over its skeleton, fire button, sounds and labels.
#pragma once

#include "collapse/DataModels/Board/KVPoint.h"
#include "platform/stage/Counted.h"
#include "platform/stage/Geometry.h"
#include "utility/KVCallbackList.h"

#include <memory>
#include <string>
#include <vector>

namespace skeleton {
class SkeletonAnimation;
}

namespace stage {
class Button;
class Action;
class ColorLayer;
class Node;
class Text;
} // namespace stage


namespace korvane::glazons {

class Booster;
class BoosterState;
class LevelController;
class PiecePickerController;
class ProtoBooster;

enum class CannonState : int
{
    Reset = 0,
    Charging = 1,
    Loading = 2,
    Ready = 3,
    Aiming = 4,
    Shooting = 5,
    Unloading = 6,
    Hidden = 7,
};

class BoosterBarButtonController
{
public:
    static constexpr const char* kButtonNamePrefix = "booster_bar_button_";
    static constexpr const char* kCannonSkeleton = "spine/cannon/cannons_v2.json";
    static constexpr const char* kCannonAtlas = "Glazons/level/cannon/spine/cannons_v2.atlas";
    static constexpr const char* kSmokeSkeleton = "spine/cannon/cannon_smoke.json";
    static constexpr const char* kSmokeAtlas = "Glazons/level/cannon/spine/cannon_smoke.atlas";
    static constexpr const char* kAchievementId = "fire100Cannons";
    static constexpr int kFireButtonActionTag = 5432;
    static constexpr float kFireButtonSeconds = 1.0f;
    static constexpr float kDoorsDelaySeconds = 0.2f;
    static constexpr float kRemainingCountSeconds = 0.75f;
    static constexpr float kSmokeSeconds = 1.5f;
    static constexpr float kHideSeconds = 1.0f;
    static constexpr uint8_t kMaskOpacity = 150;

    BoosterBarButtonController(LevelController* levelController, int position);
    BoosterBarButtonController(const BoosterBarButtonController&) = delete;
    BoosterBarButtonController& operator=(const BoosterBarButtonController&) = delete;
    virtual ~BoosterBarButtonController();

    void initWithStartState();
    void initKestraNodes();
    void initPiecePicker();
    void setEnabled(bool enabled);
    // Final: no exit or entry actions run, and nothing changes the state any more.
    void hide();
    bool isAvailable() const;
    bool canShoot() const;

    bool isCurrentState(CannonState state) const { return m_state == state; }
    CannonState getState() const { return m_state; }
    bool tryChangeState(CannonState state);
    void startCurrentState();
    void stopCurrentState();
    void animationEnded(int trackIndex, int loopCount, CannonState next);

    void onBuyButtonClicked();
    void onFireButtonClicked();
    // Whether the booster took the points as its targets.
    bool onUserSelectedPieces(const std::vector<collapse::Point>& points);

    // The cannon's world position: fired objects start there.
    stage::Vector2 getFireOriginPoint() const;
    // A hook the booster presentations call when the cannon fires.
    void performFireAnimation() {}
    // States of other boosters are ignored.
    void updateWithState(const std::shared_ptr<BoosterState>& state);
    void onMovesLimitChanged(int moves) { (void)moves; }

    // The dark layer over the board that points the player at this cannon.
    void createCannonMask();
    void hideCannonMask();
    std::string getTutorialText() const { return "MATCH"; }

    stage::Vector2 getFireButtonInPos() const { return {60.0f, 0.0f}; }
    stage::Vector2 getFireButtonOutPos() const { return {60.0f, -200.0f}; }
    stage::Action* createPulseAction(float sx1, float sy1, float sx2, float sy2) const;
    stage::Action* createPulseAction(float a, float b) const { return createPulseAction(a, a, b, b); }
    stage::Action* createFlashAction() const;
    void animateFireButton(bool in);
    void showSmoke();
    void updatePriceLabel();
    void updateRemainingLabel(const std::shared_ptr<BoosterState>& state);

    int getPosition() const { return m_position; }
    LevelController* getLevelController() const { return m_levelController; }
    Booster* getBooster() const { return m_booster.get(); }
    ProtoBooster* getDefinition() const { return m_definition; }
    bool isEnabled() const { return m_enabled; }
    PiecePickerController* getPiecePicker() const { return m_picker.get(); }
    stage::Node* getButtonNode() const { return m_buttonNode.get(); }
    skeleton::SkeletonAnimation* getCannon() const { return m_cannon.get(); }
    stage::ColorLayer* getCannonMask() const { return m_cannonMask.get(); }
    stage::Button* getFireButton() const { return m_fireButton.get(); }
    stage::Button* getBuyButton() const { return m_buyButton.get(); }
    stage::Text* getRemainingLabel() const { return m_remainingLabel.get(); }
    stage::Text* getPriceLabel() const { return m_priceLabel.get(); }
    stage::Text* getNameLabel() const { return m_nameLabel.get(); }
    stage::Text* getFireLabel() const { return m_fireLabel.get(); }
    stage::Node* getFireGlow() const { return m_fireGlow.get(); }

private:
    // The cannon plays the animation once and asks for the next state at its end.
    void playThen(const char* animation, CannonState next);
    void clearCompletion();

    LevelController* m_levelController;
    int m_position;
    CannonState m_state = CannonState::Reset;
    std::shared_ptr<Booster> m_booster;
    ProtoBooster* m_definition = nullptr;
    std::unique_ptr<PiecePickerController> m_picker;
    stage::Handle<stage::Node> m_buttonNode;
    stage::Handle<stage::Text> m_priceLabel;
    stage::Handle<stage::Text> m_nameLabel;
    stage::Handle<stage::Text> m_remainingLabel;
    stage::Handle<stage::Text> m_fireLabel;
    stage::Handle<stage::Button> m_fireButton;
    stage::Handle<stage::Button> m_buyButton;
    stage::Handle<stage::Node> m_fireGlow;
    stage::Handle<stage::Node> m_cannonClipping;
    stage::Handle<skeleton::SkeletonAnimation> m_cannon;
    stage::Handle<stage::ColorLayer> m_cannonMask;
    bool m_enabled = true;
    // Only tournament play sells a charge.
    bool m_buyOffered = false;
    utility::CallbackList m_callbacks;
};

} // namespace korvane::glazons
