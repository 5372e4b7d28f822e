// One tournament stadium: its name in the tournament data and the images of its map.
#pragma once

#include "data/KVValue.h"

#include <string>

namespace korvane::glazons {

class ProtoStadium
{
public:
    explicit ProtoStadium(const data::Value& record);

    int proto_id = 0;
    std::string identifier;
    std::string path;
    std::string available;
    std::string unavailable;
    std::string selected;
    std::string stadium;
    std::string background;
};

} // namespace korvane::glazons
