#include "game/GZProtoDataManager.h"

#include "data/KVJsonValueFormatter.h"
#include "platform/files/FileLookup.h"
#include "platform/system/Random.h"
#include "utility/KVLog.h"

#include <algorithm>
#include <random>
#include <vector>

namespace korvane::glazons {

using data::Value;

ProtoDataManager* ProtoDataManager::s_instance = nullptr;

namespace {

// Reads one definition file into its map. Every failure on the way leaves the records read so far
// (none, for a broken file) and a log line naming the file: the game runs on with an empty kind
// rather than stopping on a bad asset.
template <class Record>
void loadKind(const char* fileName, const char* member, std::map<int, std::shared_ptr<Record>>& into)
{
    const std::string path = platform::files::fullPathForName(fileName);
    if (path.empty())
    {
        utility::kverror("ProtoDataManager: %s not found", fileName);
        return;
    }
    const std::string text = platform::files::contentAsText(path);
    std::string notJson;
    const Value root = data::JsonValueFormatter().parseString(text, notJson);
    if (root.getType() != Value::kMap)
    {
        if (notJson == "empty")
            utility::kverror("ProtoDataManager: %s is empty", fileName);
        else if (!notJson.empty())
            utility::kverror("ProtoDataManager: %s is %s", fileName, notJson.c_str());
        else
            utility::kverror("ProtoDataManager: %s is not a JSON object", fileName);
        return;
    }
    const Value& list = root.at(member);
    if (list.getType() != Value::kVector)
    {
        utility::kverror("ProtoDataManager: %s has no \"%s\" array", fileName, member);
        return;
    }
    int skipped = 0;
    for (auto it = list.vectorConstBegin(); it != list.vectorConstEnd(); ++it)
    {
        // A non-object entry would read as a blank record under id 0 and replace a real one.
        if (it->getType() != Value::kMap)
        {
            ++skipped;
            continue;
        }
        auto record = std::make_shared<Record>(*it);
        into[record->proto_id] = record;
    }
    if (skipped == 1)
        utility::kverror("ProtoDataManager: %s: skipping an entry of \"%s\" that is not an object", fileName, member);
    else if (skipped > 1)
        utility::kverror("ProtoDataManager: %s: skipping %d entries of \"%s\" that are not objects", fileName,
                         skipped, member);
}

template <class Record>
std::shared_ptr<Record> findByIdentifier(const std::map<int, std::shared_ptr<Record>>& records,
                                         const std::string& identifier)
{
    for (const auto& entry : records)
    {
        if (entry.second->identifier == identifier)
            return entry.second;
    }
    return nullptr;
}

} // namespace

ProtoDataManager* ProtoDataManager::instance()
{
    if (s_instance == nullptr)
        s_instance = new ProtoDataManager();
    return s_instance;
}

void ProtoDataManager::resetInstance()
{
    delete s_instance;
    s_instance = nullptr;
}

ProtoDataManager::ProtoDataManager()
{
    loadKind(kPiecesFile, "pieces", pieces);
    loadKind(kBoostersFile, "boosters", boosters);
    loadKind(kClimbersFile, "climbers", climbers);
    loadKind(kGoalsFile, "goals", goals);
    loadKind(kStadiumsFile, "stadiums", stadiums);
    loadKind(kTipsFile, "tips", tips);
}

std::shared_ptr<ProtoGoal> ProtoDataManager::getProtoGoalByIdentifier(const std::string& identifier) const
{
    return findByIdentifier(goals, identifier);
}

std::shared_ptr<ProtoStadium> ProtoDataManager::getProtoStadiumByIdentifier(const std::string& identifier) const
{
    return findByIdentifier(stadiums, identifier);
}

std::shared_ptr<ProtoTip> ProtoDataManager::getRandomProtoTipForLevel(int level, bool detailedOnly) const
{
    std::vector<std::shared_ptr<ProtoTip>> candidates;
    for (const auto& entry : tips)
    {
        const ProtoTip& tip = *entry.second;
        if (tip.suitsLevel(level) && (!detailedOnly || tip.is_detailed))
            candidates.push_back(entry.second);
    }
    if (candidates.empty())
        return nullptr;

    // A fresh generator per draw, seeded with one 32-bit value of the program's random source, so
    // that tests seeding that source get repeatable tips.
    std::mt19937 generator(static_cast<std::mt19937::result_type>(platform::random::programGenerator()()));
    std::shuffle(candidates.begin(), candidates.end(), generator);
    return candidates.front();
}

} // namespace korvane::glazons
