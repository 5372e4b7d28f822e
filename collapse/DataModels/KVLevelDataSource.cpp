/*
 * Turns a level's JSON, from a file, a text or an already parsed value, into the goal, board
 * source and moves limit that a level is played with. The constructors hand the root to
 * loadData(), which reads the plain numbers first, checks and builds the goal, then builds the
 * board source from both, and last the limit. Problems that make a level unfit are recorded in
 * m_loadError while loading carries on, and unlessRefused() later turns such a source into null.
 * The goal and limit descriptions are kept so that reset() can build both again without the root.
 */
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
#include <cmath>
#include <cstdio>
#include <fstream>
#include <vector>

namespace korvane::collapse {

namespace {

// Real levels use a handful of colours; the game lists every allowed colour, so a type count from a
// damaged file must not make that list (or a loop up to it) unbounded.
constexpr int kMaxTypeCount = 1024;

// A function-local static is constructed on first use, so a provider can be set even while other
// static objects are still being initialised.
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

// Strings and booleans count as scalars too and are left to the value's own conversion; null,
// arrays and objects make the caller fall back to its default.
bool isScalar(const data::Value& value)
{
    data::Value::Type type = value.getType();
    return type != data::Value::kNull && type != data::Value::kVector && type != data::Value::kMap;
}

// A goal number as the level is played: a number within the int range. Texts, booleans, null and
// numbers outside the range read as null (false).
bool readGoalNumber(const data::Value& value, long long& out)
{
    switch (value.getType())
    {
    case data::Value::kByte:
    case data::Value::kInt:
        out = value.asInt();
        return true;
    case data::Value::kFloat:
    case data::Value::kDouble:
    {
        const double number = value.asDouble();
        // The range is tested before the cast because converting a double that does not fit is
        // undefined, and NaN needs isfinite() since it passes both comparisons. The cast drops the
        // fraction: 2.9 reads as 2, and -0.5 as 0, which checkGoalNumber() then accepts.
        if (!std::isfinite(number) || number < static_cast<double>(INT_MIN) || number > static_cast<double>(INT_MAX))
            return false;
        out = static_cast<long long>(number);
        return true;
    }
    default:
        return false;
    }
}

std::string shortText(const data::Value& value)
{
    switch (value.getType())
    {
    case data::Value::kNull: return "null";
    case data::Value::kBool: return value.asBool() ? "true" : "false";
    case data::Value::kString:
    {
        const std::string text = value.asString();
        // Long texts are cut to 29 characters plus three dots, so what is quoted stays within 32.
        return "\"" + (text.size() > 32 ? text.substr(0, 29) + "..." : text) + "\"";
    }
    case data::Value::kVector: return "an array";
    case data::Value::kMap: return "an object";
    default:
    {
        char number[32];
        // 17 significant digits tell any two doubles apart, and the longest such output, about 24
        // characters, fits the buffer.
        std::snprintf(number, sizeof number, "%.17g", value.asDouble());
        return number;
    }
    }
}

// Empty when the number may stand; else why not, naming the member.
std::string checkGoalNumber(const data::Value& value, const std::string& member)
{
    long long number = 0;
    if (readGoalNumber(value, number) && number >= 0)
        return std::string();
    return "goal member " + member + " is " + shortText(value) + ", not a number from 0 to " +
           std::to_string(INT_MAX);
}

// The type may be one string or an array of them; array entries that are not strings are skipped,
// and any other form gives an empty list.
std::vector<std::string> goalTypes(const data::Value& goal)
{
    std::vector<std::string> types;
    const data::Value& type = goal.at("type");
    if (type.getType() == data::Value::kString)
        types.push_back(type.asString());
    else if (type.getType() == data::Value::kVector)
    {
        for (auto it = type.vectorBegin(); it != type.vectorEnd(); ++it)
        {
            if (it->getType() == data::Value::kString)
                types.push_back(it->asString());
        }
    }
    return types;
}

// A threshold or amount that is null or negative once read has no meaning a player could reach: a
// threshold above the int range read as its largest value, or a negative amount counted as done.
// Only the members the goal's kinds read are looked at; a missing member still reads as 0.
std::string checkGoal(const data::Value& goal)
{
    if (goal.getType() != data::Value::kMap)
        return std::string();
    const data::Value& thresholds = goal.at("star-thresholds");
    if (thresholds.getType() == data::Value::kVector)
    {
        size_t index = 0;
        for (auto it = thresholds.vectorBegin(); it != thresholds.vectorEnd(); ++it, ++index)
        {
            // The first bad entry ends the check. Thresholds [1000, -5] give: goal member
            // "star-thresholds" entry 1 is -5, not a number from 0 to 2147483647.
            std::string error = checkGoalNumber(*it, "\"star-thresholds\" entry " + std::to_string(index));
            if (!error.empty())
                return error;
        }
    }
    for (const std::string& type : goalTypes(goal))
    {
        // Other kinds have no amounts map, and null skips the check for them. A goal listing
        // several kinds has the members of each one checked.
        const char* amounts = type == "piece-collection"     ? "collection-amounts"
                              : type == "powerup-collection" ? "powerup-collection-amounts"
                                                             : nullptr;
        if (amounts != nullptr && goal.at(amounts).getType() == data::Value::kMap)
        {
            const data::Value& map = goal.at(amounts);
            for (auto it = map.mapBegin(); it != map.mapEnd(); ++it)
            {
                std::string error = checkGoalNumber(it->second, "\"" + std::string(amounts) + "\" entry \"" +
                                                                    it->first + "\"");
                if (!error.empty())
                    return error;
            }
        }
        if (type == "pollen")
        {
            for (const char* member : {"pollen-to-win", "pollen-on-board"})
            {
                // Asking exists() first keeps an absent member, which is allowed, apart from one
                // that is present with an unusable value.
                if (!goal.exists(member))
                    continue;
                std::string error = checkGoalNumber(goal.at(member), "\"" + std::string(member) + "\"");
                if (!error.empty())
                    return error;
            }
        }
    }
    return std::string();
}

} // namespace

data::Value LevelDataSource::readLevelFile(const std::string& path, std::string* error)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives a default value and leaves error untouched, so by itself
    // it does not count as a refusal.
    if (path.empty() || !in)
        return data::Value();
    std::string text;
    char buffer[64 * 1024];
    // Reading stops once the text passes the limit, so an oversized file costs at most one buffer
    // more than kMaxLevelFileBytes in memory. A file of exactly the limit is still accepted. The
    // last, short read fails the stream, but gcount() still tells how many bytes it brought.
    while (in && text.size() <= kMaxLevelFileBytes)
    {
        in.read(buffer, sizeof buffer);
        text.append(buffer, static_cast<size_t>(in.gcount()));
    }
    if (text.size() > kMaxLevelFileBytes)
    {
        utility::kverror("LevelDataSource: level file %s is larger than %zu bytes; refused unparsed", path.c_str(),
                         kMaxLevelFileBytes);
        if (error != nullptr)
            *error = "level file " + path + " is larger than " + std::to_string(kMaxLevelFileBytes) + " bytes";
        return data::Value();
    }
    return data::JsonValueFormatter().parseString(text);
}

// Takes over a source made with new: it comes back unchanged when it loaded without error,
// otherwise it is deleted here and the caller must not touch it again.
LevelDataSource* LevelDataSource::unlessRefused(LevelDataSource* source)
{
    if (source == nullptr || source->getLoadError().empty())
        return source;
    utility::kverror("LevelDataSource: level refused: %s", source->getLoadError().c_str());
    delete source;
    return nullptr;
}

// An empty function removes the provider, and moreMoves() goes back to the configuration value.
void LevelDataSource::setMoreMovesProvider(std::function<int()> provider) { moreMovesProvider() = std::move(provider); }

int LevelDataSource::moreMoves()
{
    if (moreMovesProvider())
        return moreMovesProvider()();
    return network::GameConfiguration::getInt("more_moves");
}

LevelDataSource::LevelDataSource(std::string text, bool isFilePath) : m_gameDefinition(installedDefinition())
{
    if (isFilePath)
        m_root = readLevelFile(text, &m_loadError);
    else if (text.size() > kMaxLevelFileBytes)
        m_loadError = "level text of " + std::to_string(text.size()) + " bytes is larger than " +
                      std::to_string(kMaxLevelFileBytes) + " bytes";
    else
        m_root = data::JsonValueFormatter().parseString(text);
    // Runs even when the text was refused, with m_root still at its default, so that the goal and
    // board source exist in either case.
    loadData(m_root);
    derivedLoadData(m_root);
}

LevelDataSource::LevelDataSource(const data::Value& root) : m_gameDefinition(installedDefinition())
{
    loadData(root);
    derivedLoadData(root);
}

LevelDataSource::~LevelDataSource() = default;

// The order matters: the board source is constructed from the type count, bonus value and goal, so
// all three must be set before parseBoard().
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
    // The first error stands: a size refusal recorded by the constructor is not replaced by a goal
    // error.
    if (m_loadError.empty())
        m_loadError = checkGoal(m_goalValue);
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
        // Only a single string can be passed on as the type; an array of types gives an empty name
        // here.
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
    // Returns without touching m_limit, so a level of another limit type, or with none, has no
    // limit object.
    if (type.getType() != data::Value::kString || type.asString() != "moves")
        return;
    const data::Value& count = limit.at("move-count");
    // A negative count is no moves at all.
    const int moves = std::max(0, isScalar(count) ? count.asInt() : 0);
    // Both numbers come from outside; their sum must not overflow.
    long long total = static_cast<long long>(moves) + moreMoves();
    total = std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, total));
    m_limit = std::make_unique<MovesLimit>(static_cast<int>(total));
}

// Progress is held in the goal and limit objects, so new ones start the level over. Fetch both
// again after this call instead of using earlier pointers. moreMoves() is asked again as well, so
// a changed value takes effect here.
void LevelDataSource::reset()
{
    parseGoal(m_goalValue);
    parseLimit(m_limitValue);
}

int LevelDataSource::initialHoneyCount() const { return m_boardSource != nullptr ? m_boardSource->initialHoneyCount() : 0; }

// Hook for further level data, called after loadData(), when goal, board source and limit have
// been set up; the base has nothing to add.
void LevelDataSource::derivedLoadData(const data::Value&) {}

} // namespace korvane::collapse
