// One level of a booster: what it takes to charge the cannon, how strong the shot is, and which
// level follows after a shot.
#pragma once

#include "data/KVValue.h"

#include <string>

namespace korvane::glazons {

class ProtoBoosterLevel
{
public:
    explicit ProtoBoosterLevel(const data::Value& record);

    int proto_id = 0;
    // 0 when the level names no follower: the cannon then stays on this level.
    int next = 0;
    // Not read from the file; kept so the record's layout matches the other level tables.
    int reserved = -1;
    int match_count = 0;
    int power = 0;
    std::string transaction_id;
    bool auto_fire = false;
};

} // namespace korvane::glazons
