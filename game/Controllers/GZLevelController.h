// The game's level controller: one queue for every play, the game's turn decisions and the
// end-of-level celebration.
#pragma once

#include "levelnodes/Controllers/KVLevelController.h"
#include "platform/stage/Node.h"

#include <deque>
#include <functional>
#include <memory>

namespace korvane::collapse {
class BoosterBarDataModel;
class Play;
}

namespace korvane::native {
class AdManager;
}

namespace korvane::userinterface {
class Modal;
}

namespace skeleton {
class SkeletonAnimation;
}

namespace korvane::glazons {

class BoardController;
class BoosterBarController;
class ProtoGoal;
class WaitingModal;

// A play waiting in the queue and whom to tell how it went (true when it was a valid move).
struct PlaySubmission
{
    std::shared_ptr<collapse::Play> play;
    std::function<void(bool)> completion;
    // Set once the completion ran: a scramble replays through the last play's completion again.
    bool answered = false;
};

class LevelController : public levelnodes::LevelController
{
public:
    using PlayCompletion = std::function<void(bool)>;

    // The celebration, in its order.
    static constexpr int kWaggleNone = 0;
    static constexpr int kWaggleTriggerPowerups = 1;
    static constexpr int kWaggleAddPowerups = 2;
    static constexpr int kWaggleTriggerAdded = 3;
    // A celebration play that leaves as many powerups as before counts as no progress; after this
    // many in a row the level is won without waiting for the rest.
    static constexpr int kMaxWaggleRoundsWithoutProgress = 3;
    // A celebration play that makes more matches than this shows a board that matches on its own
    // (one or two colours fall): each shot cascades and leaves new powerups behind as fast as they
    // are fired, each round taking half a minute. The level is then won as it stands.
    static constexpr int kMaxWaggleRoundMatches = 50;
    static constexpr float kWaggleStartDelaySeconds = 3.0f;
    static constexpr float kGameScrambleDelaySeconds = 0.2f;
    static constexpr float kLevelEndModalDelaySeconds = 0.9f;
    static constexpr int kPraiseMatchCount = 5;
    static constexpr int kRewardedVideoMovesLeft = 3;
    static constexpr int kAdTypeLevel = 1;
    static constexpr int kAdTypeTournament = 3;
    static constexpr const char* kBuyMovesTransactionGroup = "levelBuyMoves";
    static constexpr const char* kFrozenMovesSkeleton = "spine/level/dipster/FrozenMoves.json";
    static constexpr const char* kFrozenMovesAtlas = "Glazons/level/powerups/dipster/FrozenMoves.atlas";
    static constexpr const char* kFrozenMovesFreeze = "Freeze";
    static constexpr const char* kFrozenMovesMelt = "Melt";
    static constexpr const char* kMovesButtonName = "movesButton";

    LevelController(levelnodes::LevelView* view, std::shared_ptr<levelnodes::PlayModeController> playMode);
    ~LevelController() override;

    // The overrides of the generic flow.
    void playDidFinish() override;
    void goToWorld(bool toNext) override;
    void setUIEventFactory() override;
    void scoreBoardEvent(std::shared_ptr<collapse::BoardEvent> event) override;
    void derivedPostSetup() override;
    void derivedPostLevelStart() override;
    void showLevelEndModal(level::LevelFinishStatus status) override;
    bool canIncreaseMovesTransactionTier() const override;
    // A turn lasts from its swap to the landing that completes it, and the celebration to the win:
    // the board is judged at their end, never in between.
    bool isPlayInProgress() const override;

    // The play queue: plays run one at a time, in the order they were submitted.
    void submitPlay(std::shared_ptr<collapse::Play> play, PlayCompletion completion);
    void popNextSubmission();

    // The end-of-turn decision: the celebration, the limit dialog, a scramble or the next move.
    void turnSuccessfulAndComplete();
    void waggle();
    bool triggerablePowerupsExist();
    bool shouldScramble() const;

    // Opens the offer of more moves.
    void buyMoreMoves();
    void exclaimPraise();
    void levelStarted(bool started);

    BoosterBarController* getBoosterBarController() const { return m_boosterBarController.get(); }
    std::shared_ptr<collapse::BoosterBarDataModel> getBoosterBarDataModel() const;
    std::shared_ptr<ProtoGoal> getProtoGoal() const;
    void boosterUsed(const std::string& boosterId);

    // The booster bar's plays.
    void triggerGlazonBoosterBarBooster(int position, std::function<void()> done);
    void upgradeAndResetBooster(int position, std::function<void()> done);
    void shootSuperCannon();

    // The pause-moves booster's frozen-moves animation on the moves button.
    void performBoosterPause(int moves);
    void performBoosterUnpause();

    int getWaggleState() const { return m_waggleState; }
    size_t getPendingSubmissionCount() const { return m_submissions.size(); }
    skeleton::SkeletonAnimation* getFrozenMovesAnimation() const { return m_frozenMovesAnimation; }
    WaitingModal* getWaitingModal() const { return m_waitingModal; }
    // Where the level's dialogs ask for rewarded videos: the same ad manager as the level's.
    native::AdManager* getLevelAdManager() const { return getAdManager(); }

protected:
    // Where the rewarded videos come from; a test replaces both.
    virtual native::AdManager* getAdManager() const;
    virtual void loadIncentivizedVideo();

private:
    void setViewEnabled(bool enabled);
    void playCompleted(const std::shared_ptr<PlaySubmission>& submission);
    BoardController* gameBoardController() const;
    int limitRemaining() const;
    int countPowerups();
    void submitWagglePlay(std::shared_ptr<collapse::Play> play, std::function<void()> after);
    void boosterPauseCompleted(int moves);
    void boosterUnpauseCompleted();

    struct PendingModal
    {
        userinterface::Modal* modal;
        stage::Handle<stage::Node> node;
    };

    std::unique_ptr<BoosterBarController> m_boosterBarController;
    std::deque<std::shared_ptr<PlaySubmission>> m_submissions;
    std::shared_ptr<collapse::MatchBoardModel> m_gameBoardModel;
    int m_waggleState = kWaggleNone;
    WaitingModal* m_waitingModal = nullptr;
    // Not owned: it sits on the moves button's parent until its melt removes it.
    skeleton::SkeletonAnimation* m_frozenMovesAnimation = nullptr;
    // The bound on celebration rounds that fire nothing.
    int m_powerupsBeforeWagglePlay = -1;
    int m_waggleRoundsWithoutProgress = 0;
    // The matches of the last turn, read before the turn's end resets the model's count.
    int m_lastTurnMatches = 0;
    // The end dialogs built and waiting for their delay.
    std::deque<PendingModal> m_levelEndModals;
};

} // namespace korvane::glazons
