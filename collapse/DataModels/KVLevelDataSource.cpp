#include "collapse/DataModels/KVLevelDataSource.h"

#include "collapse/DataModels/Board/KVBoardDataSource.h"
#include "collapse/DataModels/KVLevelLimit.h"
#include "collapse/Goals/KVLevelGoal.h"
#include "collapse/KVCollapseFactory.h"
#include "collapse/KVCollapseServiceLocator.h"
#include "data/KVJsonValueFormatter.h"
#include "network/KVGameConfiguration.h"
#include "utility/KVLog.h"

#include <algorithm>
#include <climits>

namespace korvane::collapse {

namespace {

// Real levels use a handful of colours; the game lists every allowed colour, so a type count from a
// damaged file must not make that list (or a loop up to it) unbounded.
constexpr int kMaxTypeCount = 1024;

std::function<int()>& moreMovesProvider()
{
    static std::function<int()> provider;
    return provider;
}

GameDefinition* installedDefinition()
{
    CollapseServiceLocator* locator = CollapseServiceLocator::peekInstance();
    return locator != nullptr ? locator->getGameDefinition() : nullptr;
}

CollapseFactory* installedFactory()
{
    CollapseServiceLocator* locator = CollapseServiceLocator::peekInstance();
    return locator != nullptr ? locator->getCollapseFactory() : nullptr;
}

bool isScalar(const data::Value& value)
{
    data::Value::Type type = value.getType();
    return type != data::Value::kNull && type != data::Value::kVector && type != data::Value::kMap;
}

} // namespace

void LevelDataSource::setMoreMovesProvider(std::function<int()> provider) { moreMovesProvider() = std::move(provider); }

int LevelDataSource::moreMoves()
{
    if (moreMovesProvider())
        return moreMovesProvider()();
    return network::GameConfiguration::getInt("more_moves");
}

LevelDataSource::LevelDataSource(std::string text, bool isFilePath) : m_gameDefinition(installedDefinition())
{
    data::JsonValueFormatter formatter;
    m_root = isFilePath ? formatter.parseFile(text) : formatter.parseString(text);
    loadData(m_root);
    derivedLoadData(m_root);
}

LevelDataSource::LevelDataSource(const data::Value& root) : m_gameDefinition(installedDefinition())
{
    loadData(root);
    derivedLoadData(root);
}

LevelDataSource::~LevelDataSource() = default;

void LevelDataSource::loadData(const data::Value& root)
{
    const data::Value& level = root.at("level");
    m_typeCount = isScalar(level.at("type-count")) ? level.at("type-count").asInt() : 0;
    if (m_typeCount > kMaxTypeCount)
    {
        utility::kverror("LevelDataSource: type count %d above %d; using %d", m_typeCount, kMaxTypeCount,
                         kMaxTypeCount);
        m_typeCount = kMaxTypeCount;
    }
    m_allowBonus = isScalar(level.at("allow-bonus")) ? level.at("allow-bonus").asFloat() : 0.0f;
    m_goalValue = level.at("goal");
    parseGoal(m_goalValue);
    parseBoard(root.at("board"));
    m_limitValue = level.at("limit");
    parseLimit(m_limitValue);
}

// A goal type the factory does not know still gives a goal, one that is never reached, so that the
// level plays on instead of failing wherever the goal is asked.
void LevelDataSource::parseGoal(const data::Value& goal)
{
    CollapseFactory* factory = installedFactory();
    m_goal = factory != nullptr ? factory->createLevelGoal(goal) : nullptr;
    if (m_goal == nullptr)
    {
        const data::Value& type = goal.at("type");
        m_goal = std::make_shared<UnknownLevelGoal>(
            goal, type.getType() == data::Value::kString ? type.asString() : std::string());
    }
}

void LevelDataSource::parseBoard(const data::Value& board)
{
    m_boardSource = std::make_unique<BoardDataSource>(board, m_gameDefinition, m_goal, m_typeCount, m_allowBonus);
}

void LevelDataSource::parseLimit(const data::Value& limit)
{
    const data::Value& type = limit.at("type");
    if (type.getType() != data::Value::kString || type.asString() != "moves")
        return;
    const data::Value& count = limit.at("move-count");
    int moves = isScalar(count) ? count.asInt() : 0;
    // Both numbers come from outside; their sum must not overflow.
    long long total = static_cast<long long>(moves) + moreMoves();
    total = std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, total));
    m_limit = std::make_unique<MovesLimit>(static_cast<int>(total));
}

void LevelDataSource::reset()
{
    parseGoal(m_goalValue);
    parseLimit(m_limitValue);
}

int LevelDataSource::initialHoneyCount() const { return m_boardSource != nullptr ? m_boardSource->initialHoneyCount() : 0; }

void LevelDataSource::derivedLoadData(const data::Value&) {}

} // namespace korvane::collapse
