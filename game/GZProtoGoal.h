// One level goal type: its display name, the type text the level files use, and its character
// animation.
#pragma once

#include "data/KVValue.h"

#include <string>

namespace korvane::glazons {

class ProtoGoal
{
public:
    explicit ProtoGoal(const data::Value& record);

    int proto_id = 0;
    std::string name;
    std::string identifier;
    std::string glazonSpineType;
    std::string glazonSpineJson;
    std::string glazonSpineAtlas;
    // Whole points: the file's value loses its fraction.
    float glazonSpineOffsetX = 0.0f;
    float glazonSpineOffsetY = 0.0f;
    // 1.0 when the key is absent; a key present with null reads 0.0.
    float glazonSpineScale = 1.0f;
};

} // namespace korvane::glazons
