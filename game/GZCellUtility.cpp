/*
 * Both methods filter offsets by the signs of their coordinates and keep their order. The two
 * tests mirror each other: (0, 0) passes both, while (-1, 1) passes neither.
 */
#include "game/GZCellUtility.h"

namespace korvane::glazons {

std::vector<collapse::Point> CellUtility::getBearAdjacents(std::vector<collapse::Point> offsets)
{
    std::vector<collapse::Point> kept;
    for (const collapse::Point& offset : offsets)
    {
        if (offset.x <= 0 && offset.y <= 0)
            kept.push_back(offset);
    }
    return kept;
}

std::vector<collapse::Point> CellUtility::getBearNeighborAdjacents(std::vector<collapse::Point> offsets)
{
    std::vector<collapse::Point> kept;
    for (const collapse::Point& offset : offsets)
    {
        if (offset.x >= 0 && offset.y >= 0)
            kept.push_back(offset);
    }
    return kept;
}

} // namespace korvane::glazons
