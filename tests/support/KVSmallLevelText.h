// The text of a small, well-formed level file for tests that feed the engine level files: a 4x4
// board of plain cells, a score goal and five moves.
#pragma once

#include <string>

namespace korvane::test {

// levelMembers is appended inside "level" after its goal and limit, so it starts with a comma:
// smallScoreLevelText(R"(,"type-count":4)").
inline std::string smallScoreLevelText(const std::string& levelMembers)
{
    std::string cells;
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 4; ++y)
            cells += std::string(cells.empty() ? "" : ",") + "\"" + std::to_string(x) + "," +
                     std::to_string(y) + "\":{}";
    return R"({"board":{"board-cells":{)" + cells + R"(}},"level":{"goal":{"type":"just-score",)" +
           R"("star-thresholds":[100,200,300]},"limit":{"type":"moves","move-count":5})" + levelMembers +
           "}}";
}

} // namespace korvane::test
