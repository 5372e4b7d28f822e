// One cannon of the booster bar: its kind, the piece type that charges it, its skins and its chain
// of levels.
#pragma once

#include "data/KVValue.h"
#include "game/GZProtoBoosterLevel.h"

#include <map>
#include <memory>
#include <string>

namespace korvane::glazons {

class ProtoBooster
{
public:
    explicit ProtoBooster(const data::Value& record);

    // The level record of that level number; null when the booster has no such level. The lookup
    // never adds an entry.
    ProtoBoosterLevel* getBoosterLevel(int level) const;

    int proto_id = 0;
    // By level number; a later level object with the same number replaced the earlier one.
    std::map<int, std::shared_ptr<ProtoBoosterLevel>> levels;
    std::string name;
    // 1 to 11: selects the cannon's behaviour.
    int type = 0;
    int piece = 0;
    std::string skin;
    std::string dipsterSkin;
};

} // namespace korvane::glazons
