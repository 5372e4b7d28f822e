// The game's bears cover the cells below and to the left of their own cell.
#pragma once

#include "collapse/Utility/KVCellUtility.h"

namespace korvane::glazons {

class CellUtility : public collapse::CellUtility
{
public:
    std::vector<collapse::Point> getBearAdjacents(std::vector<collapse::Point> offsets) override;
    std::vector<collapse::Point> getBearNeighborAdjacents(std::vector<collapse::Point> offsets) override;
};

} // namespace korvane::glazons
