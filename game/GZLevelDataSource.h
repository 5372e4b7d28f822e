// The game's level file: the engine's level plus the ids of the booster bar's cannons.
#pragma once

#include "collapse/DataModels/KVLevelDataSource.h"

#include <vector>

namespace korvane::glazons {

class LevelDataSource : public collapse::LevelDataSource
{
public:
    LevelDataSource(std::string text, bool isFilePath);
    explicit LevelDataSource(const data::Value& descriptor);

    // "boosterbar1" then "boosterbar2", each when present, beside "level" and "board".
    static std::vector<int> boosterIdsFromLevelDescriptor(const data::Value& descriptor);

    const std::vector<int>& getBoosterIds() const { return m_boosterIds; }

private:
    std::vector<int> m_boosterIds;
};

} // namespace korvane::glazons
