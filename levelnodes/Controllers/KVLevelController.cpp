/*
 * Builds a running level from a level identifier: a data source, a level model with its board, and
 * an interpreter whose callbacks come back to this controller. loadLevel obtains the data source
 * and setup builds everything that hangs on it, so reset can run setup again without looking the
 * level up. While a play runs, the goal and limit callbacks raise flags, and playDidFinish reads
 * them once the replay is over to choose between the win, the limit dialog and a scramble. Win,
 * loss and quit all pass through processLevelResult, which completes m_levelResult and hands it to
 * the play mode.
 */
#include "levelnodes/Controllers/KVLevelController.h"

#include "collapse/Boosters/KVBoosterBarDataModel.h"
#include "collapse/Boosters/KVBoosterPlay.h"
#include "collapse/DataModels/KVLevelDataSource.h"
#include "collapse/DataModels/KVLevelLimit.h"
#include "collapse/DataModels/KVMatchBoardModel.h"
#include "collapse/KVBoardEvent.h"
#include "collapse/KVBoardInitializer.h"
#include "collapse/KVBoardInterpreter.h"
#include "collapse/KVCollapseFactory.h"
#include "collapse/KVCollapseServiceLocator.h"
#include "collapse/KVMatchFactory.h"
#include "collapse/KVResources.h"
#include "economy/KVEconomy.h"
#include "economy/ResourceStorage/KVResource.h"
#include "economy/ResourceStorage/KVResourceStorageFacade.h"
#include "economy/Transactions/KVTransactionDatabase.h"
#include "economy/Transactions/KVTransactionManager.h"
#include "level/KVLevelManager.h"
#include "levelnodes/Controllers/KVBoardController.h"
#include "levelnodes/Controllers/KVLimitViewController.h"
#include "levelnodes/Controllers/KVPlayModeController.h"
#include "levelnodes/Controllers/KVScoreViewController.h"
#include "levelnodes/Events/KVUIEvent.h"
#include "levelnodes/Events/KVUIEventFactory.h"
#include "levelnodes/Views/KVBoardView.h"
#include "levelnodes/Views/KVLevelView.h"
#include "native/KVNative.h"
#include "network/KVGameConfiguration.h"
#include "platform/stage/Actions.h"
#include "platform/stage/Label.h"
#include "platform/system/FrameNotes.h"
#include "userinterface/KVUserInterfaceServiceLocator.h"
#include "userinterface/Modals/Base/KVModalFactory.h"
#include "userinterface/Modals/Base/KVModalQueue.h"
#include "utility/KVEventDispatcher.h"

namespace korvane::levelnodes {

namespace {

// Null until the user interface services are initialized. Callers then skip the dialog and carry
// on with their other work.
userinterface::ModalFactory* modalFactory()
{
    if (!userinterface::UserInterfaceServiceLocator::isInitialized())
        return nullptr;
    return userinterface::UserInterfaceServiceLocator::getInstance()->getModalFactory();
}

// Drops a null dialog here, so callers can pass on whatever the factory returned.
void enqueue(userinterface::Modal* modal)
{
    if (modal != nullptr)
        userinterface::ModalQueue::getInstance()->enqueueModal(modal);
}

economy::Economy* economyOrNull()
{
    return economy::Economy::isInitialized() ? economy::Economy::getInstance() : nullptr;
}

} // namespace

// Both view controllers are borrowed from the view and stay null without one, which is why their
// uses are guarded. The board controller is not taken here: setup looks it up each time.
LevelController::LevelController(LevelView* view, std::shared_ptr<PlayModeController> playMode)
    : m_levelView(view), m_playMode(std::move(playMode))
{
    if (m_levelView != nullptr)
    {
        m_scoreViewController = m_levelView->getScoreViewController();
        m_limitViewController = m_levelView->getLimitViewController();
    }
}

LevelController::~LevelController()
{
    // The start answer and the moves listener capture this, so both lists are emptied before the
    // members they use go away.
    m_callbackList.clear();
    m_listeners.clear();
    // The board controller was given a raw pointer to the interpreter. It must let go before the
    // reset below can destroy the object.
    if (m_boardController != nullptr)
        m_boardController->setInterpreter(nullptr);
    // The driver goes before the models it replays.
    m_interpreter.reset();
    delete m_uiEventFactory;
    m_uiEventFactory = nullptr;
    m_boardModel.reset();
    delete m_levelDataModel;
    m_levelDataModel = nullptr;
}

// ---- the start

void LevelController::setUIEventFactory() { installUIEventFactory(new UIEventFactory()); }

// Takes ownership of the factory. Installing the one already held does nothing; without that test
// the delete would free the very object about to be stored.
void LevelController::installUIEventFactory(UIEventFactory* factory)
{
    if (factory == m_uiEventFactory)
        return;
    delete m_uiEventFactory;
    m_uiEventFactory = factory;
}

// The stored identifier and data source are replaced only after every lookup has succeeded, so a
// failed load leaves the previous level in place. The event factory is the exception, as it is
// renewed before the first check.
bool LevelController::loadLevel(const level::LevelId& levelId)
{
    // Called here and not in the constructor, because a virtual call made during construction
    // would not reach a derived controller's override.
    setUIEventFactory();
    if (m_uiEventFactory != nullptr)
        m_uiEventFactory->init();
    if (levelId.isNull())
        return false;
    data::Value description = level::LevelManager::getInstance()->getLevelData(levelId);
    if (description.isNull())
    {
        native::crashLog("%s line %d $ Invalid json file at level %s",
                         "bool LevelController::loadLevel(const LevelId&)", 121, levelId.asString().c_str());
        return false;
    }
    collapse::CollapseServiceLocator* services = collapse::CollapseServiceLocator::peekInstance();
    collapse::LevelDataSource* source =
        services != nullptr && services->getCollapseFactory() != nullptr
            ? services->getCollapseFactory()->createLevelDataSource(description)
            : nullptr;
    if (source == nullptr)
        return false;
    m_levelDataSource.reset(source);
    m_levelId = levelId;
    // Must follow the assignment of m_levelId, which is copied into the fresh result.
    resetLevelResult();
    setup();
    if (m_scoreViewController != nullptr)
    {
        // The meter is built after setup, which has by then given the score view controller its
        // data source.
        m_scoreViewController->setupScoreMeter();
        m_scoreViewController->setScore(static_cast<unsigned long>(m_levelResult.getScore()));
    }
    return true;
}

// Replaces the whole result so that nothing counted in an earlier attempt carries over. The level
// identifier and the tournament data are lost with it and have to be set again.
void LevelController::resetLevelResult()
{
    m_levelResult = level::LevelResult();
    m_levelResult.setLevelId(m_levelId);
    if (m_playMode && m_playMode->isTournament())
    {
        // Named by the tournament and its level's index: the level's own identifier is the
        // world-map level the tournament level plays.
        if (auto* tournament = dynamic_cast<TournamentPlayModeController*>(m_playMode.get()))
            m_levelResult.setIsTournamentPlay(true, tournament->getTournamentId(),
                                              tournament->getTournamentLevelIndex());
    }
}

// Serves both the first load and a restart. Without services, a collapse factory or a data source
// it returns before the existing model, interpreter and board are touched. If the factory yields
// no model, the old ones are already gone and the board controller is left without an interpreter.
void LevelController::setup()
{
    m_movesTransactionTier = 0;
    m_scramblePending = false;
    collapse::CollapseServiceLocator* services = collapse::CollapseServiceLocator::peekInstance();
    if (services == nullptr || services->getCollapseFactory() == nullptr || !m_levelDataSource)
        return;
    collapse::LevelDataModel* model = services->getCollapseFactory()->createLevelDataModel(m_levelDataSource.get());
    // The old level is taken down from its users inwards: the board controller lets go of the
    // interpreter, then the interpreter and the board model are released, and the level model that
    // supplied the board is deleted last.
    if (m_boardController != nullptr)
        m_boardController->setInterpreter(nullptr);
    m_interpreter.reset();
    m_boardModel.reset();
    delete m_levelDataModel;
    m_levelDataModel = model;
    if (m_levelDataModel == nullptr)
        return;
    m_levelDataModel->setDelegate(this);
    // The cast gives null when the board is of another type. The interpreter is still created
    // then, but the initializer below is skipped.
    m_boardModel = std::dynamic_pointer_cast<collapse::MatchBoardModel>(m_levelDataModel->getBoardModel());
    m_interpreter = std::make_shared<collapse::BoardInterpreter>(m_boardModel);
    m_interpreter->setDelegate(this);
    // Runs before the board controller loads the model further down, so the view first sees the
    // board as the initializer left it.
    if (m_boardModel && services->getMatchFactory() != nullptr)
    {
        if (std::shared_ptr<collapse::BoardInitializer> initializer =
                services->getMatchFactory()->createBoardInitializer(m_boardModel))
            initializer->initialize();
    }
    BoardView* boardView = m_levelView != nullptr ? m_levelView->getBoardView() : nullptr;
    // A borrowed pointer: the board view keeps the controller alive. It is null when there is no
    // level view or no board view.
    m_boardController = boardView != nullptr ? boardView->getController().get() : nullptr;
    if (m_boardController != nullptr)
    {
        m_boardController->setInterpreter(m_interpreter.get());
        m_boardController->loadLevel(m_boardModel);
    }
    if (m_scoreViewController != nullptr)
        m_scoreViewController->setLevelDataSource(m_levelDataSource);
    if (m_limitViewController != nullptr)
        m_limitViewController->setLimit(m_levelDataSource->getLimit());
    // One listener, however often the level is set up again.
    m_listeners.clear();
    utility::EventDispatcher::getInstance()->addListener(
        m_listeners.create([this](const std::string&, const data::Value&) { postAddMoves(); }),
        collapse::LevelDataModel::kEventKeyAddMoves);
    // The hook comes last, so a derived controller finds the model, interpreter, views and
    // listener already connected. The early returns above skip it.
    derivedPostSetup();
}

// The callback and the boosters are stored before the play mode is asked, so they are in place
// even if it answers inside the call. The rest of the start waits for levelStartingResult.
void LevelController::startLevel(const std::vector<const economy::Resource*>& startupBoosters, StartCallback done)
{
    m_startCallback = std::move(done);
    m_startupBoosters = startupBoosters;
    auto answer = m_callbackList.create<void(bool)>([this](bool started) { levelStartingResult(started); });
    if (m_playMode)
        m_playMode->startLevel(answer);
}

void LevelController::levelStartingResult(bool started)
{
    // The caller hears the answer in both cases. A refusal ends here: no booster is recorded as
    // used and the result is not marked as started.
    m_startCallback(started);
    if (!started)
        return;
    BoardView* boardView = m_boardController != nullptr ? m_boardController->getView() : nullptr;
    // Null entries are skipped. A booster counts as used in the result even when there is no board
    // view to show it.
    for (const economy::Resource* booster : m_startupBoosters)
    {
        if (booster == nullptr)
            continue;
        if (boardView != nullptr)
            boardView->addStartupBooster(*booster);
        m_levelResult.usedBooster(booster->getId());
    }
    m_levelResult.levelStarted();
    derivedPostLevelStart();
    if (m_levelDataModel != nullptr)
        m_levelDataModel->checkGoal();
    if (m_levelView != nullptr)
        m_levelView->addGoalNode();
    sendConfigurationEvent("levelStarted");
}

void LevelController::sendConfigurationEvent(const std::string& name)
{
    network::GameConfiguration::sendEvent(name);
}

// ---- the play driver's delegate

void LevelController::handleEvent(std::shared_ptr<collapse::BoardEvent> event, std::function<void()> done)
{
    // Without a factory a plain presentation stands in, so the event can still be fired and the
    // driver's completion is still passed on.
    std::shared_ptr<UIEvent> presentation =
        m_uiEventFactory != nullptr ? m_uiEventFactory->getUiEvent(event) : std::make_shared<PlainUIEvent>();
    // The score is added before the presentation is fired, so the display does not wait for the
    // animation to end.
    scoreBoardEvent(event);
    if (platform::frames::listening() && presentation)
        platform::frames::note("presentation " + platform::frames::shortTypeName(typeid(*presentation)));
    presentation->fireEvent(event, this, std::move(done));
}

void LevelController::scoreBoardEvent(std::shared_ptr<collapse::BoardEvent> event)
{
    if (!event || event->getScore() == 0 || !event->canGiveScore() || m_scoreViewController == nullptr)
        return;
    // An event worth 60 with a multiplier of 3 adds 180 to the display; without a board the
    // multiplier is 1. The recorded score is separate and is read from the level model in
    // processLevelResult.
    const int multiplier = m_boardModel ? m_boardModel->getScoreMultiplier() : 1;
    m_scoreViewController->addScore(static_cast<unsigned long>(event->getScore() * multiplier));
}

void LevelController::piecesMoved(const std::vector<collapse::PieceMovement*>& movements, std::function<void()> done)
{
    if (m_boardController == nullptr)
    {
        // Nothing can animate the movements, so they count as finished at once. Otherwise the
        // caller would wait for a completion that never comes.
        if (done)
            done();
        return;
    }
    m_boardController->piecesMoved(movements, std::move(done));
}

void LevelController::zeroPiecesMoved()
{
    if (m_boardController != nullptr)
        m_boardController->zeroPiecesMoved();
}

bool LevelController::boardNeedsScramble()
{
    if (!m_boardModel)
        return false;
    // The model answers from its list of possible moves, which only a scramble and the game's board
    // start fill: a play changes the board without it, so it is made again for the board as it is now.
    m_boardModel->calculateAllMoves();
    return m_boardModel->needsScramble();
}

// Locks the board, waits, judges the situation again and only then scrambles. onFailure lets each
// caller choose its own ending: playDidFinish loses the level, while postAddMoves only shows a
// dialog.
void LevelController::scheduleScramble(std::function<void()> onFailure)
{
    BoardView* boardView = m_boardController != nullptr ? m_boardController->getView() : nullptr;
    if (boardView != nullptr)
    {
        // The play's own completion comes after its end and would enable the board during the wait.
        boardView->setCanEnableUIOnFinish(false);
        boardView->disableTouches();
    }
    // A second request during the wait is dropped together with its onFailure, so the first
    // request's ending is the one that applies.
    if (m_scramblePending || m_levelView == nullptr)
        return;
    m_scramblePending = true;
    m_levelView->runAction(stage::Sequence::create(
        {stage::Delay::create(kScrambleDelaySeconds), stage::Call::create([this, onFailure]() {
             // Cleared before any of the exits below, so that the end of a play begun during the
             // wait can schedule a new scramble.
             m_scramblePending = false;
             BoardView* view = m_boardController != nullptr ? m_boardController->getView() : nullptr;
             // After a reached goal the board stays locked, since the level is about to end as
             // won. Only a play in progress gets back the permission to enable the board when it
             // finishes.
             if (m_goalReached || isPlayInProgress())
             {
                 // A play began during the delay; its end judges the board again.
                 if (view != nullptr && !m_goalReached)
                     view->setCanEnableUIOnFinish(true);
                 return;
             }
             // Set before the call because playDidFinish reads it when the scramble's replay ends.
             // Set afterwards, it could miss an end that arrives inside the call.
             m_boardScrambling = true;
             if (view != nullptr)
             {
                 // Repeats the lock in case the board was enabled again during the wait.
                 view->setCanEnableUIOnFinish(false);
                 view->disableTouches();
             }
             if (!m_interpreter || !m_interpreter->scramble())
             {
                 // Nothing is replayed, so no later play end clears the flag.
                 m_boardScrambling = false;
                 if (view != nullptr)
                     view->setCanEnableUIOnFinish(true);
                 onFailure();
             }
         })}));
}

// The order of the tests is the rule of the game: goal, then limit, then scramble. If the last
// move reaches the goal, both flags are set and the level is won. A scramble is considered only
// when the level goes on.
void LevelController::playDidFinish()
{
    m_levelResult.playedMove();
    BoardView* boardView = m_boardController != nullptr ? m_boardController->getView() : nullptr;
    // The replay that just ended was a scramble. The view was forbidden to enable itself, so it is
    // done here. The board is then judged again below, and one still without a move gets another
    // scramble.
    if (m_boardScrambling)
    {
        m_boardScrambling = false;
        if (boardView != nullptr)
        {
            boardView->setCanEnableUIOnFinish(true);
            boardView->enableUI();
        }
    }
    if (m_goalReached)
    {
        didWinLevel();
        return;
    }
    // The level is not finished here and no result is processed. The flag stays set until
    // postAddMoves or reset clears it.
    if (m_limitReached)
    {
        if (userinterface::ModalFactory* factory = modalFactory())
            enqueue(factory->createLevelLimitReachedModal(this));
        return;
    }
    if (boardNeedsScramble())
        scheduleScramble([this]() { levelLost(); });
}

// ---- moves

bool LevelController::isPlayInProgress() const { return m_interpreter && m_interpreter->isReplaying(); }

// Reached from both addMoves methods and from the model's moves event, so it can run twice for one
// addition. Clearing the flag twice changes nothing, and the pending flag stops a second scramble.
void LevelController::postAddMoves()
{
    m_limitReached = false;
    if (boardNeedsScramble())
    {
        // Moves added by a play's own events (a bonus piece) arrive while the play is computed:
        // the board is judged when the play has ended. A won level is never shuffled.
        if (m_goalReached || isPlayInProgress())
            return;
        // A failed scramble here only shows the lost dialog. levelLost is not called, so no result
        // goes to the play mode at this point.
        scheduleScramble([this]() {
            if (userinterface::ModalFactory* factory = modalFactory())
                enqueue(factory->createLevelLostModal(this, true));
        });
    }
}

void LevelController::addMoves(int moves)
{
    if (m_levelDataModel != nullptr)
        m_levelDataModel->addMoves(moves);
    postAddMoves();
}

void LevelController::addMoves()
{
    // Has no effect unless a derived controller overrides canIncreaseMovesTransactionTier, which
    // answers false here. setup puts the tier back to 0.
    increaseMovesTransactionTier();
    economy::Economy* economy = economyOrNull();
    // Read before the transaction is performed, since that may change the holding. It stays 0
    // without an economy or a storage, and the transaction and the model then get 0 moves.
    uint64_t held = 0;
    if (economy != nullptr && economy->getResourceStorage())
        held = economy->getResourceStorage()->getAmount(collapse::Resources::s_moves);
    // Capped before the cast because the model counts in int: a holding of 3000000000 becomes
    // 2147483647 and not a negative number.
    const int n = static_cast<int>(std::min<uint64_t>(held, static_cast<uint64_t>(INT32_MAX)));
    std::shared_ptr<economy::Transaction> transaction = makeMovesTransaction(n);
    if (economy != nullptr && economy->getTransactionManager() && transaction)
        economy->getTransactionManager()->perform(transaction);
    m_levelResult.limitPurchased();
    if (m_levelDataModel != nullptr)
        m_levelDataModel->addMoves(n);
    postAddMoves();
}

std::shared_ptr<economy::Transaction> LevelController::makeMovesTransaction(int amount) const
{
    // A negative amount becomes 0. Cast directly, -1 would turn into 18446744073709551615 moves.
    economy::Price income{
        economy::ResourceAmount(collapse::Resources::s_moves, static_cast<uint64_t>(std::max(amount, 0)))};
    economy::Price outcome;
    economy::Economy* economy = economyOrNull();
    // The database builds the transaction when there is one. Otherwise the same concept, prices
    // and type go straight into a new object, so callers get a transaction without an economy too.
    if (economy != nullptr && economy->getTransactionDatabase())
        return economy->getTransactionDatabase()->makeTransaction(kMovesConcept, income, outcome,
                                                                  economy::TransactionType::Consumption);
    return std::make_shared<economy::Transaction>(kMovesConcept, income, outcome,
                                                  economy::TransactionType::Consumption);
}

void LevelController::increaseMovesTransactionTier()
{
    if (canIncreaseMovesTransactionTier())
        ++m_movesTransactionTier;
}

void LevelController::decrementMovesRemaining()
{
    if (m_levelDataModel != nullptr)
        m_levelDataModel->decrementRemainingMoves();
}

// ---- goal and limit

void LevelController::didReachGoal()
{
    // A repeated callback is ignored, which keeps the remaining limit recorded the first time and
    // tells the board controller only once.
    if (m_goalReached)
        return;
    // Recorded now because didWinLevel does not set it, unlike the lost and quit endings.
    if (m_levelDataModel != nullptr && m_levelDataModel->getLimit() != nullptr)
        m_levelResult.setLimitRemaining(m_levelDataModel->getLimit()->limitRemaining());
    if (m_boardController != nullptr)
        m_boardController->didReachGoal();
    m_goalReached = true;
}

void LevelController::didReachLimit() { m_limitReached = true; }

// ---- pause

void LevelController::pause()
{
    if (userinterface::ModalFactory* factory = modalFactory())
        enqueue(factory->createLevelPauseModal(this));
    // Set whether or not a dialog could be shown.
    m_paused = true;
}

void LevelController::resume()
{
    // Without a view there is no clock to run the delay on, so the flag is cleared immediately.
    if (m_levelView == nullptr)
    {
        resetPause();
        return;
    }
    m_levelView->runAction(stage::Sequence::create(
        {stage::Delay::create(kResumeGuardSeconds), stage::Call::create([this]() { resetPause(); })}));
}

// ---- the end

void LevelController::showLevelEndModal(level::LevelFinishStatus status)
{
    userinterface::ModalFactory* factory = modalFactory();
    if (factory == nullptr)
        return;
    // Lost and quit share one dialog, created with false; the failed scramble in postAddMoves
    // passes true.
    if (status == level::kLevelFinishStatusWon)
        enqueue(factory->createLevelGoalReachedModal(this));
    else
        enqueue(factory->createLevelLostModal(this, false));
}

void LevelController::showLevelStartModal()
{
    if (userinterface::ModalFactory* factory = modalFactory())
        enqueue(factory->createLevelStartModal(this));
}

// The dialog is created before processLevelResult runs, so the result does not yet hold the final
// status, stars and score at that moment.
void LevelController::didWinLevel()
{
    if (m_levelDataModel != nullptr && m_levelDataModel->getBoosterBar())
        m_levelDataModel->getBoosterBar()->finish();
    showLevelEndModal(level::kLevelFinishStatusWon);
    sendConfigurationEvent("levelCompleted");
    processLevelResult(level::kLevelFinishStatusWon);
}

namespace {

// Gives 0 when there is no model or no limit, so the endings below can record a value in every
// case.
int limitRemainingOf(collapse::LevelDataModel* model)
{
    return model != nullptr && model->getLimit() != nullptr ? model->getLimit()->limitRemaining() : 0;
}

} // namespace

// The recorded limit can be above 0, because a level is also lost with moves left when its board
// cannot be scrambled.
void LevelController::levelLost()
{
    m_levelResult.setLimitRemaining(limitRemainingOf(m_levelDataModel));
    showLevelEndModal(level::kLevelFinishStatusLost);
    sendConfigurationEvent("levelLost");
    processLevelResult(level::kLevelFinishStatusLost);
}

void LevelController::levelQuit()
{
    m_levelResult.setLimitRemaining(limitRemainingOf(m_levelDataModel));
    showLevelEndModal(level::kLevelFinishStatusQuit);
    sendConfigurationEvent("levelQuited");
    processLevelResult(level::kLevelFinishStatusQuit);
}

// Call it before reset, which replaces m_levelResult and would discard what is recorded here.
void LevelController::quickReset()
{
    m_levelResult.setLimitRemaining(limitRemainingOf(m_levelDataModel));
    processLevelResult(level::kLevelFinishStatusQuit);
    sendConfigurationEvent("levelQuited");
}

void LevelController::processLevelResult(level::LevelFinishStatus status)
{
    m_levelResult.levelFinished();
    if (m_levelDataModel != nullptr)
    {
        // Stars and score come from the model and not from the score display, so they are right
        // even without a score view.
        m_levelResult.setStarsAchieved(m_levelDataModel->getStarsAchieved());
        m_levelResult.setScore(m_levelDataModel->getScore());
    }
    m_levelResult.setLevelFinishStatus(status);
    // Comes last so that the play mode receives the completed result.
    if (m_playMode)
        m_playMode->levelEnded(m_levelResult);
}

bool LevelController::reset()
{
    resetLevelResult();
    if (!m_playMode || !m_playMode->canReset())
        return false;
    if (m_levelDataModel != nullptr)
        m_levelDataModel->reset();
    if (m_limitViewController != nullptr && m_levelDataSource)
        m_limitViewController->setLimit(m_levelDataSource->getLimit());
    if (m_scoreViewController != nullptr)
        m_scoreViewController->resetScore();
    if (m_levelView != nullptr)
        m_levelView->resetGoalNode();
    setup();
    // The flags are cleared after setup, so a goal or limit callback raised while the new board is
    // built does not carry over into the new attempt.
    m_limitReached = false;
    m_goalReached = false;
    m_paused = false;
    return true;
}

void LevelController::triggerBooster(int index, Completion done)
{
    std::shared_ptr<collapse::BoosterBarDataModel> bar =
        m_levelDataModel != nullptr ? m_levelDataModel->getBoosterBar() : nullptr;
    std::shared_ptr<collapse::Booster> booster = bar ? bar->boosterAtPosition(index) : nullptr;
    if (booster && m_interpreter)
    {
        auto play = std::make_shared<collapse::BoosterPlay>(booster.get());
        play->setModel(m_boardModel.get());
        // The completion is copied and not moved, because it is still needed below if the driver
        // refuses the play.
        if (m_interpreter->beginPlay(play, done))
            return;
    }
    // Reached without a bar, a booster or an interpreter, and after a refusal. The caller's wait
    // ends in each of these cases.
    if (done)
        done();
}

void LevelController::exclaimText(const std::string& text)
{
    if (m_levelView == nullptr)
        return;
    stage::Label* label = stage::Label::withFontFile(text, kExclaimFont, kExclaimFontSize);
    if (label == nullptr)
        return;
    label->setTextColor(stage::Rgba{255, 255, 255, 255});
    const stage::Size& size = m_levelView->getContentSize();
    // Half the view's size in each direction: a view of 640 by 960 puts the label at 320, 480.
    label->setPosition(size.width / 2.0f, size.height / 2.0f);
    // Starts invisible at scale 0, grows to full size in 1.7 seconds and is removed as soon as the
    // growth ends.
    label->setScale(0.0f);
    m_levelView->addChild(label);
    label->runAction(
        stage::Sequence::create({stage::ScaleTo::create(kExclaimSeconds, 1.0f), stage::RemoveSelf::create()}));
}

} // namespace korvane::levelnodes
