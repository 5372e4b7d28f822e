// One kind of climber: its hit points and the moves values a climber of the kind may start with.
#pragma once

#include "data/KVValue.h"

#include <vector>

namespace korvane::glazons {

class ProtoClimber
{
public:
    explicit ProtoClimber(const data::Value& record);

    // A random element of move_counter, drawn by shuffling the list in place over the engine-wide
    // shuffle (so the list's order changes with every call); 0 for an empty list.
    int getMoveCounter();

    int proto_id = 0;
    int health = 0;
    std::vector<int> move_counter;
};

} // namespace korvane::glazons
