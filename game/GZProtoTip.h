// One loading-screen tip and the range of absolute level numbers it suits.
#pragma once

#include "data/KVValue.h"

#include <string>

namespace korvane::glazons {

class ProtoTip
{
public:
    explicit ProtoTip(const data::Value& record);

    // Whether the tip may be shown before the level of that absolute number; a negative number
    // accepts every tip.
    bool suitsLevel(int level) const;

    int proto_id = 0;
    std::string text;
    std::string tip_img;
    std::string character_img;
    bool is_detailed = false;
    // 0 means no lower bound.
    int level_min = 0;
    // 0 means no upper bound.
    int level_max = 0;
};

} // namespace korvane::glazons
