/*
 * Ties one level's board model, booster bar and data source together by acting as the board
 * model's delegate. Calls from the board model arrive here: moves go to the limit, points go into
 * m_score, and destroyed pieces and launched powerups go on to the goal. Goal and limit are
 * fetched from the source on each call, not kept, because reset() has the source build new ones.
 * Source, factory, goal, limit and delegate may each be null; the step that needs the missing one
 * is skipped or gives an empty, zero or false result.
 */
#include "collapse/DataModels/KVLevelDataModel.h"

#include "collapse/Boosters/KVBoosterBarDataModel.h"
#include "collapse/DataModels/Board/KVPiece.h"
#include "collapse/DataModels/KVLevelDataSource.h"
#include "collapse/DataModels/KVLevelLimit.h"
#include "collapse/Goals/KVLevelGoal.h"
#include "collapse/KVCollapseFactory.h"
#include "collapse/KVCollapseServiceLocator.h"
#include "utility/KVEventDispatcher.h"

#include <algorithm>
#include <climits>

namespace korvane::collapse {

const std::string LevelDataModel::kEventKeyAddMoves = "EventKeyAddMoves";

namespace {

CollapseFactory* installedFactory()
{
    CollapseServiceLocator* locator = CollapseServiceLocator::peekInstance();
    return locator != nullptr ? locator->getCollapseFactory() : nullptr;
}

} // namespace

// The board model is built first, so it is already in place when the booster bar's factory call is
// handed this.
LevelDataModel::LevelDataModel(LevelDataSource* source) : m_source(source)
{
    buildBoardModel();
    buildBoosterBar();
}

LevelDataModel::~LevelDataModel()
{
    // The board model may outlive its level through other owners; it must not call back here.
    if (m_boardModel != nullptr && m_boardModel->getDelegate() == this)
    {
        m_boardModel->setDelegate(nullptr);
        m_boardModel->setLevelModel(nullptr);
    }
}

void LevelDataModel::buildBoardModel()
{
    CollapseFactory* factory = installedFactory();
    // On a rebuild the former board model may still be held elsewhere, so it is cut loose before
    // the pointer is replaced; one that already reports to another delegate is left alone.
    if (m_boardModel != nullptr && m_boardModel->getDelegate() == this)
    {
        m_boardModel->setDelegate(nullptr);
        m_boardModel->setLevelModel(nullptr);
    }
    m_boardModel = factory != nullptr && m_source != nullptr
                       ? factory->createBoardDataModel(m_source->getBoardSource())
                       : nullptr;
    if (m_boardModel != nullptr)
    {
        m_boardModel->setDelegate(this);
        m_boardModel->setLevelModel(this);
    }
    // Construction and reset() both come through here, so a new board starts from zero points.
    m_score = 0;
}

void LevelDataModel::buildBoosterBar()
{
    CollapseFactory* factory = installedFactory();
    m_boosterBar = factory != nullptr ? factory->createBoosterBarDataModel(this, m_source) : nullptr;
}

void LevelDataModel::reset()
{
    buildBoardModel();
    if (m_source != nullptr)
        m_source->reset();
    // Built after the source's own reset, so the factory call is handed a source whose goal and
    // limit are already fresh.
    buildBoosterBar();
}

LevelLimit* LevelDataModel::getLimit() const { return m_source != nullptr ? m_source->getLimit() : nullptr; }

// A level without a moves limit does not count moves and never reaches its limit.
void LevelDataModel::decrementRemainingMoves()
{
    LevelLimit* limit = getLimit();
    if (limit == nullptr)
        return;
    limit->decrementLimit();
    // Tested after the decrement, so the move that uses up the limit reports it in the same call.
    if (limit->isReached() && m_delegate != nullptr)
        m_delegate->didReachLimit();
}

// A board that never settles scores until the play is cut off; the score stops at the int range
// rather than wrapping.
void LevelDataModel::addScore(int score)
{
    // Summed in 64 bits because the int sum could overflow before the clamp: 2147483600 + 100
    // gives 2147483700, which is stored as 2147483647.
    const long long sum = static_cast<long long>(m_score) + score;
    m_score = static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
}

bool LevelDataModel::checkGoal()
{
    std::shared_ptr<LevelGoal> goal = m_source != nullptr ? m_source->getGoal() : nullptr;
    bool complete = goal != nullptr && goal->isComplete(this);
    // No earlier report is remembered, so the delegate hears of the goal on each call that finds
    // it complete.
    if (complete && m_delegate != nullptr)
        m_delegate->didReachGoal();
    return complete;
}

std::string LevelDataModel::goalProgress() const
{
    std::shared_ptr<LevelGoal> goal = m_source != nullptr ? m_source->getGoal() : nullptr;
    return goal != nullptr ? goal->goalProgress(this) : std::string();
}

int LevelDataModel::getStarsAchieved() const
{
    std::shared_ptr<LevelGoal> goal = m_source != nullptr ? m_source->getGoal() : nullptr;
    return goal != nullptr ? goal->starsAchievedForScore(m_score) : 0;
}

void LevelDataModel::notifyPieceDestroyed(const Piece* piece)
{
    if (m_boosterBar != nullptr)
        m_boosterBar->notifyPieceDestroyed(piece);
    std::shared_ptr<LevelGoal> goal = m_source != nullptr ? m_source->getGoal() : nullptr;
    // The null test stands on this branch because the type is read from the piece here.
    if (goal != nullptr && piece != nullptr)
        goal->informGoalOfDestroyedPiece(piece->getType());
}

void LevelDataModel::notifyCellDestroyed(const Cell*) {}

void LevelDataModel::notifyPowerupLaunched(const std::string& key)
{
    std::shared_ptr<LevelGoal> goal = m_source != nullptr ? m_source->getGoal() : nullptr;
    if (goal != nullptr)
        goal->informGoalOfPowerupLaunched(key);
}

void LevelDataModel::addMoves(int moves)
{
    // The limit is raised before the event goes out, so a listener that asks for it sees the new
    // count. The event carries only its key and is sent even for a level without a limit.
    if (LevelLimit* limit = getLimit())
        limit->addLimit(moves);
    utility::EventDispatcher::getInstance()->notify(kEventKeyAddMoves);
}

int LevelDataModel::initialHoneyCount() const { return m_source != nullptr ? m_source->initialHoneyCount() : 0; }

// Taking the pointer itself makes streaming a model print this summary instead of an address. The
// model must not be null.
std::ostream& operator<<(std::ostream& out, LevelDataModel* model)
{
    LevelLimit* limit = model->getLimit();
    out << "SCORE : " << model->getScore() << "\nLIMIT : " << (limit != nullptr ? limit->limitProgress() : " none")
        << "\nGOAL  : " << model->goalProgress() << "\n";
    return out;
}

} // namespace korvane::collapse
