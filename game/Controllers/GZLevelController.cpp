/*
 * Runs a level's plays one at a time and decides what follows each turn. Plays enter through
 * submitPlay, the interpreter replays the front one, and its completion answers the submitter
 * before the next play starts. Submitters that end a turn call turnSuccessfulAndComplete, which
 * chooses between the celebration, the limit dialog, a scramble and handing the board back. The
 * celebration is a state machine in waggle: its plays go through the same queue and come back
 * through turnSuccessfulAndComplete until didWinLevel. Set-up must have run first, since it resets
 * the celebration state and links the board controller to this one.
 */
#include "game/Controllers/GZLevelController.h"

#include "collapse/Boosters/KVBoosterBarDataModel.h"
#include "collapse/DataModels/Board/KVBoardState.h"
#include "collapse/DataModels/Board/KVRandomizedBoardIterator.h"
#include "collapse/DataModels/KVLevelDataSource.h"
#include "collapse/DataModels/KVLevelLimit.h"
#include "collapse/DataModels/KVMatchBoardModel.h"
#include "collapse/Goals/KVLevelGoal.h"
#include "collapse/KVBoardInterpreter.h"
#include "collapse/KVPlay.h"
#include "economy/KVEconomy.h"
#include "economy/Transactions/KVTransactionDatabase.h"
#include "game/Boosters/GZBoosterPlay.h"
#include "game/Controllers/GZBoardController.h"
#include "game/Controllers/UI/GZBoosterBarController.h"
#include "game/GZAudioManager.h"
#include "game/GZProtoDataManager.h"
#include "game/GZStartupBoosterPlay.h"
#include "game/GZWaggleAddPowerupsPlay.h"
#include "game/GZWaggleTriggerPlay.h"
#include "game/Nodes/GZLevelView.h"
#include "game/Nodes/GZUIEventFactory.h"
#include "game/Nodes/Modals/GZWaitingModal.h"
#include "levelnodes/Controllers/KVLimitViewController.h"
#include "levelnodes/Controllers/KVPlayModeController.h"
#include "levelnodes/Nodes/KVGoalNode.h"
#include "levelnodes/Views/KVBoardView.h"
#include "levelnodes/Views/KVLevelView.h"
#include "native/Ads/KVAdManager.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/stage/Actions.h"
#include "userinterface/Audio/KVAudioManager.h"
#include "userinterface/KVUserInterfaceServiceLocator.h"
#include "userinterface/Modals/Base/KVModal.h"
#include "userinterface/Modals/Base/KVModalFactory.h"
#include "userinterface/Modals/Base/KVModalQueue.h"
#include "utility/KVAssertHandler.h"
#include "utility/KVLog.h"

namespace korvane::glazons {

namespace {

userinterface::ModalFactory* modalFactory()
{
    // Without an initialized locator there are no dialogs, so callers have to check the factory
    // for null before building one.
    if (!userinterface::UserInterfaceServiceLocator::isInitialized())
        return nullptr;
    return userinterface::UserInterfaceServiceLocator::getInstance()->getModalFactory();
}

void enqueue(userinterface::Modal* modal)
{
    if (modal != nullptr)
        userinterface::ModalQueue::getInstance()->enqueueModal(modal);
}

// Depth first in child order, whatever the node's class: the moves button sits somewhere in the
// level screen's layout.
stage::Node* findNamed(stage::Node* root, const std::string& name)
{
    if (root == nullptr)
        return nullptr;
    for (stage::Node* child : root->getChildren())
    {
        // The root itself is never compared, only its descendants. A child's whole subtree is
        // searched before its next sibling, so the first match in that order wins when a name
        // occurs twice.
        if (child->getName() == name)
            return child;
        if (stage::Node* found = findNamed(child, name))
            return found;
    }
    return nullptr;
}

} // namespace

// The bar receives this controller while it is still being constructed. Its start state is set
// later, by initWithStartState in derivedPostSetup.
LevelController::LevelController(levelnodes::LevelView* view, std::shared_ptr<levelnodes::PlayModeController> playMode)
    : levelnodes::LevelController(view, std::move(playMode)),
      m_boosterBarController(std::make_unique<BoosterBarController>(this))
{
}

LevelController::~LevelController()
{
    // The limit callback captures the booster bar and the animation listener captures this
    // controller. Both are emptied here because the members are destroyed after this body, while
    // the limit and the animation node can live on.
    if (m_levelDataSource && m_levelDataSource->getLimit() != nullptr)
        m_levelDataSource->getLimit()->setLimitChangedCallback({});
    if (m_frozenMovesAnimation != nullptr)
        m_frozenMovesAnimation->setCompleteListener({});
    // Balances the retain in derivedPostSetup when no successful start has released the modal yet.
    if (m_waitingModal != nullptr)
        m_waitingModal->release();
    m_submissions.clear();
    m_levelEndModals.clear();
    m_gameBoardModel.reset();
}

// ---- the play queue

void LevelController::submitPlay(std::shared_ptr<collapse::Play> play, PlayCompletion completion)
{
    auto submission = std::make_shared<PlaySubmission>();
    submission->play = std::move(play);
    submission->completion = std::move(completion);
    // Read before the push: only a play that finds the queue empty starts at once. A play
    // submitted from inside a completion still finds the answered one at the front, so it just
    // waits for the pop that follows.
    const bool wasEmpty = m_submissions.empty();
    m_submissions.push_back(submission);
    if (wasEmpty)
        popNextSubmission();
}

// Starts the front play and leaves it in the queue while it runs, so a non-empty queue means a
// play is running or being answered. playCompleted removes it; a play that can't begin is answered
// and removed here.
void LevelController::popNextSubmission()
{
    if (!m_submissions.empty())
    {
        std::shared_ptr<PlaySubmission> front = m_submissions.front();
        setViewEnabled(false);
        // A missing interpreter or a null play counts as refused, just like a false from
        // beginPlay. The callback shares ownership of the submission, so a late second call still
        // has its answered flag to read after the queue has dropped it.
        const bool began =
            m_interpreter && front->play &&
            m_interpreter->beginPlay(front->play, [this, front]() { playCompleted(front); });
        if (!began)
        {
            // The front stays in the queue while it is answered, so that a play submitted from the
            // answer waits its turn.
            front->answered = true;
            if (front->completion)
                front->completion(false);
            setViewEnabled(true);
            // The completion is foreign code and may have changed the queue, so the front is
            // compared again before it is popped.
            if (!m_submissions.empty() && m_submissions.front() == front)
                m_submissions.pop_front();
            // The recursion passes over refused plays until one begins or the queue is empty, and
            // that last call refreshes the goal node for the whole chain.
            popNextSubmission();
            return;
        }
    }
    if (m_levelView != nullptr && m_levelView->getGoalNode())
        m_levelView->getGoalNode()->refreshDisplayNode();
}

void LevelController::playCompleted(const std::shared_ptr<PlaySubmission>& submission)
{
    // A scramble ends with the last play's completion once more; that play was answered already.
    if (submission->answered || m_submissions.empty() || m_submissions.front() != submission)
        return;
    // Set before the completion runs, so that a repeated callback arriving during the answer is
    // ignored by the check above.
    submission->answered = true;
    if (submission->completion)
        submission->completion(!submission->play->isInvalidMove());
    if (!m_submissions.empty() && m_submissions.front() == submission)
        m_submissions.pop_front();
    // Reached only after the submitter has made its decision, so plays queued by that decision,
    // such as the next celebration round, start here and not inside the completion.
    popNextSubmission();
}

void LevelController::setViewEnabled(bool enabled)
{
    if (m_levelView != nullptr)
        m_levelView->setEnabled(enabled);
}

BoardController* LevelController::gameBoardController() const { return dynamic_cast<BoardController*>(m_boardController); }

int LevelController::limitRemaining() const
{
    if (m_levelDataModel == nullptr || m_levelDataModel->getLimit() == nullptr)
        return 0;
    return m_levelDataModel->getLimit()->limitRemaining();
}

// ---- the turn

void LevelController::playDidFinish()
{
    // Only the end of a scramble's replay matters here; an ordinary play's end is handled by its
    // completion. This undoes the lock that turnSuccessfulAndComplete put on the board view.
    if (!m_boardScrambling)
        return;
    m_boardScrambling = false;
    if (levelnodes::BoardView* boardView = m_boardController != nullptr ? m_boardController->getView() : nullptr)
    {
        boardView->setCanEnableUIOnFinish(true);
        boardView->enableUI();
    }
}

// The order of the checks is the rule: a reached goal beats a reached limit, so a last move that
// does both wins, and a scramble is considered only when the level goes on. The view is enabled on
// the last path alone; the other branches leave that to what they start.
void LevelController::turnSuccessfulAndComplete()
{
    // The engine counts matches for the whole level; praise and boosters read them per turn.
    m_lastTurnMatches = m_boardModel ? m_boardModel->getMatchCount() : 0;
    // The reset has to come after the copy to m_lastTurnMatches, which waggle compares with its
    // bound when the goal is reached.
    if (m_boardModel)
        m_boardModel->setMatchCount(0);
    // Celebration rounds also end here, but they are not the player's moves and must not be
    // counted as such.
    if (m_waggleState == kWaggleNone)
        m_levelResult.playedMove();
    if (m_goalReached)
    {
        setViewEnabled(false);
        // A pause still showing on the moves button is melted before the celebration begins.
        if (m_frozenMovesAnimation != nullptr)
            performBoosterUnpause();
        waggle();
        return;
    }
    if (m_boardModel)
        m_boardModel->calculateAllMoves();
    if (m_limitReached)
    {
        if (userinterface::ModalFactory* factory = modalFactory())
            enqueue(factory->createLevelLimitReachedModal(this));
        return;
    }
    levelnodes::BoardView* boardView = m_boardController != nullptr ? m_boardController->getView() : nullptr;
    if (m_boardModel && m_boardModel->needsScramble() && shouldScramble())
    {
        // One scramble at a time, however often the turn is reported complete meanwhile.
        if (m_boardScrambling)
            return;
        m_boardScrambling = true;
        if (boardView != nullptr)
        {
            boardView->setCanEnableUIOnFinish(false);
            boardView->disableTouches();
        }
        // The scramble runs after a short delay, so board controller, view and interpreter are
        // looked up when it runs and not captured beforehand.
        auto scramble = [this]() {
            const bool scrambled = m_interpreter && m_interpreter->scramble();
            m_levelResult.boardScrambed();
            // On success the flag stays set until playDidFinish, which keeps isPlayInProgress true
            // through the replay.
            if (scrambled)
                return;
            // Nothing is replayed, so no play end clears the flag.
            m_boardScrambling = false;
            if (levelnodes::BoardView* view = m_boardController != nullptr ? m_boardController->getView() : nullptr)
                view->setCanEnableUIOnFinish(true);
            if (userinterface::ModalFactory* factory = modalFactory())
                enqueue(factory->createLevelLostModal(this, true));
        };
        if (m_levelView != nullptr)
            m_levelView->runAction(stage::Sequence::create(
                {stage::Delay::create(kGameScrambleDelaySeconds), stage::Call::create(scramble)}));
        else
            scramble();
        return;
    }
    // The video is loaded ahead of need: with 3 or fewer moves left, if the ad manager finds this
    // kind of level eligible. With 4 left nothing is loaded.
    if (m_levelDataModel != nullptr && m_levelDataModel->getLimit() != nullptr &&
        limitRemaining() <= kRewardedVideoMovesLeft)
    {
        native::AdManager* ads = getAdManager();
        const int adType = m_levelResult.isTournamentPlay() ? kAdTypeTournament : kAdTypeLevel;
        if (ads != nullptr && ads->eligibleForAd(adType))
            loadIncentivizedVideo();
    }
    setViewEnabled(true);
}

// Besides the generic check, a queued play, a pending scramble, a bounce not yet over and any
// celebration state count as in progress. Since waggle never returns to kWaggleNone, the answer
// stays true from the celebration's start until the next set-up.
bool LevelController::isPlayInProgress() const
{
    if (levelnodes::LevelController::isPlayInProgress() || !m_submissions.empty() || m_boardScrambling ||
        m_waggleState != kWaggleNone)
        return true;
    const BoardController* board = gameBoardController();
    return board != nullptr && board->isBouncePending();
}

bool LevelController::shouldScramble() const
{
    // The first tutorial levels keep a board without moves as it is.
    const level::LevelId& id = m_playMode ? m_playMode->getLevelId() : m_levelId;
    const int world = id.getWorldNumber();
    const int number = id.getLevelNumber();
    // World 0 level 3 is scrambled, while levels 1, 2 and 4 of world 0 and level 2 of world 1 are
    // not.
    return !((world == 0 && (number == 1 || number == 2 || number == 4)) || (world == 1 && number == 2));
}

// Reads the model's running count, so it has to be called before turnSuccessfulAndComplete sets
// that count to zero. Five matches are enough, and celebration rounds get no praise.
void LevelController::exclaimPraise()
{
    if (m_boardModel && m_boardModel->getMatchCount() >= kPraiseMatchCount && m_waggleState == kWaggleNone &&
        m_levelView != nullptr)
        m_levelView->exclaimPraise();
}

// ---- the celebration

int LevelController::countPowerups()
{
    if (!m_boardModel || !m_boardModel->getState())
        return 0;
    int count = 0;
    const auto& pieces = m_boardModel->getState()->getPieces();
    // The conditional covers the whole "and" expression: a cell adds 1 when it holds a piece with
    // a powerup, and an empty cell adds 0.
    for (auto it = pieces.begin(); it != pieces.end(); ++it)
        count += *it && (*it)->getPowerup() ? 1 : 0;
    return count;
}

bool LevelController::triggerablePowerupsExist()
{
    if (!m_boardModel || !m_boardModel->getState())
        return false;
    const auto& pieces = m_boardModel->getState()->getPieces();
    using Walk = collapse::RandomizedBoardIterator<std::shared_ptr<collapse::Piece>>;
    // The first powerup found settles the answer, whatever its kind, so the order of the walk
    // doesn't matter.
    for (Walk it(&pieces, false); it.getPosition() < pieces.size(); ++it)
    {
        const std::shared_ptr<collapse::Piece>& piece = it.getElement();
        if (piece && piece->getPowerup())
            return true;
    }
    return false;
}

// Submits one celebration round and calls after only if the celebration may go on. Rounds without
// progress are counted in a row: going from 4 powerups to 3 resets the counter, while 4 to 4, 4 to
// 6 or a refused play adds one, and the third such round wins the level.
void LevelController::submitWagglePlay(std::shared_ptr<collapse::Play> play, std::function<void()> after)
{
    play->setModel(m_boardModel.get());
    const int before = countPowerups();
    submitPlay(std::move(play), [this, before, after](bool valid) {
        // A powerup that no play fires, or a play the driver refuses, would keep the celebration
        // going for ever.
        if (!valid || countPowerups() >= before)
            ++m_waggleRoundsWithoutProgress;
        else
            m_waggleRoundsWithoutProgress = 0;
        // The model has computed the whole play: its matches are counted from the last turn's end.
        const int matches = m_boardModel ? m_boardModel->getMatchCount() : 0;
        // 50 matches still pass and 51 end the celebration. Returning without calling after is
        // what stops the chain of rounds.
        if (matches > kMaxWaggleRoundMatches)
        {
            utility::kvwarn("GZLevelController: a celebration round made %d matches, the board matches on its own; "
                            "the level is won as it stands",
                            matches);
            m_waggleRoundsWithoutProgress = 0;
            didWinLevel();
            return;
        }
        if (m_waggleRoundsWithoutProgress >= kMaxWaggleRoundsWithoutProgress)
        {
            utility::kvwarn("GZLevelController: %d celebration rounds fired no powerup; the level is won as it stands",
                            m_waggleRoundsWithoutProgress);
            m_waggleRoundsWithoutProgress = 0;
            didWinLevel();
            return;
        }
        after();
    });
}

// Each call does one step for the current state. With 5 moves left: after the opening delay the
// powerups on the board are fired round by round; once none is left, a play is made with the 5
// moves, and the powerups then found are fired until the board has none and the level is won. With
// no moves left, the win follows the first stage directly.
void LevelController::waggle()
{
    m_boosterBarController->hide();
    m_boosterBarController->setEnabled(false);
    const int remaining = limitRemaining();
    switch (m_waggleState)
    {
    case kWaggleNone:
        // A board that matched on its own to reach the goal would cascade as long at every shot
        // of the celebration: the level is won as it stands.
        if (m_lastTurnMatches > kMaxWaggleRoundMatches)
        {
            utility::kvwarn("GZLevelController: the winning turn made %d matches, the board matches on its own; "
                            "the level is won without the celebration",
                            m_lastTurnMatches);
            // Leaving kWaggleNone even without a celebration keeps isPlayInProgress true and stops
            // later turn ends from counting as moves.
            m_waggleState = kWaggleTriggerPowerups;
            didWinLevel();
            break;
        }
        if (m_levelView != nullptr)
            m_levelView->celebrateWaggle();
        // The state moves on before the delay, so the delayed call enters the firing stage and
        // doesn't start the celebration again.
        m_waggleState = kWaggleTriggerPowerups;
        m_waggleRoundsWithoutProgress = 0;
        if (auto bar = getBoosterBarDataModel())
            bar->finish();
        if (m_levelView != nullptr)
            m_levelView->runAction(stage::Sequence::create(
                {stage::Delay::create(kWaggleStartDelaySeconds), stage::Call::create([this]() { waggle(); })}));
        else
            waggle();
        break;
    case kWaggleTriggerPowerups:
        // The state is unchanged here. turnSuccessfulAndComplete sees the goal reached and calls
        // waggle again, which repeats this stage until no powerup is left.
        if (triggerablePowerupsExist())
            submitWagglePlay(std::make_shared<WaggleTriggerPlay>(), [this]() { turnSuccessfulAndComplete(); });
        else if (remaining <= 0)
            didWinLevel();
        else
        {
            m_waggleState = kWaggleAddPowerups;
            if (m_levelView != nullptr)
                m_levelView->celebrateWaggleMoves();
            waggle();
        }
        break;
    case kWaggleAddPowerups: {
        auto play = std::make_shared<WaggleAddPowerupsPlay>(remaining);
        play->setModel(m_boardModel.get());
        // The result is ignored on purpose of the flow: even after a refused play the state
        // advances, and a board without powerups is then simply won.
        submitPlay(play, [this](bool) {
            m_waggleState = kWaggleTriggerAdded;
            turnSuccessfulAndComplete();
        });
        break;
    }
    case kWaggleTriggerAdded:
    default:
        if (!triggerablePowerupsExist())
        {
            didWinLevel();
            break;
        }
        if (m_limitViewController != nullptr)
            m_limitViewController->stopUpdate();
        submitWagglePlay(std::make_shared<WaggleTriggerPlay>(), [this]() { turnSuccessfulAndComplete(); });
        break;
    }
}

// ---- the set-up and the start

void LevelController::derivedPostSetup()
{
    userinterface::AudioManager::getInstance()->playMusicGroup(AudioManager::kAudioMusicGroupLevel);
    // A second shared reference to the board model, held until the destructor resets it.
    m_gameBoardModel = m_boardModel;
    if (auto* gameView = dynamic_cast<glazons::LevelView*>(m_levelView))
        gameView->reloadBoosterBar();
    m_waggleState = kWaggleNone;
    m_waggleRoundsWithoutProgress = 0;
    m_boosterBarController->initWithStartState();
    if (m_levelDataModel != nullptr && m_levelDataModel->getLimit() != nullptr)
    {
        // The callback holds a plain pointer to the bar, which this controller owns, so it must
        // not be called once the controller is gone.
        BoosterBarController* bar = m_boosterBarController.get();
        m_levelDataModel->getLimit()->setLimitChangedCallback([bar](int moves) { bar->onMovesLimitChanged(moves); });
    }
    if (BoardController* board = gameBoardController())
    {
        board->setLevelController(this);
        if (board->getView() != nullptr)
            board->getView()->setupForcedTutorial();
    }
    if (m_playMode && m_playMode->isTournament())
    {
        // The spinner is held until the start's answer hides it.
        if (m_waitingModal != nullptr)
            m_waitingModal->release();
        m_waitingModal = WaitingModal::create();
        if (m_waitingModal != nullptr)
        {
            // The extra reference keeps m_waitingModal valid for levelStarted even if the modal
            // queue lets go of it first.
            m_waitingModal->retain();
            enqueue(m_waitingModal);
        }
    }
    // Comes last because the answer goes to levelStarted, which can hide the spinner only if it
    // already exists.
    startLevel({}, m_callbackList.create<void(bool)>([this](bool started) { levelStarted(started); }));
}

void LevelController::levelStarted(bool started)
{
    // An unsuccessful start leaves the modal up and still referenced. For levels outside a
    // tournament there is no modal and nothing to do.
    if (!started || m_waitingModal == nullptr)
        return;
    m_waitingModal->hide();
    // Released only after hide, since this may be the last reference, and then cleared so that the
    // destructor doesn't release it twice.
    m_waitingModal->release();
    m_waitingModal = nullptr;
}

void LevelController::derivedPostLevelStart()
{
    if (userinterface::ModalFactory* factory = modalFactory())
        enqueue(factory->createLevelGoalExclaimModal(this));
}

void LevelController::setUIEventFactory() { installUIEventFactory(new glazons::UIEventFactory()); }

void LevelController::scoreBoardEvent(std::shared_ptr<collapse::BoardEvent> event)
{
    levelnodes::LevelController::scoreBoardEvent(std::move(event));
}

// ---- the end

void LevelController::showLevelEndModal(level::LevelFinishStatus status)
{
    userinterface::ModalFactory* factory = modalFactory();
    if (status != level::kLevelFinishStatusWon)
        userinterface::AudioManager::getInstance()->playMusicGroup(AudioManager::kAudioMusicGroupLevelLose);
    if (factory == nullptr)
        return;
    userinterface::Modal* modal = status == level::kLevelFinishStatusWon ? factory->createLevelGoalReachedModal(this)
                                                                         : factory->createLevelLostModal(this, false);
    if (modal == nullptr)
        return;
    if (m_levelView == nullptr)
    {
        enqueue(modal);
        return;
    }
    // The controller holds the dialog until it is enqueued, so that a level left during the delay
    // releases it with the controller.
    m_levelEndModals.push_back({modal, stage::Handle<stage::Node>(dynamic_cast<stage::Node*>(modal))});
    // Every dialog gets the same delay and each action takes one entry from the front, so dialogs
    // are enqueued in the order they were built.
    m_levelView->runAction(stage::Sequence::create({stage::Delay::create(kLevelEndModalDelaySeconds),
                                                    stage::Call::create([this]() {
                                                        if (m_levelEndModals.empty())
                                                            return;
                                                        // Copied before the pop: the copy's handle holds the
                                                        // node until enqueueModal has been called.
                                                        PendingModal next = m_levelEndModals.front();
                                                        m_levelEndModals.pop_front();
                                                        enqueue(next.modal);
                                                    })}));
}

void LevelController::goToWorld(bool toNext)
{
    if (!m_playMode)
        return;
    if (toNext)
        m_playMode->goNext();
    else
        m_playMode->goBack();
}

bool LevelController::canIncreaseMovesTransactionTier() const
{
    if (!economy::Economy::isInitialized() || !economy::Economy::getInstance()->getTransactionDatabase())
        return false;
    const int tiers = economy::Economy::getInstance()->getTransactionDatabase()->getTierGroupSize(kBuyMovesTransactionGroup);
    // Tiers count from 0, so with 3 tiers the step up is possible from tiers 0 and 1 but not from
    // 2.
    return m_movesTransactionTier < tiers - 1;
}

void LevelController::buyMoreMoves()
{
    if (userinterface::ModalFactory* factory = modalFactory())
        enqueue(factory->createBuyMoreMovesModal(this));
}

// ---- the booster bar

std::shared_ptr<collapse::BoosterBarDataModel> LevelController::getBoosterBarDataModel() const
{
    return m_levelDataModel != nullptr ? m_levelDataModel->getBoosterBar() : nullptr;
}

// The lookup key is the type of the level's goal; without a data source or a goal the result is
// null.
std::shared_ptr<ProtoGoal> LevelController::getProtoGoal() const
{
    std::shared_ptr<collapse::LevelGoal> goal = m_levelDataSource ? m_levelDataSource->getGoal() : nullptr;
    if (!goal)
        return nullptr;
    return ProtoDataManager::instance()->getProtoGoalByIdentifier(goal->getType());
}

void LevelController::boosterUsed(const std::string& boosterId) { m_levelResult.usedBooster(boosterId); }

void LevelController::triggerGlazonBoosterBarBooster(int position, std::function<void()> done)
{
    auto play = std::make_shared<BoosterPlay>(position, true);
    play->setModel(m_boardModel.get());
    // The forced tutorial is completed when the play is submitted, without waiting for its result.
    if (m_boardController != nullptr && m_boardController->getView() != nullptr)
        m_boardController->getView()->completeForcedTutorial();
    submitPlay(play, [this, done](bool valid) {
        if (valid)
            turnSuccessfulAndComplete();
        setViewEnabled(true);
        // Runs for a refused play too, so the caller hears back either way. Only a valid play ends
        // the turn.
        if (done)
            done();
    });
}

// Differs from triggerGlazonBoosterBarBooster in the false passed to the play, and it leaves the
// tutorial and the view alone.
void LevelController::upgradeAndResetBooster(int position, std::function<void()> done)
{
    auto play = std::make_shared<BoosterPlay>(position, false);
    play->setModel(m_boardModel.get());
    submitPlay(play, [this, done](bool valid) {
        if (valid)
            turnSuccessfulAndComplete();
        if (done)
            done();
    });
}

void LevelController::shootSuperCannon()
{
    auto play = std::make_shared<StartupBoosterPlay>();
    play->setModel(m_boardModel.get());
    // The empty completion means this play doesn't end a turn: no move is recorded, and its
    // matches stay in the model's count until the next turn end reads them.
    submitPlay(play, [](bool) {});
}

// ---- the pause-moves booster

void LevelController::performBoosterPause(int moves)
{
    KV_ASSERT(m_frozenMovesAnimation == nullptr, "fronzen animation already added");
    skeleton::SkeletonAnimation* animation =
        skeleton::SkeletonAnimation::create(kFrozenMovesSkeleton, kFrozenMovesAtlas, 0.5f);
    if (animation == nullptr)
        return;
    stage::Node* button = findNamed(m_levelView, kMovesButtonName);
    // The animation becomes a sibling of the button, so the button's position can be used in the
    // same coordinates. If no button is found, it goes on the level view.
    stage::Node* parent = button != nullptr && button->getParent() != nullptr ? button->getParent() : m_levelView;
    if (button != nullptr)
        animation->setPosition(button->getPosition().x, button->getPosition().y + 10.0f);
    if (parent != nullptr)
        parent->addChild(animation);
    m_frozenMovesAnimation = animation;
    animation->setAnimation(0, kFrozenMovesFreeze, false);
    // The moves are added when the freeze animation completes, not when the booster is used.
    animation->setCompleteListener([this, moves](int, int) { boosterPauseCompleted(moves); });
}

void LevelController::boosterPauseCompleted(int moves)
{
    if (m_levelDataModel != nullptr)
        m_levelDataModel->addMoves(moves);
    // Dropping the listener makes the grant happen once, however often the animation reports
    // completion afterwards.
    if (m_frozenMovesAnimation != nullptr)
        m_frozenMovesAnimation->setCompleteListener({});
}

void LevelController::performBoosterUnpause()
{
    KV_ASSERT(m_frozenMovesAnimation != nullptr, "fronzen animation not added");
    if (m_frozenMovesAnimation == nullptr)
        return;
    m_frozenMovesAnimation->setAnimation(0, kFrozenMovesMelt, false);
    // The melt gets its own listener, which takes the animation off the screen and clears the
    // pointer.
    m_frozenMovesAnimation->setCompleteListener([this](int, int) { boosterUnpauseCompleted(); });
}

void LevelController::boosterUnpauseCompleted()
{
    skeleton::SkeletonAnimation* animation = m_frozenMovesAnimation;
    if (animation == nullptr)
        return;
    animation->setVisible(false);
    // Hidden at once but removed half a second later, so the node isn't taken from its parent
    // inside its own completion callback.
    animation->runAction(stage::Sequence::create({stage::Delay::create(0.5f), stage::RemoveSelf::create()}));
    animation->setCompleteListener({});
    // The parent owns the node and the pending action removes it, so the pointer must not outlast
    // this call. Null also lets performBoosterPause pass its assertion the next time.
    m_frozenMovesAnimation = nullptr;
}

// ---- rewarded videos

native::AdManager* LevelController::getAdManager() const { return native::AdManager::getInstance(); }

void LevelController::loadIncentivizedVideo()
{
    if (native::AdManager* ads = getAdManager())
        ads->loadIncentivizedVideo();
}

} // namespace korvane::glazons
