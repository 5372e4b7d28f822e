/*
 * Loads a climber kind and draws its starting move counters at random from the list it read.
 */
#include "game/GZProtoClimber.h"

#include "game/GZProtoFieldReader.h"
#include "platform/system/Random.h"
#include "utility/KVLog.h"

namespace korvane::glazons {

using data::Value;
using namespace proto;

ProtoClimber::ProtoClimber(const Value& record)
    : proto_id(readInt(record, "proto_id")), health(readInt(record, "health"))
{
    const Value& list = record.at("move_counter");
    if (list.getType() != Value::kVector)
        return;
    for (auto it = list.vectorConstBegin(); it != list.vectorConstEnd(); ++it)
    {
        if (!isConvertible(*it))
        {
            utility::kverror("ProtoClimber %d: skipping a move counter that is not a number", proto_id);
            continue;
        }
        // Repeated values are kept and raise their odds: with 3, 3 and 5, an even shuffle gives 3
        // two times in three.
        move_counter.push_back(it->asInt());
    }
}

int ProtoClimber::getMoveCounter()
{
    // The placing code takes the value without looking, so an empty list must still answer a number.
    if (move_counter.empty())
        return 0;
    // Shuffles the stored list itself, which is why the method cannot be const.
    platform::random::shuffle(move_counter.begin(), move_counter.end());
    return move_counter.front();
}

} // namespace korvane::glazons
