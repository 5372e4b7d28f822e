/*
 * Drives the bowling ball booster: showing the stock, selling balls when there are none, and
 * spending one to remove a piece. A press with a ball in stock turns on the picker, whose points
 * go to launchBowlingAtTouch; the submitted play reports to donePlay, and only a success leads to
 * onAnimationCompleted, where the ball is paid and counted. Refusals and failed plays end in
 * resetToNotSelected instead. The stock is read from the economy's storage whenever it is needed,
 * while the price is read in initWithStartState, which also creates the picker and so has to run
 * before a throw.
 */
#include "game/Controllers/UI/GZRemovePieceButtonController.h"

#include "collapse/DataModels/Board/KVBoardState.h"
#include "collapse/DataModels/Board/KVPiece.h"
#include "collapse/DataModels/KVMatchBoardModel.h"
#include "collapse/KVCollapseServiceLocator.h"
#include "collapse/KVRemovePiece.h"
#include "collapse/Utility/KVGameHistory.h"
#include "economy/KVEconomy.h"
#include "economy/ResourceStorage/KVResourceStorageFacade.h"
#include "economy/Transactions/KVTransactionDatabase.h"
#include "economy/Transactions/KVTransactionManager.h"
#include "game/Controllers/GZLevelController.h"
#include "game/Controllers/UI/GZPiecePickerController.h"
#include "game/GZGameHistory.h"
#include "game/GZResources.h"
#include "game/Nodes/Modals/GZModalPattern.h"
#include "level/KVLevelId.h"
#include "levelnodes/Controllers/KVPlayModeController.h"
#include "levelnodes/Views/KVBoardView.h"
#include "levelnodes/Views/KVLevelView.h"
#include "native/Achievements/KVAchievementManager.h"
#include "native/Achievements/KVIncrementalAchievement.h"
#include "native/Quests/KVQuestManager.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/stage/Actions.h"
#include "platform/stage/Widgets.h"
#include "userinterface/Nodes/Base/KVButton.h"
#include "userinterface/Utility/KVPerformTransaction.h"
#include "utility/KVLog.h"

#include <string>

namespace korvane::glazons {

namespace {

constexpr float kSkeletonScale = 0.5f;
constexpr float kHideSeconds = 1.0f;

level::LevelId currentLevel(const LevelController* controller)
{
    if (controller == nullptr)
        return level::LevelId();
    if (auto mode = controller->getPlayMode())
        return mode->getLevelId();
    return controller->getLevelId();
}

skeleton::SkeletonAnimation* addSkeleton(stage::Node* anchor)
{
    skeleton::SkeletonAnimation* animation =
        skeleton::SkeletonAnimation::create(RemovePieceButtonController::kSkeletonFile,
                                            RemovePieceButtonController::kAtlasFile, kSkeletonScale);
    if (animation != nullptr && anchor != nullptr)
        anchor->addChild(animation);
    return animation;
}

// Buttons from a layout are the game's own class once the game's readers are installed; plain
// engine buttons make no sounds anyway.
void disableClickSounds(stage::Button* button)
{
    if (auto* game = dynamic_cast<userinterface::Button*>(button))
        game->disableSounds();
}

// A missing economy or storage counts as no balls, which puts the button into its buying state.
uint64_t heldBalls()
{
    economy::Economy* economy = economy::Economy::getInstance();
    auto storage = economy != nullptr ? economy->getResourceStorage() : nullptr;
    return storage ? storage->getAmount(Resources::s_bowlingBalls) : 0;
}

void countBowlingLaunch()
{
    collapse::CollapseServiceLocator* locator = collapse::CollapseServiceLocator::peekInstance();
    collapse::GameHistory* history = locator != nullptr ? locator->getGameHistory() : nullptr;
    if (history == nullptr)
        return;
    // The game's own history has a dedicated counter; another kind of history is counted under the
    // key instead.
    if (auto* game = dynamic_cast<GameHistory*>(history))
        game->incrementBowlingLaunched();
    else
        history->incrementValueWithKey(GameHistory::kBowlingBallKey);
}

} // namespace

// The parts are looked up by name under the root and may be absent, so their handles are tested
// before use. With no root, all of them stay null.
RemovePieceButtonController::RemovePieceButtonController(LevelController* levelController)
    : m_levelController(levelController)
{
    stage::Node* screen = levelController != nullptr ? levelController->getView() : nullptr;
    m_root = findNamedNode(screen, kRootName);
    if (!m_root)
    {
        utility::kvwarn("GZRemovePieceButtonController: the level screen has no %s", kRootName);
        return;
    }
    m_ballAnchor = findNamedNode(m_root.get(), "ballAnchor");
    m_bowlingButton = dynamic_cast<stage::Button*>(findNamedNode(m_root.get(), "bowlingButton"));
    m_buyButton = dynamic_cast<stage::Button*>(findNamedNode(m_root.get(), "buyButton"));
    m_priceText = dynamic_cast<stage::Text*>(findNamedNode(m_root.get(), "priceText"));
    m_remainingText = dynamic_cast<stage::Text*>(findNamedNode(m_root.get(), "remainingText"));
    m_glazonSprite = findNamedNode(m_root.get(), "glazonSprite");
    m_boardAnchor = findNamedNode(m_root.get(), "boardAnchor");

    if (m_bowlingButton)
    {
        disableClickSounds(m_bowlingButton.get());
        m_bowlingButton->setClickListener(
            m_callbacks.createReusable<void(stage::Widget*)>([this](stage::Widget*) { onBowlingButtonPressed(); }));
    }
    if (m_buyButton)
    {
        disableClickSounds(m_buyButton.get());
        m_buyButton->setClickListener(
            m_callbacks.createReusable<void(stage::Widget*)>([this](stage::Widget*) { onBuyButtonPressed(); }));
    }

    m_background = addSkeleton(m_boardAnchor.get());
    if (m_background)
        m_background->setAnimation(0, "bg_only", false);
    m_board = addSkeleton(m_boardAnchor.get());
    // The board starts on the side that fits the stock: flip_in for none, flip_out for one or
    // more. The price is not known yet here; initWithStartState reads it and refreshes the labels.
    if (heldBalls() == 0)
        doFlipInAnimation();
    else
        doFlipOutAnimation();
    m_ball = addSkeleton(m_ballAnchor.get());
    doBallAnimation();
}

// The callbacks capture this, while the buttons and skeletons may live on in the scene, so both
// the pending callbacks and the listeners on the nodes are dropped.
RemovePieceButtonController::~RemovePieceButtonController()
{
    m_callbacks.clear();
    for (skeleton::SkeletonAnimation* animation : {m_background.get(), m_board.get(), m_ball.get()})
        if (animation != nullptr)
            animation->setCompleteListener({});
    if (m_bowlingButton)
        m_bowlingButton->setClickListener(nullptr);
    if (m_buyButton)
        m_buyButton->setClickListener(nullptr);
}

// False in all of world 0 and in levels 1 and 2 of world 1. World 1, level 3 has the ball, and so
// does world 2, level 1.
bool RemovePieceButtonController::isAvailable() const
{
    const level::LevelId id = currentLevel(m_levelController);
    const int world = id.getWorldNumber();
    const int number = id.getLevelNumber();
    return !(world == 0 || (world == 1 && (number == 1 || number == 2)));
}

void RemovePieceButtonController::initWithStartState()
{
    if (!isAvailable())
    {
        if (m_root)
            m_root->setVisible(false);
        m_enabled = false;
        return;
    }
    m_picker = std::make_unique<PiecePickerController>();
    // The true asks for the board highlight while picking. The lambda's answer tells the picker
    // whether the point was taken.
    m_picker->configure(m_levelController, m_bowlingButton.get(), true,
                        [this](const std::vector<collapse::Point>& points) { return launchBowlingAtTouch(points); });
    m_price = 0;
    // The price is the amount of the first income entry. It stays 0 when the transaction is
    // missing or has no entry.
    if (std::shared_ptr<economy::Transaction> transaction = getTransaction())
    {
        if (!transaction->getIncome().empty())
            m_price = transaction->getIncome().front().getAmount();
        else
            utility::kverror("GZRemovePieceButtonController: the transaction %s has no price", kTransactionId);
    }
    updateButtonsLabels();
}

// A level without the ball overrides a request to enable. The buy button additionally needs an
// empty stock: with 2 balls, a change to enabled turns the bowling button on and the buy button
// off.
void RemovePieceButtonController::setEnabled(bool enabled)
{
    const bool effective = enabled && isAvailable();
    if (effective == m_enabled)
        return;
    m_enabled = effective;
    if (m_buyButton)
        m_buyButton->setEnabled(effective && heldBalls() == 0);
    if (m_bowlingButton)
        m_bowlingButton->setEnabled(effective);
}

void RemovePieceButtonController::hide()
{
    if (m_root)
        m_root->runAction(stage::FadeOut::create(kHideSeconds));
}

bool RemovePieceButtonController::isTouchListenerEnabled() const { return m_picker && m_picker->isEnabled(); }

bool RemovePieceButtonController::isValid() const { return m_enabled && heldBalls() >= 1; }

// The point has to be a key in the piece map before pieceAt is asked. A key with a null piece is
// an accepted target, while a real piece decides for itself and passthrough cells are refused.
bool RemovePieceButtonController::canUseBowlingBall(const collapse::Point& point) const
{
    std::shared_ptr<collapse::MatchBoardModel> model =
        m_levelController != nullptr ? m_levelController->getBoardModel() : nullptr;
    if (!model)
        return false;
    if (model->locationIsPassthrough(point))
        return false;
    const std::shared_ptr<collapse::BoardState>& state = model->getState();
    if (!state || !state->getPieces().contains(point))
        return false;
    const std::shared_ptr<collapse::Piece>& piece = state->pieceAt(point);
    return !piece || piece->canRemovePieceWithBooster();
}

// Only the first point is used. The return value says that the play was submitted, not that it
// succeeded; the outcome arrives in donePlay. False makes the picker return the input to the
// board.
bool RemovePieceButtonController::launchBowlingAtTouch(const std::vector<collapse::Point>& points)
{
    if (points.empty())
    {
        resetToNotSelected();
        return false;
    }
    const collapse::Point point = points.front();
    levelnodes::LevelView* view = m_levelController != nullptr ? m_levelController->getView() : nullptr;
    levelnodes::BoardView* board = view != nullptr ? view->getBoardView() : nullptr;
    if (board == nullptr || !canUseBowlingBall(point))
    {
        resetToNotSelected();
        return false;
    }
    // Hidden before the play is submitted, because a failed play shows the ball again through
    // resetToNotSelected and must have the last word.
    if (m_ball)
        m_ball->setVisible(false);
    board->submitPlay(std::make_shared<collapse::RemovePiece>(point),
                      m_callbacks.create<void(bool)>([this](bool success) { donePlay(success); }));
    return true;
}

// A failed play costs nothing: the ball goes back to its place and the consumption in
// onAnimationCompleted is not reached.
void RemovePieceButtonController::donePlay(bool success)
{
    if (!success)
    {
        resetToNotSelected();
        return;
    }
    if (m_levelController != nullptr)
        m_levelController->turnSuccessfulAndComplete();
    onAnimationCompleted();
}

// The empty stock is tested first, so the same button then buys instead of throwing.
void RemovePieceButtonController::onBowlingButtonPressed()
{
    if (heldBalls() == 0)
    {
        buyBowlingBalls();
        return;
    }
    if (!isValid() || !m_picker)
        return;
    m_picker->setEnabled(true);
    if (m_ball)
    {
        m_ball->setAnimation(0, "ball_taken", false);
        m_ball->setCompleteListener(
            m_callbacks.create<void(int, int)>([this](int, int) { ballTakenEnded(); }));
    }
}

void RemovePieceButtonController::onBuyButtonPressed() { buyBowlingBalls(); }

// The flip to the stock side runs from the transaction's callback, and its end refreshes the
// labels with the new count.
void RemovePieceButtonController::buyBowlingBalls()
{
    userinterface::performTransaction(getTransaction(),
                                      m_callbacks.create<void()>([this]() { doFlipOutAnimation(); }));
}

std::shared_ptr<economy::Transaction> RemovePieceButtonController::getTransaction() const
{
    economy::Economy* economy = economy::Economy::getInstance();
    if (economy == nullptr || !economy->getTransactionDatabase())
        return nullptr;
    return economy->getTransactionDatabase()->getTransaction(kTransactionId);
}

void RemovePieceButtonController::consumeBowlingBallResource()
{
    economy::Economy* economy = economy::Economy::getInstance();
    if (economy == nullptr || !economy->getTransactionDatabase() || !economy->getTransactionManager())
        return;
    auto transaction = economy->getTransactionDatabase()->makeTransaction(
        kConsumeConcept, {economy::ResourceAmount(Resources::s_bowlingBalls, 1)}, {},
        economy::TransactionType::Consumption);
    economy->getTransactionManager()->perform(transaction);
}

// The order matters: resetToNotSelected makes the hidden ball visible before the roll replaces its
// cancel animation, and the ball is consumed before heldBalls is asked. With 1 ball the stock
// falls to 0 and the board flips to the price; with 3 it falls to 2 and only the labels change.
void RemovePieceButtonController::onAnimationCompleted()
{
    resetToNotSelected();
    if (m_ball)
    {
        m_ball->setToSetupPose();
        m_ball->setAnimation(0, "ball_roll", false);
        m_ball->setCompleteListener(m_callbacks.create<void(int, int)>([this](int, int) { ballRollEnded(); }));
    }
    consumeBowlingBallResource();
    if (auto achievement =
            native::AchievementManager::getInstance()->getAchievement<native::IncrementalAchievement>(kAchievementId))
        achievement->increment(1);
    native::QuestManager::getInstance()->reportEvent(kQuestEvent, 1);
    if (heldBalls() == 0)
        doFlipInAnimation();
    else
        updateButtonsLabels();
    countBowlingLaunch();
}

// Shows the ball at its anchor again after a refusal, a failed play or a finished throw. The
// listener is emptied because a ballTakenEnded still waiting would start the held loop over the
// cancel animation.
void RemovePieceButtonController::resetToNotSelected()
{
    if (!m_ball)
        return;
    m_ball->setPosition(0.0f, 0.0f);
    m_ball->setVisible(true);
    m_ball->setAnimation(0, "ball_cancel", false);
    m_ball->setCompleteListener({});
}

// The stock and the price exclude each other: with 3 balls the remaining text shows 3 and the buy
// button is off; with none the price, the glazonSprite and the buy button are on.
void RemovePieceButtonController::updateButtonsLabels()
{
    const uint64_t held = heldBalls();
    if (m_buyButton)
        m_buyButton->setEnabled(held < 1);
    if (m_remainingText)
    {
        m_remainingText->setString(std::to_string(held));
        m_remainingText->setVisible(held >= 1);
    }
    if (m_priceText)
    {
        m_priceText->setString(std::to_string(m_price));
        m_priceText->setVisible(held < 1);
    }
    if (m_glazonSprite)
        m_glazonSprite->setVisible(held < 1);
}

void RemovePieceButtonController::setButtonsLabelsVisible(bool visible)
{
    for (stage::Node* label : {static_cast<stage::Node*>(m_priceText.get()),
                               static_cast<stage::Node*>(m_remainingText.get()), m_glazonSprite.get()})
        if (label != nullptr)
            label->setVisible(visible);
}

void RemovePieceButtonController::doBallAnimation()
{
    if (!m_ball)
        return;
    m_ball->setToSetupPose();
    m_ball->setAnimation(0, "ball_roll", false);
    m_ball->setCompleteListener(m_callbacks.create<void(int, int)>([this](int, int) { ballRollEnded(); }));
}

void RemovePieceButtonController::doFlipInAnimation() { playBoard("flip_in"); }

void RemovePieceButtonController::doFlipOutAnimation() { playBoard("flip_out"); }

// Labels are hidden during a flip and come back in boardFlipEnded. Without a board skeleton no
// completion would arrive, so that step is called directly.
void RemovePieceButtonController::playBoard(const char* animation)
{
    setButtonsLabelsVisible(false);
    if (!m_board)
    {
        boardFlipEnded();
        return;
    }
    m_board->setAnimation(0, animation, false);
    m_board->setCompleteListener(m_callbacks.create<void(int, int)>([this](int, int) { boardFlipEnded(); }));
}

void RemovePieceButtonController::ballRollEnded()
{
    if (m_ball)
        m_ball->setCompleteListener({});
    // The button takes touches again only as far as the bar allows.
    if (m_bowlingButton)
        m_bowlingButton->setEnabled(m_enabled);
}

// The listener goes before the loop starts, since a looping animation completes on every round and
// would come back here to restart itself.
void RemovePieceButtonController::ballTakenEnded()
{
    if (!m_ball)
        return;
    m_ball->setCompleteListener({});
    m_ball->setAnimation(0, "ball_taken_loop", true);
}

// Both flips end here, since the labels depend on the stock and not on the direction played.
void RemovePieceButtonController::boardFlipEnded()
{
    if (m_board)
        m_board->setCompleteListener({});
    // The labels shown are only those the held count calls for.
    updateButtonsLabels();
}

} // namespace korvane::glazons
