// The booster definitions of tests/fixtures/game/Boosters, and a level model whose bar a test sets.
#pragma once

#include "collapse/Boosters/KVBoosterBarDataModel.h"
#include "collapse/DataModels/KVLevelDataModel.h"
#include "game/GZProtoDataManager.h"
#include "platform/files/FileLookup.h"

#include <memory>
#include <string>

namespace korvane::test {

// Loads the definitions before anything else reads them: they are read once per program.
inline glazons::ProtoDataManager* useBoosterDefinitions()
{
    platform::files::setSearchRoots({std::string(KV_TEST_SOURCE_DIR) + "/tests/fixtures/game/Boosters"});
    return glazons::ProtoDataManager::instance();
}

inline glazons::ProtoBooster* boosterDefinition(int id)
{
    auto& boosters = useBoosterDefinitions()->boosters;
    auto found = boosters.find(id);
    return found != boosters.end() ? found->second.get() : nullptr;
}

class LevelWithBar : public collapse::LevelDataModel
{
public:
    LevelWithBar() : LevelDataModel(nullptr) {}
    void setBar(std::shared_ptr<collapse::BoosterBarDataModel> bar) { m_boosterBar = std::move(bar); }
};

} // namespace korvane::test
