/*
 * Indexes the worlds and levels of the master configuration, keeps the player's progress through
 * them in the data store and maintains a cache of protected level files. Configuring comes first:
 * it builds the world index, fills gaps in the stored progress and numbers the levels. Catalogue
 * queries then look up one world or walk the entries with a visitor, while progress calls read and
 * write store paths. A refresh compares stored update times with the catalogue, downloads what is
 * newer and counts answers until it can report. The index holds positions in the current
 * catalogue, so a new catalogue must be configured before it is queried.
 */
#include "level/KVLevelManager.h"

#include "collapse/DataModels/KVLevelDataSource.h"

#include "data/KVDataManager.h"
#include "data/KVJsonValueFormatter.h"
#include "economy/KVEconomy.h"
#include "level/KVLevelManagerFactory.h"
#include "native/KVNative.h"
#include "network/KVHttpClient.h"
#include "network/KVHttpRequest.h"
#include "network/KVHttpResponse.h"
#include "utility/KVAssertHandler.h"
#include "utility/KVEventDispatcher.h"
#include "utility/KVFileUtil.h"
#include "utility/KVLog.h"
#include "utility/KVSha1ContentProtector.h"
#include "utility/KVTime.h"
#include "utility/KVVersionNumber.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>

namespace korvane::level {

using data::DataManager;
using data::Value;
using utility::kvlog;

const int LevelManager::kTournamentVaultId = 100001;
const int LevelManager::kSandboxWorldId = 200000;

const std::string LevelManager::kEventKeyRefreshAllLevelDataCompleted = "kEventKeyRefreshAllLevelDataCompleted";
const std::string LevelManager::kEventKeyRefreshAllLevelDataNotRequired = "kEventKeyRefreshAllLevelDataNotRequired";
const std::string LevelManager::kEventParamDownloaded = "downloaded";
const std::string LevelManager::kEventParamFailed = "failed";

// These strings are parts of the paths under which progress is saved; after a rename, progress
// stored under the old one would no longer be found.
const std::string LevelManager::kDataKeyWorldProgress = "world_progress";
const std::string LevelManager::kDataKeyLevelProgress = "level_progress";
const std::string LevelManager::kDataKeyStatus = "status";
const std::string LevelManager::kDataKeyIsUnlocked = "is_unlocked";
const std::string LevelManager::kDataKeyStarsEarned = "stars_earned";
const std::string LevelManager::kDataKeyCollectedResources = "collected_resources";
const std::string LevelManager::kDataKeyUpdatedAt = "updated_at";
const std::string LevelManager::kLevelDataDirectory = "leveldata/";

LevelManager* LevelManager::m_instance = nullptr;
std::once_flag LevelManager::m_instanceOnce;

namespace {

bool isInt(const Value& value)
{
    return value.getType() == Value::kInt;
}

bool isMap(const Value& value)
{
    return value.getType() == Value::kMap;
}

bool isVector(const Value& value)
{
    return value.getType() == Value::kVector;
}

bool isText(const Value& value)
{
    return value.getType() == Value::kString;
}

// A level gives at most three stars.
constexpr int kMostStars = 3;

bool isWorldStatusKey(int key)
{
    return key == WorldStatus::Playable.getKey() || key == WorldStatus::Locked.getKey() ||
           key == WorldStatus::Unlocked.getKey();
}

// What is wrong with a stored world status, or nothing when it is one.
std::string worldStatusProblem(const Value& value)
{
    // Two stages, because the report differs: a value that cannot be read as an int is named by
    // its kind, while an int outside the known statuses gets its own text.
    int key = 0;
    if (!DataManager::readInt(value, key))
        return DataManager::wrongKind(value, "an int");
    return isWorldStatusKey(key) ? std::string() : "not a world status";
}

std::string unlockedProblem(const Value& value)
{
    bool unlocked = false;
    return DataManager::readBool(value, unlocked) ? std::string() : DataManager::wrongKind(value, "a bool");
}

std::string starsProblem(const Value& value)
{
    int stars = 0;
    if (!DataManager::readInt(value, stars))
        return DataManager::wrongKind(value, "an int");
    return stars >= 0 && stars <= kMostStars ? std::string() : "out of the range 0 to 3 of stars";
}

// The id that a level entry names; past the checks, numbers are read with the int conversion.
LevelId levelIdOfEntry(const Value& entry)
{
    const Value& world = entry.at("world_number");
    const Value& level = entry.at("level_number");
    KV_ASSERT(isInt(world), "Invalid worldNumber");
    KV_ASSERT(isInt(level), "Invalid levelNumber");
    // A negative number makes the id null through the LevelId constructor, so callers that build
    // store paths from the id test for that first.
    return LevelId(world.asInt(), level.asInt());
}

DataManager* store()
{
    return DataManager::getInstance();
}

} // namespace

LevelManager* LevelManager::getInstance()
{
    // Concurrent first callers wait here until the one instance exists. The factory and the
    // constructor it runs must not call getInstance themselves, as call_once would then wait on
    // itself.
    std::call_once(m_instanceOnce, [] { m_instance = LevelManagerFactory::createInstance(); });
    return m_instance;
}

LevelManager::LevelManager()
{
    // Tried here and again at the start of a refresh, because the writable path may still be
    // unknown when the manager is built.
    createLevelDataDirectory();
}

LevelManager::~LevelManager() = default;

std::string LevelManager::getProtectionSalt() const
{
    return m_protectionSalt;
}

void LevelManager::setProtectionSalt(const std::string& salt)
{
    m_protectionSalt = salt;
}

bool LevelManager::getAutoRefreshLevelData() const
{
    return m_autoRefresh;
}

void LevelManager::setAutoRefreshLevelData(bool autoRefresh)
{
    m_autoRefresh = autoRefresh;
}

// ---------------------------------------------------------------------------------------------------
// Configuration

utility::ConfigToken<LevelManager> LevelManager::configure(utility::ConfigToken<utility::FileUtil> fileToken,
                                                           utility::ConfigToken<network::HttpClient> httpToken,
                                                           utility::ConfigToken<data::DataManager> dataToken)
{
    // The tokens enforce the order of start-up: the file utilities, the HTTP client and the data
    // store must have been configured successfully before this manager.
    if (!fileToken.isValid() || !httpToken.isValid() || !dataToken.isValid())
        return utility::ConfigToken<LevelManager>::invalid();
    if (!m_source)
    {
        utility::kverror("LevelManager has no master configuration source");
        return utility::ConfigToken<LevelManager>::invalid();
    }
    // Cleared before the new listener is created, so that configuring again replaces the earlier
    // listener instead of adding to it.
    m_listeners.clear();
    auto listener = m_listeners.create(
        [this](const std::string& key, const Value& payload) { onEventMasterJsonUpdated(key, payload); });
    utility::EventDispatcher::getInstance()->addListener(listener, MasterConfigSource::kEventKeyMasterConfigReceived);
    m_source->addMasterConfigValidator(
        [this](const Value& config, std::string& error) { return verifyMasterJson(config, error); });
    // The listener and validator are registered by now, so an invalid token here is not final: a
    // master configuration that arrives later still reaches onEventMasterJsonUpdated and
    // configures the manager.
    if (m_source->didConfigureFromFilesystem() && configureFromMasterJson(getMasterJson()))
        return utility::ConfigToken<LevelManager>::valid();
    return utility::ConfigToken<LevelManager>::invalid();
}

const Value& LevelManager::getMasterJson() const
{
    return m_source ? m_source->getCurrentMasterJson() : Value::Null;
}

bool LevelManager::configureFromMasterJson(const Value&)
{
    // The argument is left unread. The catalogue comes from the source, the same one that
    // worldEntry and the walks read, so index and walks agree.
    const Value& master = getMasterJson();
    // Without a catalogue there is nothing to index, and empty progress maps must not replace the
    // player's stored progress.
    if (!isMap(master))
        return false;

    // Maps a world number to its position in the array: worlds numbered 0, 1, 5 give 0, 1, 2. The
    // map is sorted by number, which the range code uses to find the largest. If a number appears
    // twice, the later position wins.
    m_worldIndex.clear();
    const Value& worlds = master.at("worlds");
    if (isVector(worlds))
    {
        for (unsigned i = 0; i < worlds.size(); ++i)
        {
            const Value& entry = worlds.at(i);
            if (isMap(entry) && isInt(entry.at("world_number")))
                m_worldIndex[entry.at("world_number").asInt()] = static_cast<int>(i);
        }
    }

    DataManager* data = store();

    // The edits below are made on this local map and reach the store with the setValue that
    // follows the loop, so no path may return in between.
    Value worldProgress = data->popValue(kDataKeyWorldProgress, Value::Null);
    if (!isMap(worldProgress))
        worldProgress = Value(Value::kMap);
    std::vector<int> worldNumbers = getWorlds();
    if (!worldNumbers.empty())
    {
        int largest = worldNumbers.front();
        for (int world : worldNumbers)
            largest = std::max(largest, world);
        // One world past the largest gets an entry too: worlds 0 to 2 also create 3.
        // setWorldStatus writes just where a status exists, so without this the status of a world
        // about to be added could not be set.
        worldNumbers.push_back(largest + 1);
    }
    for (int world : worldNumbers)
    {
        Value& entry = worldProgress[std::to_string(world)];
        if (!isMap(entry))
            entry = Value(Value::kMap);
        Value& status = entry[kDataKeyStatus];
        // A stored status that is none is replaced by the default, as a missing one is.
        const std::string problem = status.isNull() ? std::string() : worldStatusProblem(status);
        // A missing status is normal for a new world and is filled in silently; a stored but
        // unusable one is reported before it is overwritten.
        if (!problem.empty())
            data->reportUnusableValue(getWorldProgressInfoKey(world) + "/" + kDataKeyStatus, problem);
        if (status.isNull() || !problem.empty())
            status = world == 0 ? WorldStatus::Playable.getKey() : WorldStatus::Locked.getKey();
    }
    data->setValue(kDataKeyWorldProgress, std::move(worldProgress));

    Value levelProgress = data->popValue(kDataKeyLevelProgress, Value::Null);
    if (!isMap(levelProgress))
        levelProgress = Value(Value::kMap);
    const LevelId first(0, 0);
    // Passing -1 covers the whole catalogue, worlds outside the singleplayer range included. The
    // loop adds and repairs entries but removes none, so progress of a level that has left the
    // catalogue is kept.
    for (const LevelId& id : getLevels(-1))
    {
        // A stored catalogue is not validated: an entry without two non-negative numbers names no
        // level, and its empty name must not become a member of the saved progress.
        if (id.isNull())
            continue;
        Value& entry = levelProgress[id.asString()];
        if (!isMap(entry))
            entry = Value(Value::kMap);
        // A value of the wrong kind or range is replaced by the default, as a missing one is.
        const std::string key = getLevelProgressInfoKey(id);
        const std::string unlockedIssue =
            entry.exists(kDataKeyIsUnlocked) ? unlockedProblem(entry.at(kDataKeyIsUnlocked)) : std::string();
        if (!unlockedIssue.empty())
        {
            data->reportUnusableValue(key + "/" + kDataKeyIsUnlocked, unlockedIssue);
            // Erasing the bad value lets the next test treat it like a missing one, so the default
            // is written in one place.
            entry.erase(kDataKeyIsUnlocked);
        }
        // A new player starts with 0-0 open and the other levels locked; a usable stored flag is
        // left as it is.
        if (!entry.exists(kDataKeyIsUnlocked))
            entry[kDataKeyIsUnlocked] = (id == first);
        const std::string starsIssue =
            entry.exists(kDataKeyStarsEarned) ? starsProblem(entry.at(kDataKeyStarsEarned)) : std::string();
        if (!starsIssue.empty())
        {
            data->reportUnusableValue(key + "/" + kDataKeyStarsEarned, starsIssue);
            entry.erase(kDataKeyStarsEarned);
        }
        if (!entry.exists(kDataKeyStarsEarned))
            entry[kDataKeyStarsEarned] = 0;
    }
    data->setValue(kDataKeyLevelProgress, std::move(levelProgress));

    // Comes after the index is rebuilt, because both the last world and the walk in this call
    // depend on it.
    refreshAbsoluteLevelNumbers();
    return true;
}

void LevelManager::refreshAbsoluteLevelNumbers()
{
    m_absoluteLevelNumbers.clear();
    // Worlds beyond the singleplayer range are left out of the numbering.
    int last = getLastSingleplayerWorldNumber(false);
    if (last < 0)
        return;
    // Numbering starts at 1 and runs on across worlds in catalogue order: if world 0 has 10
    // levels, the first level of world 1 is number 11.
    int counter = 1;
    visitLevelsInWorlds(
        [this, &counter](const Value& entry) {
            // emplace keeps the first number when an id occurs twice, although the counter still
            // moves on.
            m_absoluteLevelNumbers.emplace(levelIdOfEntry(entry).asString(), counter);
            ++counter;
            return true;
        },
        0, 0, last, -1);
}

bool LevelManager::verifyMasterJson(const Value& masterJson, std::string& error)
{
    // Works on the given document alone and changes no member, so a rejected configuration leaves
    // the index and the progress as they were.
    error.clear();
    if (!isMap(masterJson))
    {
        error = "MasterJson is not a map";
        return false;
    }
    const Value& worlds = masterJson.at("worlds");
    if (!isVector(worlds))
    {
        error = "MasterJson Invalid worlds";
        return false;
    }
    // Rejecting negative numbers here means that the levels of an accepted catalogue do not
    // produce null ids.
    auto isNumber = [](const Value& value) { return isInt(value) && value.asInt() >= 0; };
    auto isBool = [](const Value& value) { return value.getType() == Value::kBool; };
    for (unsigned j = 0; j < worlds.size(); ++j)
    {
        // A world or level entry that is not a map has none of the keys and fails on the first one.
        const Value& world = worlds.at(j);
        // The tests run in a fixed order and stop at the first key that fails, so one error names
        // one key even if several are wrong.
        const char* bad = nullptr;
        if (!isText(world.at("name")))
            bad = "name";
        else if (!isNumber(world.at("world_number")))
            bad = "world_number";
        else if (!isBool(world.at("is_live")))
            bad = "is_live";
        else if (!isBool(world.at("is_free")))
            bad = "is_free";
        else if (!isVector(world.at("levels")))
            bad = "levels";
        if (bad)
        {
            error = "world[" + std::to_string(j) + "] Invalid " + bad;
            return false;
        }
        const Value& levels = world.at("levels");
        for (unsigned i = 0; i < levels.size(); ++i)
        {
            const Value& level = levels.at(i);
            if (!isInt(level.at("id")))
                bad = "id";
            else if (!isText(level.at("name")))
                bad = "name";
            else if (!isNumber(level.at("world_number")))
                bad = "world_number";
            else if (!isNumber(level.at("level_number")))
                bad = "level_number";
            else if (!isText(level.at("descriptor_file_url")) || level.at("descriptor_file_url").empty())
                bad = "descriptor_file_url";
            else if (!isInt(level.at("v")))
                bad = "v";
            else if (!isText(level.at("updated_at")))
                bad = "updated_at";
            if (bad)
            {
                // Gives the positions in the arrays, not the world and level numbers: "level[2][0]
                // Invalid v" is the first level of the third world entry.
                error = "level[" + std::to_string(j) + "][" + std::to_string(i) + "] Invalid " + bad;
                return false;
            }
        }
    }
    kvlog("LevelManager successfully validated master config.");
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Walks

const Value& LevelManager::worldEntry(int world) const
{
    // An unknown world yields Value::Null rather than an error, which lets callers chain at() on
    // the result without testing it first.
    if (world < 0)
        return Value::Null;
    auto found = m_worldIndex.find(world);
    if (found == m_worldIndex.end())
        return Value::Null;
    const Value& entry = getMasterJson().at("worlds").at(static_cast<unsigned>(found->second));
    return isMap(entry) ? entry : Value::Null;
}

int LevelManager::visitWorlds(const Visitor& visitor, int fromWorld, int toWorld)
{
    // The bounds are world numbers, with -1 for an open end, but the walk itself goes by array
    // position. The result counts the entries handed to the visitor, including the one at which it
    // asked to stop.
    const Value& master = getMasterJson();
    if (!visitor || fromWorld < -1 || toWorld < -1 || !isMap(master) || !isVector(master.at("worlds")))
        return 0;
    const Value& worlds = master.at("worlds");
    // An open end means the largest world number in the index.
    if (toWorld == -1 && !m_worldIndex.empty())
        toWorld = m_worldIndex.rbegin()->first;
    auto positionOf = [this](int world) {
        auto found = m_worldIndex.find(world);
        return found == m_worldIndex.end() ? -1 : found->second;
    };
    // A number missing from the index becomes position -1. As the start it is skipped by the loop,
    // so the walk begins at the first entry; as the end it leaves nothing to visit.
    int first = positionOf(fromWorld == -1 ? 0 : fromWorld);
    int last = positionOf(toWorld);
    int count = 0;
    for (int position = first; position <= last; ++position)
    {
        if (position < 0)
            continue;
        const Value& entry = worlds.at(static_cast<unsigned>(position));
        if (!isMap(entry))
            continue;
        ++count;
        if (!visitor(entry))
            break;
    }
    return count;
}

int LevelManager::visitLevelsInWorlds(const Visitor& visitor, int fromWorld, int fromLevel, int toWorld, int toLevel)
{
    if (!visitor || fromWorld < -1 || fromLevel < -1 || toWorld < -1 || toLevel < -1)
        return 0;
    // The starting level is used as a position in the levels array, whereas the end level is
    // compared with each entry's level_number.
    unsigned start = fromLevel == -1 ? 0 : static_cast<unsigned>(fromLevel);
    int lastWorld = toWorld;
    // The number of the last world must be known here as well, since the level limit applies in
    // that world alone.
    if (lastWorld == -1 && !m_worldIndex.empty())
        lastWorld = m_worldIndex.rbegin()->first;
    int count = 0;
    bool stopped = false;
    visitWorlds(
        [&](const Value& world) {
            const Value& number = world.at("world_number");
            if (!isInt(number))
            {
                // Without a number the world cannot be placed against the end of the range, so the
                // whole walk ends here.
                stopped = true;
                return false;
            }
            const Value& levels = world.at("levels");
            if (!isVector(levels))
                return true;
            if (start >= levels.size())
                return true;
            bool lastOne = number.asInt() == lastWorld && toLevel != -1;
            for (unsigned position = start; position < levels.size(); ++position)
            {
                const Value& entry = levels.at(position);
                if (!isMap(entry))
                    continue;
                const Value& level = entry.at("level_number");
                // The end level is included: with a limit of 3 the walk stops at the first entry
                // whose number is 4 or more. This relies on levels being listed in rising order.
                if (lastOne && isInt(level) && level.asInt() > toLevel)
                {
                    stopped = true;
                    return false;
                }
                ++count;
                if (!visitor(entry))
                {
                    stopped = true;
                    return false;
                }
            }
            // The starting position is spent once a world has been walked: from world 2, level 4,
            // world 2 begins at position 4 and world 3 at 0.
            start = 0;
            return !stopped;
        },
        fromWorld, toWorld);
    return count;
}

int LevelManager::visitLevels(const Visitor& visitor, const LevelId& fromId, const LevelId& toId)
{
    // A null id supplies -1 for both numbers and so leaves its end of the range open; two null ids
    // walk the whole catalogue.
    return visitLevelsInWorlds(visitor, fromId.getWorldNumber(), fromId.getLevelNumber(), toId.getWorldNumber(),
                               toId.getLevelNumber());
}

// ---------------------------------------------------------------------------------------------------
// Catalogue queries

std::vector<int> LevelManager::getWorlds()
{
    // Read from the array and in its order, not from the index. configureFromMasterJson uses this
    // list to decide which worlds receive a status, so worlds outside the singleplayer range get
    // none there.
    std::vector<int> numbers;
    const Value& worlds = getMasterJson().at("worlds");
    if (!isVector(worlds))
        return numbers;
    for (auto entry = worlds.vectorConstBegin(); entry != worlds.vectorConstEnd(); ++entry)
    {
        if (!isMap(*entry))
            continue;
        const Value& number = entry->at("world_number");
        KV_ASSERT(isInt(number), "Invalid worldNumber");
        int world = number.asInt();
        if (world >= 0 && world < kFirstNonSingleplayerWorldId)
            numbers.push_back(world);
    }
    return numbers;
}

int LevelManager::getLastSingleplayerWorldNumber(bool onlyLive)
{
    int last = -1;
    // The index is sorted by number, so the first world past the singleplayer range ends the
    // search.
    for (const auto& world : m_worldIndex)
    {
        if (world.first < 0)
            continue;
        if (world.first >= kFirstNonSingleplayerWorldId)
            break;
        // Stops at the first world that is not live instead of skipping it: with 0, 1 and 3 live
        // and 2 not, the answer is 1.
        if (onlyLive && !isWorldLive(world.first))
            break;
        last = world.first;
    }
    return last;
}

bool LevelManager::isWorldLive(int world)
{
    return worldEntry(world).at("is_live").asBool();
}

std::string LevelManager::getWorldName(int world)
{
    const Value& name = worldEntry(world).at("name");
    return isText(name) ? name.asString() : std::string();
}

int LevelManager::getNumberOfLevelsInWorld(int world)
{
    const Value& entry = worldEntry(world);
    // -1 marks a world that is not in the catalogue; 0 is a known world without usable levels.
    if (!isMap(entry))
        return -1;
    const Value& levels = entry.at("levels");
    KV_ASSERT(isVector(levels), "Invalid levels");
    return isVector(levels) ? static_cast<int>(levels.size()) : 0;
}

std::vector<LevelId> LevelManager::getLevels(int world)
{
    // An unknown world gives an empty list, and -1 gives the levels of the whole catalogue. Ids of
    // entries with a negative number come back null, which configureFromMasterJson skips.
    std::vector<LevelId> ids;
    visitLevelsInWorlds(
        [&ids](const Value& entry) {
            ids.push_back(levelIdOfEntry(entry));
            return true;
        },
        world, -1, world, -1);
    return ids;
}

std::vector<LevelId> LevelManager::getUnlockedLevels(int world)
{
    std::vector<LevelId> ids;
    for (const LevelId& id : getLevels(world))
        if (isLevelUnlocked(id))
            ids.push_back(id);
    return ids;
}

std::vector<std::string> LevelManager::getLevelNames(int world)
{
    std::vector<std::string> names;
    visitLevelsInWorlds(
        [&names](const Value& entry) {
            // Called for its checks alone; the id is dropped.
            levelIdOfEntry(entry);
            const Value& name = entry.at("name");
            // A missing name still adds an empty string, so position i here belongs to the same
            // level as position i of getLevels for the same world.
            names.push_back(isText(name) ? name.asString() : std::string());
            return true;
        },
        world, -1, world, -1);
    return names;
}

std::vector<std::string> LevelManager::getLevelDescriptions(int world)
{
    std::vector<std::string> descriptions;
    visitLevelsInWorlds(
        [&descriptions](const Value& entry) {
            levelIdOfEntry(entry);
            const Value& description = entry.at("description");
            // verifyMasterJson does not ask for a description, so it may be absent from a valid
            // catalogue. The empty string keeps the list in step with getLevels.
            descriptions.push_back(isText(description) ? description.asString() : std::string());
            return true;
        },
        world, -1, world, -1);
    return descriptions;
}

namespace {

LevelId levelIdAtEnd(const Value& world, bool last)
{
    if (!isMap(world))
        return LevelId::Null;
    const Value& number = world.at("world_number");
    KV_ASSERT(isInt(number), "Invalid worldNumber");
    const Value& levels = world.at("levels");
    KV_ASSERT(isVector(levels), "Invalid levels");
    // A world without levels has neither a first nor a last one and gives the null id.
    if (!isVector(levels) || levels.size() == 0)
        return LevelId::Null;
    // First and last are meant by array position, not by comparing level numbers.
    const Value& entry = levels.at(last ? static_cast<unsigned>(levels.size() - 1) : 0u);
    KV_ASSERT(isMap(entry), "Invalid levelValue");
    if (!isMap(entry))
        return LevelId::Null;
    const Value& level = entry.at("level_number");
    KV_ASSERT(isInt(level), "Invalid levelNumber");
    return LevelId(number.asInt(), level.asInt());
}

} // namespace

LevelId LevelManager::getFirstLevelInWorld(int world)
{
    return levelIdAtEnd(worldEntry(world), false);
}

LevelId LevelManager::getLastLevelInWorld(int world)
{
    return levelIdAtEnd(worldEntry(world), true);
}

const Value& LevelManager::getLevelMetaData(const LevelId& id)
{
    if (id.isNull())
        return Value::Null;
    // The level number serves directly as a position, so level n has to stand at position n of its
    // world's array. getNextLevel begins its walk on the same assumption.
    const Value& entry = worldEntry(id.getWorldNumber()).at("levels").at(static_cast<unsigned>(id.getLevelNumber()));
    return isMap(entry) ? entry : Value::Null;
}

LevelId LevelManager::getNextLevel(const LevelId& id)
{
    int world = id.getWorldNumber();
    LevelId next;
    bool found = false;
    if (!id.isNull())
    {
        // The walk starts at the given level and takes the entry after the match. For the last
        // level of a world there is none, so next stays null and the following world is tried
        // below.
        visitLevelsInWorlds(
            [&](const Value& entry) {
                LevelId current = levelIdOfEntry(entry);
                if (found)
                {
                    next = current;
                    return false;
                }
                found = current == id;
                return true;
            },
            world, id.getLevelNumber(), world, -1);
    }
    if (!next.isNull())
        return next;
    // Worlds outside the singleplayer range do not lead into one another, so their last level has
    // no successor.
    if (world >= kFirstNonSingleplayerWorldId)
        return LevelId::Null;
    // A null id arrives here with world -1 and therefore gives the first level of world 0. If the
    // next world is absent or has no levels, the result is null.
    return getFirstLevelInWorld(world + 1);
}

LevelId LevelManager::getHighestUnlockedLevel()
{
    LevelId highest;
    int last = getLastSingleplayerWorldNumber(false);
    if (last < 0)
        return highest;
    visitLevelsInWorlds(
        [&](const Value& entry) {
            LevelId id = levelIdOfEntry(entry);
            // Compares ids instead of trusting catalogue order. The null id it starts from is
            // below every valid one, and a locked level in between does not end the search.
            if (id.getWorldNumber() < kFirstNonSingleplayerWorldId && id > highest && isLevelUnlocked(id))
                highest = id;
            return true;
        },
        -1, -1, last, -1);
    return highest;
}

LevelId LevelManager::getHighestCompletedLevel()
{
    // Collects unlocked levels in rising order behind a null id, which serves as the first value
    // to compare with and as the answer when a single level is unlocked.
    std::vector<LevelId> rising{LevelId::Null};
    int last = getLastSingleplayerWorldNumber(false);
    if (last < 0)
        return LevelId::Null;
    visitLevelsInWorlds(
        [&](const Value& entry) {
            LevelId id = levelIdOfEntry(entry);
            if (id.getWorldNumber() < kFirstNonSingleplayerWorldId && id > rising.back() && isLevelUnlocked(id))
                rising.push_back(id);
            return true;
        },
        -1, -1, last, -1);
    if (rising.size() <= 1)
        return LevelId::Null;
    // The highest unlocked level counts as the one still to be played, and the unlocked level
    // before it as completed. With 0-0, 0-1 and 0-2 unlocked the answer is 0-1; with just 0-0 it
    // is null. Stars are not consulted.
    rising.pop_back();
    return rising.back();
}

int LevelManager::getAbsoluteLevelNumber(const LevelId& id)
{
    // Levels outside the singleplayer worlds were never numbered and give -1.
    auto found = m_absoluteLevelNumbers.find(id.asString());
    return found == m_absoluteLevelNumbers.end() ? -1 : found->second;
}

bool LevelManager::isLevelSupported(const LevelId& id)
{
    if (id.isNull())
        return false;
    // Support is decided for the world as a whole: it must be live and its minimum version must be
    // met.
    const Value& world = worldEntry(id.getWorldNumber());
    if (!isMap(world) || !world.at("is_live").asBool())
        return false;
    const Value& minimum = world.at("minimum_app_version");
    return isAppVersionSupported(getAppVersion(), isText(minimum) ? minimum.asString() : std::string());
}

bool LevelManager::isAppVersionSupported(const std::string& appVersion, const std::string& minimumVersion)
{
    const utility::VersionNumber appNumber(appVersion);
    const utility::VersionNumber minimumNumber(minimumVersion);
    const std::vector<int>& app = appNumber.getParts();
    const std::vector<int>& minimum = minimumNumber.getParts();
    for (size_t i = 0; i < minimum.size(); ++i)
    {
        // Parts are compared from the left, and a part the app lacks counts as too low: parts 2, 1
        // do not meet a minimum of 2, 1, 0.
        if (i >= app.size() || app[i] < minimum[i])
            return false;
        // A larger part settles it whatever follows: 2, 10 meets 2, 9, 5.
        if (app[i] > minimum[i])
            return true;
    }
    // Every part of the minimum was matched, so further parts of the app version do not matter: 2,
    // 1, 5 meets 2, 1.
    return true;
}

std::string LevelManager::getAppVersion() const
{
    return native::getAppVersion();
}

// ---------------------------------------------------------------------------------------------------
// Progress

std::string LevelManager::getWorldProgressInfoKey(int world)
{
    return kDataKeyWorldProgress + "/" + std::to_string(world);
}

std::string LevelManager::getLevelProgressInfoKey(const LevelId& id)
{
    KV_ASSERT(!id.isNull(), "Invalid LevelId");
    // The slash separates steps into nested maps, so a field is reached as
    // "level_progress/3-14/stars_earned". A null id has an empty text and would name no level,
    // hence the check.
    return kDataKeyLevelProgress + "/" + id.asString();
}

WorldStatus LevelManager::getWorldStatus(int world)
{
    const std::string key = getWorldProgressInfoKey(world) + "/" + kDataKeyStatus;
    const Value& status = store()->getValue(key, Value::Null);
    // A world that was never given a status reads as locked, without a report.
    if (status.getType() == Value::kNull)
        return WorldStatus::Locked;
    KV_ASSERT(isInt(status), "status field is invalid");
    int number = 0;
    const bool readable = DataManager::readInt(status, number);
    if (!readable || !isWorldStatusKey(number))
    {
        store()->reportUnusableValue(key, worldStatusProblem(status));
        if (!readable)
            return WorldStatus::Locked;
    }
    // An int that names no status fails the status's own check and gives Locked.
    return WorldStatus::fromKey(number);
}

void LevelManager::setWorldStatus(int world, const WorldStatus& status)
{
    std::string key = getWorldProgressInfoKey(world) + "/" + kDataKeyStatus;
    // Updates an existing status but creates none, so a world that configureFromMasterJson gave no
    // entry is ignored.
    if (store()->hasValue(key))
        store()->setInt(key, status.getKey());
}

bool LevelManager::isLevelUnlocked(const LevelId& id)
{
    if (id.isNull())
        return false;
    const std::string key = getLevelProgressInfoKey(id) + "/" + kDataKeyIsUnlocked;
    const Value& unlocked = store()->getValue(key, Value::Null);
    // A missing flag means locked and is not reported; one that cannot be read as a bool is
    // reported and means locked as well.
    if (unlocked.getType() == Value::kNull)
        return false;
    KV_ASSERT(unlocked.getType() == Value::kBool, "isUnlock field is invalid");
    bool result = false;
    if (!DataManager::readBool(unlocked, result))
    {
        store()->reportUnusableValue(key, DataManager::wrongKind(unlocked, "a bool"));
        return false;
    }
    return result;
}

void LevelManager::setLevelUnlocked(const LevelId& id, bool unlocked)
{
    if (id.isNull())
        return;
    std::string key = getLevelProgressInfoKey(id) + "/" + kDataKeyIsUnlocked;
    // Ignored for a level without a stored flag, so configuration has to come before unlocking.
    if (store()->hasValue(key))
        store()->setBool(key, unlocked);
}

int LevelManager::getStarsAchieved(const LevelId& id)
{
    if (id.isNull())
        return 0;
    const std::string key = getLevelProgressInfoKey(id) + "/" + kDataKeyStarsEarned;
    const Value& stars = store()->getValue(key, Value::Null);
    if (stars.getType() == Value::kNull)
        return 0;
    KV_ASSERT(isInt(stars), "stars_earned field is invalid");
    const std::string problem = starsProblem(stars);
    // A count outside 0 to 3 is treated like an unreadable one: reported and read as 0, not
    // limited to the nearest bound.
    if (!problem.empty())
    {
        store()->reportUnusableValue(key, problem);
        return 0;
    }
    int count = 0;
    DataManager::readInt(stars, count);
    return count;
}

void LevelManager::setStarsAchieved(const LevelId& id, int stars)
{
    if (id.isNull())
        return;
    std::string key = getLevelProgressInfoKey(id) + "/" + kDataKeyStarsEarned;
    // The number is stored as given. Callers must pass 0 to 3, because getStarsAchieved reads
    // anything else back as 0.
    if (store()->hasValue(key))
        store()->setInt(key, stars);
}

economy::Price LevelManager::getCollectedResources(const LevelId& id)
{
    if (id.isNull())
        return economy::Price();
    Value resources = store()->getValue(getLevelProgressInfoKey(id) + "/" + kDataKeyCollectedResources, Value::Null);
    if (resources.getType() == Value::kNull)
        return economy::Price();
    KV_ASSERT(isVector(resources), "getCollectedResources field is invalid");
    // The economy turns the stored list into a price, so before it is initialized the result is an
    // empty price even if resources are stored.
    if (!isVector(resources) || !economy::Economy::isInitialized())
        return economy::Price();
    return economy::Economy::getInstance()->priceFromValue(resources);
}

void LevelManager::setCollectedResources(const LevelId& id, const economy::Price& price)
{
    if (id.isNull())
        return;
    // Written without testing for an existing value, unlike the flag and the stars: configuration
    // creates no default for this field, so the first write has to create it.
    store()->setValue(getLevelProgressInfoKey(id) + "/" + kDataKeyCollectedResources, economy::getValueFromPrice(price));
}

// ---------------------------------------------------------------------------------------------------
// Level files

std::string LevelManager::getLevelDataFilePath(const LevelId& id) const
{
    if (id.isNull())
        return std::string();
    // The id holds two non-negative numbers, so its text cannot leave the directory.
    return utility::FileUtil::getInstance()->getWriteablePath() + kLevelDataDirectory + id.asString() + ".json";
}

void LevelManager::createLevelDataDirectory()
{
    std::string base = utility::FileUtil::getInstance()->getWriteablePath();
    // Before the file utilities know the writable directory there is nowhere to put the cache.
    if (base.empty())
        return;
    utility::FileUtil::getInstance()->createDirectory(base + "leveldata");
}

bool LevelManager::saveLevelData(const LevelId& id, const std::vector<char>& bytes)
{
    if (id.isNull())
        return false;
    // The salt is needed to read the file back, so without one nothing is written.
    if (m_protectionSalt.empty())
    {
        utility::kverror("LevelManager has no protection salt: level data %s not written", id.asString().c_str());
        return false;
    }
    if (utility::FileUtil::getInstance()->getWriteablePath().empty())
        return false;
    // The protector changes the text in place, so it works on a copy and the caller's bytes stay
    // as received.
    std::string content(bytes.begin(), bytes.end());
    utility::Sha1ContentProtector(m_protectionSalt).lock(content);
    return utility::FileUtil::getInstance()->atomicWrite(getLevelDataFilePath(id), content);
}

Value LevelManager::getLevelData(const LevelId& id)
{
    // Returns before the stored update time is touched: without a salt or a directory the cached
    // file cannot be judged, and a good one should not be marked for another download.
    if (id.isNull() || m_protectionSalt.empty() || utility::FileUtil::getInstance()->getWriteablePath().empty())
        return Value();
    const std::string path = getLevelDataFilePath(id);
    // A cached file past the bound of a level file is not read: parsing costs many times its size.
    std::error_code failed;
    // The error code form does not throw. For a missing file the size is unknown, the open below
    // fails, and the level is handled like one that did not verify.
    const std::uintmax_t size = std::filesystem::file_size(path, failed);
    const bool tooLarge = !failed && size > collapse::LevelDataSource::kMaxLevelFileBytes;
    if (tooLarge)
        utility::kverror("Level data %s is %ju bytes, more than a level file may hold", id.asString().c_str(), size);
    std::ifstream in;
    if (!tooLarge)
        in.open(path, std::ios::binary);
    std::string text;
    if (in)
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    Value parsed;
    // The content is parsed after its protection has been checked. A skipped, unreadable or
    // rejected file leaves parsed null and falls through to the code that drops the update time.
    if (!tooLarge && in && utility::Sha1ContentProtector(m_protectionSalt).unlock(text))
        parsed = data::JsonValueFormatter().parseString(text);
    if (isMap(parsed))
        return parsed;
    // A cached file that is gone or fails its trailer (tampered, or written with another salt) is
    // fetched again at the next refresh: the refresh skips a level whose stored time is current.
    std::string updatedAtKey = getLevelProgressInfoKey(id) + "/" + kDataKeyUpdatedAt;
    if (store()->hasValue(updatedAtKey))
    {
        kvlog("Level data %s failed to verify: it is downloaded again at the next refresh", id.asString().c_str());
        store()->removeValue(updatedAtKey);
    }
    return Value();
}

void LevelManager::onEventMasterJsonUpdated(const std::string&, const Value&)
{
    kvlog("LevelManager configuring from download master json");
    // Runs even while downloads are under way. Their completions carry their own level id and
    // update time, so rebuilding the index does not disturb them.
    bool configured = configureFromMasterJson(getMasterJson());
    KV_ASSERT(configured, "Failed to configure from newly downloaded MasterJson");
    (void)configured;
    if (!m_autoRefresh)
        return;
    // A second refresh cannot start while one is running, so the wish is noted and
    // finishRefreshIfDone acts on it.
    if (m_refreshRunning)
        m_refreshAgain = true;
    else
        refreshAllLevelData(utility::CallbackFunction<void(int)>());
}

void LevelManager::requestLevelData(const std::string& url, Completion completion)
{
    auto* request = new network::HttpRequest();
    request->setMethod(network::HttpRequest::GET);
    request->setUrl(url);
    request->setCompletion(completion);
    network::HttpClient::getInstance()->send(request);
}

void LevelManager::refreshAllLevelData(utility::CallbackFunction<void(int)> callback)
{
    // A call during a running refresh does nothing, and its callback is not called.
    if (m_refreshRunning)
        return;
    createLevelDataDirectory();
    m_failed = 0;
    m_downloaded = 0;
    m_pending = 0;
    m_refreshRunning = true;

    // Configuring again makes sure that each valid level has a progress entry before the entries
    // are looked up below.
    if (!configureFromMasterJson(getMasterJson()))
    {
        m_refreshRunning = false;
        m_refreshAgain = false;
        // The callback receives -1 when there is no usable catalogue, 0 when nothing needs
        // downloading, and otherwise the number of files saved.
        callback(-1);
        return;
    }

    struct Download
    {
        LevelId id;
        std::string url;
        std::string updatedAt;
    };
    std::vector<Download> downloads;
    DataManager* data = store();
    visitLevels(
        [&](const Value& entry) {
            LevelId id = levelIdOfEntry(entry);
            KV_ASSERT(!id.isNull(), "Invalid LevelId");
            if (id.isNull())
                return true;
            std::string progressKey = getLevelProgressInfoKey(id);
            if (!data->hasValue(progressKey))
                return true;
            // A level with no stored time, either new or dropped by getLevelData, has an empty
            // text here and is downloaded whatever the catalogue says.
            const Value& stored = data->getValue(progressKey + "/" + kDataKeyUpdatedAt, Value::Null);
            std::string storedText = isText(stored) ? stored.asString() : std::string();
            std::string updatedAt = entry.at("updated_at").asString();
            // Equal times compare as 0 and count as current; a download needs a strictly later
            // time in the catalogue.
            if (!storedText.empty() && utility::Time::compareServerTimeString(storedText, updatedAt) >= 0)
                return true;
            downloads.push_back({id, entry.at("descriptor_file_url").asString(), updatedAt});
            return true;
        },
        LevelId::Null, LevelId::Null);

    m_pending = static_cast<int>(downloads.size());
    if (m_pending == 0)
    {
        // Cleared before the callback, so that the callback may itself start a refresh.
        m_refreshRunning = false;
        kvlog("refreshAllLevelData: All level data is already up to date");
        callback(0);
        utility::EventDispatcher::getInstance()->notify(kEventKeyRefreshAllLevelDataNotRequired);
        return;
    }
    // Kept before the first request is sent, because an answer that completes at once can reach
    // finishRefreshIfDone inside the loop.
    m_refreshCallback = callback;
    kvlog("refreshAllLevelData: Attempting to download %d updated level data", m_pending);
    // Sent once the counters are final, so that even an answer that completes at once is counted
    // against the whole refresh.
    for (const Download& download : downloads)
    {
        // Copied for the lambda, since the list of downloads is gone when a later answer arrives.
        // The time is the one seen when the request was made, so a catalogue that changes
        // meanwhile does not mark this file as newer than it is.
        LevelId id = download.id;
        std::string updatedAt = download.updatedAt;
        Completion completion = m_callbacks.create<void(network::HttpResponse*)>(
            [this, id, updatedAt](network::HttpResponse* response) {
                // An answer that arrives when no refresh is running is dropped and does not touch
                // the counters.
                if (!m_refreshRunning)
                    return;
                // The time is stored after the file has been saved. A failed download keeps its
                // old time and is tried again at the next refresh.
                if (handleDownload(id, response))
                    store()->setValue(getLevelProgressInfoKey(id) + "/" + kDataKeyUpdatedAt, Value(updatedAt));
                finishRefreshIfDone();
            });
        requestLevelData(download.url, completion);
    }
}

void LevelManager::onLevelDataDownloadCompleted(const LevelId& id, network::HttpResponse* response)
{
    if (!m_refreshRunning)
        return;
    if (handleDownload(id, response))
    {
        // Does the same as the completion built in refreshAllLevelData, but takes the update time
        // from the catalogue as it stands now.
        const Value& updatedAt = getLevelMetaData(id).at("updated_at");
        store()->setValue(getLevelProgressInfoKey(id) + "/" + kDataKeyUpdatedAt, updatedAt);
    }
    finishRefreshIfDone();
}

bool LevelManager::handleDownload(const LevelId& id, network::HttpResponse* response)
{
    // Each way out of this method raises exactly one of the two counters. finishRefreshIfDone
    // depends on that: an answer counted twice would end the refresh early, and one not counted
    // would leave it running.
    std::string name = id.asString();
    if (!response || !response->isSuccess())
    {
        ++m_failed;
        std::string error = response ? response->getErrorText() : std::string("no response");
        // The status code stands in when the response carries no error text, so the log line still
        // gives a reason.
        if (error.empty() && response)
            error = "status " + std::to_string(response->getStatusCode());
        kvlog("Failed to download level data %s: %s", name.c_str(), error.c_str());
        return false;
    }
    // An error page or a cut-off body can come with a success status; only a JSON object is a level
    // file, and anything else must not replace the file already cached.
    if (!isMap(data::JsonValueFormatter().parseCharVector(response->getBody())))
    {
        ++m_failed;
        kvlog("Failed to download level data %s: %s", name.c_str(), "the body is not a JSON object");
        return false;
    }
    if (!saveLevelData(id, response->getBody()))
    {
        ++m_failed;
        kvlog("Failed to flush level data to disk %s", name.c_str());
        return false;
    }
    ++m_downloaded;
    kvlog("Downloaded and flushed level data to disk %s", name.c_str());
    return true;
}

void LevelManager::finishRefreshIfDone()
{
    // Failures count as answers: of 5 requests, 3 saved and 1 failed make 4, so the refresh waits
    // for one more.
    if (m_downloaded + m_failed < m_pending)
        return;
    // The update times were set one by one as answers came in; they are flushed together, before
    // the callback and the listeners hear of the result.
    store()->flush(false);
    m_refreshRunning = false;
    int downloaded = m_downloaded;
    int failed = m_failed;
    kvlog("LevelManager: Finished downloading %d/%d updated level data", downloaded, m_pending);
    // The callback may start the next refresh, which resets the counters.
    utility::CallbackFunction<void(int)> callback = m_refreshCallback;
    // Emptied before the call, so that a refresh started by the callback can store its own
    // callback here without losing it afterwards.
    m_refreshCallback = utility::CallbackFunction<void(int)>();
    callback(downloaded);
    Value payload(Value::kMap);
    payload[kEventParamDownloaded] = downloaded;
    payload[kEventParamFailed] = failed;
    utility::EventDispatcher::getInstance()->notify(kEventKeyRefreshAllLevelDataCompleted, payload);
    // A catalogue came in during the downloads, so its levels are compared now. The flag is
    // cleared first to keep one request from repeating, and if the callback has already started a
    // refresh, this call returns at once.
    if (m_refreshAgain)
    {
        m_refreshAgain = false;
        refreshAllLevelData(utility::CallbackFunction<void(int)>());
    }
}

} // namespace korvane::level
