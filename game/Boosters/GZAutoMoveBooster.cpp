/*
 * Plays a run of moves on the player's behalf, taking each from the front of the board's cache of
 * possible moves. Triggering starts step 1; each step completes the turn, checks the goal and
 * schedules a play, whose completion callback starts the next step until kAutoMoves is reached. A
 * label counts the steps down, while smoke and puffs are decoration that the chain doesn't depend
 * on. The steps run after the trigger has returned, so their callbacks check that the booster
 * still exists.
 */
#include "game/Boosters/GZAutoMoveBooster.h"

#include "collapse/DataModels/KVMatchBoardModel.h"
#include "collapse/KVPlay.h"
#include "collapse/KVSwap.h"
#include "game/Controllers/GZLevelController.h"
#include "game/Controllers/UI/GZBoosterBarButtonController.h"
#include "game/Controllers/UI/GZBoosterBarController.h"
#include "levelnodes/Controllers/KVBoardController.h"
#include "levelnodes/Views/KVBoardView.h"
#include "levelnodes/Views/KVLevelView.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/stage/Actions.h"
#include "platform/stage/Director.h"

namespace korvane::glazons {

collapse::BoardEvent::EventType AutoMoveBoosterEvent::s_type = 0;

// The moves are submitted to the level's play queue; the event itself changes nothing.
void AutoMoveBoosterEvent::doEvent() {}
const collapse::BoardEvent::EventType* AutoMoveBoosterEvent::getEventType() const
{
    // Handed out by address, so a holder of the pointer sees the current value of s_type.
    return &s_type;
}
std::string AutoMoveBoosterEvent::getDescription()
{
    return "AutoMoveBoosterEvents ";
}

namespace {

skeleton::SkeletonAnimation* createSpineAnimation()
{
    // The label, the smoke and the puffs share this one skeleton and differ only in the animation
    // set on it.
    return skeleton::SkeletonAnimation::create(AutoMoveBooster::kSkeleton, AutoMoveBooster::kAtlas,
                                               AutoMoveBooster::kScale);
}

} // namespace

AutoMoveBooster::AutoMoveBooster(ProtoBooster* definition, int barPosition)
    : Booster(false, definition, barPosition)
{}

AutoMoveBooster::~AutoMoveBooster() = default;

std::string AutoMoveBooster::movesLabelAnimation(int n)
{
    // Counts down as the steps count up: step 1 gives "num_3_in" and step 3 gives "num_1_in".
    return "num_" + std::to_string(4 - n) + "_in";
}

std::shared_ptr<collapse::BoardEvent> AutoMoveBooster::triggerEvent()
{
    // The label has to exist before the first step, because updateMovesLabel skips a missing one.
    createMovesLabel();
    performNextAutoMove(1);
    shootMagicSmoke();
    return std::make_shared<AutoMoveBoosterEvent>(this, m_state);
}

std::shared_ptr<collapse::MatchBoardModel> AutoMoveBooster::boardModel() const
{
    levelnodes::BoardView* view = getBoardView();
    return view != nullptr && view->getController() ? view->getController()->getBoardModel() : nullptr;
}

bool AutoMoveBooster::goalReached() const
{
    // Without a view or a controller the goal counts as not reached.
    levelnodes::BoardView* view = getBoardView();
    return view != nullptr && view->getController() && view->getController()->isGoalReached();
}

void AutoMoveBooster::performNextAutoMove(int n)
{
    if (m_levelController == nullptr)
        return;
    // Runs at the start of each step, so from step 2 on it closes the turn of the move just
    // played.
    m_levelController->turnSuccessfulAndComplete();
    levelnodes::LevelView* levelView = m_levelController->getView();
    if (levelView != nullptr)
        levelView->setEnabled(false);
    std::shared_ptr<collapse::MatchBoardModel> model = boardModel();
    // This only picks the delay below; playNextMove reads the cache again, since the board may
    // change in between.
    const bool noMoves = model == nullptr || model->getAllMovesCache().empty();
    // Reaching the goal ends the chain early: if move 2 meets it, the call for step 3 stops here
    // and schedules nothing.
    if (goalReached())
    {
        deleteMovesLabel();
        return;
    }
    updateMovesLabel(n);
    // The level can be reloaded under a waiting step: the booster may be gone by then.
    std::weak_ptr<collapse::Booster> alive = weak_from_this();
    auto next = [this, alive, n]() {
        if (!alive.expired())
            playNextMove(n);
    };
    if (levelView == nullptr)
        return;
    levelView->runAction(stage::Sequence::create(
        {stage::Delay::create(noMoves ? kNoMoveDelaySeconds : 0.0f), stage::Call::create(std::move(next))}));
}

void AutoMoveBooster::playNextMove(int n)
{
    std::shared_ptr<collapse::MatchBoardModel> model = boardModel();
    if (model == nullptr || model->getAllMovesCache().empty() || m_levelController == nullptr)
        return;
    std::shared_ptr<collapse::Move> move = model->getAllMovesCache().front();
    if (move == nullptr)
        return;
    move->setModel(model.get());
    move->setUseMove(false);
    if (std::dynamic_pointer_cast<collapse::Swap>(move))
        showPuffOnMove(move);
    // The play finishes later, so the callback holds a weak reference and tests it before touching
    // any member.
    std::weak_ptr<collapse::Booster> alive = weak_from_this();
    // The play's result is ignored: the chain goes on whatever it reports.
    m_levelController->submitPlay(move, [this, alive, n](bool) {
        if (alive.expired())
            return;
        if (n < kAutoMoves)
        {
            performNextAutoMove(n + 1);
            return;
        }
        // After the last move no further step follows to complete its turn, so that is done here.
        deleteMovesLabel();
        if (m_levelController != nullptr)
            m_levelController->turnSuccessfulAndComplete();
    });
}

void AutoMoveBooster::createMovesLabel()
{
    levelnodes::LevelView* levelView = m_levelController != nullptr ? m_levelController->getView() : nullptr;
    if (levelView == nullptr)
        return;
    skeleton::SkeletonAnimation* label = createSpineAnimation();
    stage::View* view = stage::Director::getInstance().getView();
    const stage::Size design =
        view != nullptr ? view->getDesignResolutionSize() : stage::Director::getInstance().getWinSize();
    label->setPosition(design.width / 2.0f, design.height / 2.0f);
    label->setAnimation(0, kLabelIn, false);
    levelView->addChild(label);
    m_movesLabel = label;
}

void AutoMoveBooster::updateMovesLabel(int n)
{
    if (m_movesLabel)
        m_movesLabel->setAnimation(0, movesLabelAnimation(n), false);
}

void AutoMoveBooster::deleteMovesLabel()
{
    if (!m_movesLabel)
        return;
    m_movesLabel->setAnimation(0, kLabelOut, false);
    // The node stays in the scene long enough to play its closing animation, then removes itself.
    m_movesLabel->runAction(
        stage::Sequence::create({stage::Delay::create(kEffectLifeSeconds), stage::RemoveSelf::create()}));
    // Dropping the reference at once keeps later updates off the closing label and makes a second
    // call harmless.
    m_movesLabel.reset();
}

// The position must be in the level view's coordinates, because the effect becomes its child.
// Callers convert beforehand.
void AutoMoveBooster::showEffect(const char* animation, const stage::Vector2& position)
{
    levelnodes::LevelView* levelView = m_levelController != nullptr ? m_levelController->getView() : nullptr;
    if (levelView == nullptr)
        return;
    skeleton::SkeletonAnimation* effect = createSpineAnimation();
    effect->setPosition(position);
    effect->setAnimation(0, animation, false);
    levelView->addChild(effect);
    effect->runAction(
        stage::Sequence::create({stage::Delay::create(kEffectLifeSeconds), stage::RemoveSelf::create()}));
}

void AutoMoveBooster::shootMagicSmoke()
{
    if (m_levelController == nullptr || m_levelController->getView() == nullptr ||
        m_levelController->getBoosterBarController() == nullptr)
        return;
    BoosterBarButtonController* button =
        m_levelController->getBoosterBarController()->getButtonAtPosition(m_barPosition);
    if (button == nullptr)
        return;
    showEffect(kShot, m_levelController->getView()->convertToNode(button->getFireOriginPoint()));
}

void AutoMoveBooster::showPuffOnMove(const std::shared_ptr<collapse::Move>& move)
{
    // Only a swap has the two end points that the puffs need; other moves get none.
    auto swap = std::dynamic_pointer_cast<collapse::Swap>(move);
    if (swap == nullptr)
        return;
    showPuffAtPoint(swap->getFrom());
    showPuffAtPoint(swap->getTo());
}

void AutoMoveBooster::showPuffAtPoint(const collapse::Point& point)
{
    levelnodes::BoardView* board = getBoardView();
    levelnodes::LevelView* levelView = m_levelController != nullptr ? m_levelController->getView() : nullptr;
    if (board == nullptr || levelView == nullptr)
        return;
    // The tile position is local to the board, so it goes through world space to reach the level
    // view's coordinates.
    showEffect(kPuff, levelView->convertToNode(board->convertToWorld(board->boardTilePosition(point))));
}

} // namespace korvane::glazons
