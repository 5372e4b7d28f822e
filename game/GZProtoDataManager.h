// The game's static definitions: pieces, boosters, climbers, goals, tournament stadiums and
// loading-screen tips, read once from the asset folder ProtoData and kept by id. Records are never
// changed after loading, so readers may keep plain pointers to them for the rest of the run.
#pragma once

#include "game/GZProtoBooster.h"
#include "game/GZProtoBoosterLevel.h"
#include "game/GZProtoClimber.h"
#include "game/GZProtoGoal.h"
#include "game/GZProtoPiece.h"
#include "game/GZProtoStadium.h"
#include "game/GZProtoTip.h"

#include <map>
#include <memory>
#include <string>

namespace korvane::glazons {

class ProtoDataManager
{
public:
    static constexpr const char* kPiecesFile = "ProtoData/pieces.json";
    static constexpr const char* kBoostersFile = "ProtoData/boosters.json";
    static constexpr const char* kClimbersFile = "ProtoData/climbers.json";
    static constexpr const char* kGoalsFile = "ProtoData/goals.json";
    static constexpr const char* kStadiumsFile = "ProtoData/stadiums.json";
    static constexpr const char* kTipsFile = "ProtoData/tips.json";

    // The one manager, loaded on the first call (main thread only) and never destroyed.
    static ProtoDataManager* instance();
    // Drops the loaded manager: the next instance() reads the files again. For a test program's reset
    // between tests; nothing may hold a record of the old one.
    static void resetInstance();

    // Loads all six files through the asset lookup. A file that is missing, is not JSON or lacks
    // its array leaves that kind empty and says so in the log. Public so that a test can load its
    // own fixture folder without touching the shared instance.
    ProtoDataManager();

    // The first goal, in ascending id, whose identifier equals the text exactly; null when none.
    std::shared_ptr<ProtoGoal> getProtoGoalByIdentifier(const std::string& identifier) const;
    // The same over the stadiums.
    std::shared_ptr<ProtoStadium> getProtoStadiumByIdentifier(const std::string& identifier) const;
    // A tip drawn uniformly among those that suit the level (every tip for a negative level),
    // detailed ones only when asked; null when none suits.
    std::shared_ptr<ProtoTip> getRandomProtoTipForLevel(int level, bool detailedOnly) const;

    // By "proto_id"; when a file repeats an id, the later record replaced the earlier one.
    std::map<int, std::shared_ptr<ProtoPiece>> pieces;
    std::map<int, std::shared_ptr<ProtoBooster>> boosters;
    std::map<int, std::shared_ptr<ProtoClimber>> climbers;
    std::map<int, std::shared_ptr<ProtoGoal>> goals;
    std::map<int, std::shared_ptr<ProtoStadium>> stadiums;
    std::map<int, std::shared_ptr<ProtoTip>> tips;

private:
    static ProtoDataManager* s_instance;
};

} // namespace korvane::glazons
