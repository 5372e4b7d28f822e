// The controller of one level on screen: it turns a level identifier into a running level (the
// level description, the board model, the play driver, the views), is the play driver's delegate
// while plays are replayed event by event, and ends the level (won, lost, quit) with its dialog and
// its recorded result. The game's controller overrides the virtual operations and starts from the
// behaviour given here.
#pragma once

#include "collapse/KVBoardInterpreterDelegate.h"
#include "collapse/DataModels/KVLevelDataModel.h"
#include "level/KVLevelFinishStatus.h"
#include "level/KVLevelId.h"
#include "level/KVLevelResult.h"
#include "utility/KVCallbackFunction.h"
#include "utility/KVCallbackList.h"
#include "utility/KVEventListenerList.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace korvane::collapse {
class BoardEvent;
class BoardInterpreter;
class LevelDataSource;
class MatchBoardModel;
class PieceMovement;
}

namespace korvane::economy {
class Resource;
class Transaction;
}

namespace korvane::levelnodes {

class BoardController;
class LevelView;
class LimitViewController;
class PlayModeController;
class ScoreViewController;
class UIEventFactory;

class LevelController : public collapse::BoardInterpreterDelegate, public collapse::LevelModelDelegate
{
public:
    using StartCallback = utility::CallbackFunction<void(bool)>;
    using Completion = std::function<void()>;

    // How long after the pause dialog closed the back key cannot reopen it.
    static constexpr float kResumeGuardSeconds = 1.0f;
    // How long a board without a possible move stays before it is scrambled.
    static constexpr float kScrambleDelaySeconds = 0.5f;
    static constexpr const char* kExclaimFont = "fonts/HelveticaRoundedLTStd-BdCn.ttf";
    static constexpr float kExclaimFontSize = 80.0f;
    static constexpr float kExclaimSeconds = 1.7f;
    static constexpr const char* kMovesConcept = "Add moves to collapse";

    LevelController(LevelView* view, std::shared_ptr<PlayModeController> playMode);
    LevelController(const LevelController&) = delete;
    LevelController& operator=(const LevelController&) = delete;

    // The play driver's delegate.
    void handleEvent(std::shared_ptr<collapse::BoardEvent> event, std::function<void()> done) override;
    void piecesMoved(const std::vector<collapse::PieceMovement*>& movements, std::function<void()> done) override;
    void zeroPiecesMoved() override;
    void playDidFinish() override;

    virtual ~LevelController();

    // The level model's delegate: the end of the play's replay decides what follows.
    void didReachGoal() override;
    void didReachLimit() override;

    // Leaves the level; the generic controller stays.
    virtual void goToWorld(bool next) { (void)next; }
    // Enqueues the level's pause dialog and sets the paused flag.
    virtual void pause();
    // The paused flag goes a second later, on the level view's clock.
    virtual void resume();
    // Installs a new generic presentation factory in place of the previous one.
    virtual void setUIEventFactory();
    virtual void didWinLevel();
    // Adds the event's score, times the board's multiplier, to the score display.
    virtual void scoreBoardEvent(std::shared_ptr<collapse::BoardEvent> event);
    virtual void derivedPostSetup() {}
    virtual void derivedPostLevelStart() {}
    // A big label that grows at the centre of the level view and goes.
    virtual void exclaimText(const std::string& text);
    virtual void showLevelEndModal(level::LevelFinishStatus status);
    virtual bool canIncreaseMovesTransactionTier() const { return false; }
    // True while a play is computed or replayed. A scramble started then would replace the
    // replay's remaining steps under the presentations still running for them.
    virtual bool isPlayInProgress() const;

    // The start: false (no board built) when the identifier is null or the catalogue has no level.
    bool loadLevel(const level::LevelId& levelId);
    void setup();
    void startLevel(const std::vector<const economy::Resource*>& startupBoosters, StartCallback done);
    void levelStartingResult(bool started);
    void resetLevelResult();

    // Moves.
    void postAddMoves();
    void addMoves(int moves);
    // The player bought moves with the moves resource.
    void addMoves();
    std::shared_ptr<economy::Transaction> makeMovesTransaction(int amount) const;
    int getMovesTransactionTier() const { return m_movesTransactionTier; }
    void increaseMovesTransactionTier();
    void decrementMovesRemaining();

    void resetPause() { m_paused = false; }
    bool isPaused() const { return m_paused; }

    void levelLost();
    void levelQuit();
    // The quit bookkeeping without a dialog, before a restart.
    void quickReset();
    void processLevelResult(level::LevelFinishStatus status);
    void showLevelStartModal();
    // False, with only a fresh level result, when the play mode refuses the restart.
    bool reset();
    // The booster at the bar's position is played; done at once when the driver refuses it.
    void triggerBooster(int index, Completion done);

    void setTestingLevelFilePath(const std::string& path) { m_testingLevelFilePath = path; }
    const std::string& getTestingLevelFilePath() const { return m_testingLevelFilePath; }
    const level::LevelId& getLevelId() const { return m_levelId; }
    const level::LevelResult& getLevelResult() const { return m_levelResult; }
    LevelView* getView() const { return m_levelView; }
    std::shared_ptr<PlayModeController> getPlayMode() const { return m_playMode; }
    // The level loaded; empty before.
    std::shared_ptr<collapse::LevelDataSource> getDataSource() const { return m_levelDataSource; }
    collapse::LevelDataModel* getLevelDataModel() const { return m_levelDataModel; }
    std::shared_ptr<collapse::MatchBoardModel> getBoardModel() const { return m_boardModel; }
    std::shared_ptr<collapse::BoardInterpreter> getInterpreter() const { return m_interpreter; }
    BoardController* getBoardController() const { return m_boardController; }
    UIEventFactory* getUIEventFactory() const { return m_uiEventFactory; }
    bool isGoalReached() const { return m_goalReached; }
    bool isLimitReached() const { return m_limitReached; }
    bool isBoardScrambling() const { return m_boardScrambling; }

protected:
    // The level's start and end go to the game server's configuration service ("levelStarted",
    // "levelCompleted", "levelLost", "levelQuited").
    virtual void sendConfigurationEvent(const std::string& name);
    // For derived controllers' setUIEventFactory: takes the factory, deleting the previous one.
    void installUIEventFactory(UIEventFactory* factory);
    // Whether no swap of the board as it stands now makes a match.
    bool boardNeedsScramble();
    // After the scramble delay: the scramble, or onFailure when none can be made.
    void scheduleScramble(std::function<void()> onFailure);

    LevelView* m_levelView;
    ScoreViewController* m_scoreViewController = nullptr;
    LimitViewController* m_limitViewController = nullptr;
    BoardController* m_boardController = nullptr;
    std::shared_ptr<collapse::BoardInterpreter> m_interpreter;
    std::shared_ptr<collapse::LevelDataSource> m_levelDataSource;
    collapse::LevelDataModel* m_levelDataModel = nullptr;
    std::shared_ptr<collapse::MatchBoardModel> m_boardModel;
    level::LevelResult m_levelResult;
    UIEventFactory* m_uiEventFactory = nullptr;
    bool m_goalReached = false;
    bool m_limitReached = false;
    bool m_paused = false;
    level::LevelId m_levelId;
    std::shared_ptr<PlayModeController> m_playMode;
    StartCallback m_startCallback;
    utility::CallbackList m_callbackList;
    std::vector<const economy::Resource*> m_startupBoosters;
    bool m_boardScrambling = false;
    std::string m_testingLevelFilePath;
    int m_movesTransactionTier = 0;
    utility::EventListenerList m_listeners;
    // A scramble is waiting for its delay: adding moves raises the moves event and then tells the
    // controller itself, and the two must not start two scrambles.
    bool m_scramblePending = false;
};

} // namespace korvane::levelnodes
