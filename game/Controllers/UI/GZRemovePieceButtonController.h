// The booster bar's bowling ball: tapped, then a piece is tapped, and the ball knocks that piece
// off the board as a play of its own. Each throw costs one bowling ball; with none left the board
// beside it turns over to the side that sells them.
#pragma once

#include "collapse/DataModels/Board/KVPoint.h"
#include "platform/stage/Counted.h"
#include "utility/KVCallbackList.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace skeleton {
class SkeletonAnimation;
}

namespace stage {
class Button;
class Node;
class Text;
} // namespace stage

namespace korvane::economy {
class Transaction;
}


namespace korvane::glazons {

class LevelController;
class PiecePickerController;

// Holds its scene nodes through handles and owns the piece picker alone, while the level
// controller is only a plain back pointer. The getters further down lend raw pointers out of these
// members, so a caller must not delete one or keep it beyond this object's life.
class RemovePieceButtonController
{
public:
    static constexpr const char* kRootName = "remove_piece_button";
    static constexpr const char* kSkeletonFile = "spine/bowling.json";
    static constexpr const char* kAtlasFile = "Glazons/level/bowlingBall/bowling.atlas";
    static constexpr const char* kTransactionId = "bowling_balls";
    static constexpr const char* kConsumeConcept = "consumeBowlingBall";
    static constexpr const char* kAchievementId = "use9BowlingBalls";
    static constexpr const char* kQuestEvent = "useBowlingBall";

    explicit RemovePieceButtonController(LevelController* levelController);
    // Copying is ruled out: the picker sits in a unique_ptr, and two copies would drive the same
    // nodes.
    RemovePieceButtonController(const RemovePieceButtonController&) = delete;
    RemovePieceButtonController& operator=(const RemovePieceButtonController&) = delete;
    // Defined out of line because PiecePickerController is only forward-declared here, and
    // unique_ptr needs the complete type at the point where it deletes it. Defaulting the
    // destructor in this header would break files that include nothing more.
    ~RemovePieceButtonController();

    void initWithStartState();
    // Not in the first world nor in the second world's first two levels.
    bool isAvailable() const;
    void setEnabled(bool enabled);
    void hide();
    bool isTouchListenerEnabled() const;
    // Enabled, with a ball to throw.
    bool isValid() const;
    // Takes a single cell and is const, so asking does not change this controller's own members;
    // launchBowlingAtTouch takes a list of cells and is not const.
    bool canUseBowlingBall(const collapse::Point& point) const;
    bool launchBowlingAtTouch(const std::vector<collapse::Point>& points);
    void onBowlingButtonPressed();
    void onBuyButtonPressed();
    void buyBowlingBalls();
    // Returned as a shared_ptr, so a caller that keeps the result keeps the transaction alive as
    // well.
    std::shared_ptr<economy::Transaction> getTransaction() const;
    void consumeBowlingBallResource();
    void onAnimationCompleted();
    void resetToNotSelected();
    void updateButtonsLabels();
    void setButtonsLabelsVisible(bool visible);
    void doBallAnimation();
    void doFlipInAnimation();
    void doFlipOutAnimation();
    void ballRollEnded();
    void ballTakenEnded();
    void boardFlipEnded();

    // The bare flag only. A caller that needs to know whether a throw is possible must ask
    // isValid, which also wants a ball.
    bool isEnabled() const { return m_enabled; }
    uint64_t getPrice() const { return m_price; }
    PiecePickerController* getPiecePicker() const { return m_picker.get(); }
    stage::Node* getRoot() const { return m_root.get(); }
    stage::Button* getBowlingButton() const { return m_bowlingButton.get(); }
    stage::Button* getBuyButton() const { return m_buyButton.get(); }
    stage::Text* getPriceText() const { return m_priceText.get(); }
    stage::Text* getRemainingText() const { return m_remainingText.get(); }
    skeleton::SkeletonAnimation* getBall() const { return m_ball.get(); }
    skeleton::SkeletonAnimation* getBoard() const { return m_board.get(); }
    skeleton::SkeletonAnimation* getBackground() const { return m_background.get(); }

private:
    void playBoard(const char* animation);
    void donePlay(bool success);

    // Not owned: nothing here keeps the level controller alive, so it has to outlast the calls
    // that use it.
    LevelController* m_levelController;
    stage::Handle<stage::Node> m_root;
    stage::Handle<stage::Node> m_ballAnchor;
    stage::Handle<stage::Button> m_bowlingButton;
    stage::Handle<stage::Button> m_buyButton;
    stage::Handle<stage::Text> m_priceText;
    stage::Handle<stage::Text> m_remainingText;
    stage::Handle<stage::Node> m_glazonSprite;
    stage::Handle<stage::Node> m_boardAnchor;
    stage::Handle<skeleton::SkeletonAnimation> m_background;
    stage::Handle<skeleton::SkeletonAnimation> m_board;
    stage::Handle<skeleton::SkeletonAnimation> m_ball;
    // Reads 0 until a price is stored. The type is unsigned, so a subtraction below 0 would wrap
    // round to a huge price.
    uint64_t m_price = 0;
    bool m_enabled = true;
    std::unique_ptr<PiecePickerController> m_picker;
    // Members are destroyed in reverse order, so this list goes first, before the picker and the
    // node handles. Keep it last when adding members.
    utility::CallbackList m_callbacks;
};

} // namespace korvane::glazons
