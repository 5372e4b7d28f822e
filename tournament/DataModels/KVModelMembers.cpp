/*
 * Copies chosen members between Value maps and reads scalars from them; the readers taking a key
 * fetch the member and pass it to the single-value readers, which turn lists and maps into
 * defaults.
 */
#include "tournament/DataModels/KVModelMembers.h"

namespace korvane::tournament::members
{

using data::Value;

void copyKeys(Value& into, const Value& message, std::initializer_list<const char*> keys)
{
    // An existing map keeps its other keys; anything else is discarded for an empty map.
    if (into.getType() != Value::kMap)
        into = Value(Value::kMap);
    for (const char* key : keys)
        into[key] = message.at(key);
}

bool isScalar(const Value& value)
{
    // Null counts as scalar, so its conversion is left to Value.
    return value.getType() != Value::kVector && value.getType() != Value::kMap;
}

int readInt(const Value& value)
{
    return isScalar(value) ? value.asInt() : 0;
}

bool readBool(const Value& value)
{
    return isScalar(value) ? value.asBool() : false;
}

std::string readString(const Value& value)
{
    return isScalar(value) ? value.asString() : std::string();
}

int readInt(const Value& map, const std::string& key)
{
    return readInt(map.at(key));
}

bool readBool(const Value& map, const std::string& key)
{
    return readBool(map.at(key));
}

std::string readString(const Value& map, const std::string& key)
{
    return readString(map.at(key));
}

} // namespace korvane::tournament::members
