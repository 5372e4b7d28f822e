/*
 * Turns one member of a definition record into an int, float, bool or string for the record
 * constructors. Each reader looks the member up and asks isConvertible before it converts, so a
 * container never reaches a conversion.
 */
#include "game/GZProtoFieldReader.h"

namespace korvane::glazons::proto {

using data::Value;

bool isConvertible(const Value& value)
{
    // Only the two containers are ruled out, so a further value type would count as convertible
    // unless it is named here.
    return value.getType() != Value::kVector && value.getType() != Value::kMap;
}

int readInt(const Value& record, const char* key)
{
    const Value& value = record.at(key);
    return isConvertible(value) ? value.asInt() : 0;
}

float readFloat(const Value& record, const char* key)
{
    const Value& value = record.at(key);
    return isConvertible(value) ? value.asFloat() : 0.0f;
}

bool readBool(const Value& record, const char* key)
{
    const Value& value = record.at(key);
    return isConvertible(value) ? value.asBool() : false;
}

std::string readText(const Value& record, const char* key)
{
    const Value& value = record.at(key);
    return isConvertible(value) ? value.asString() : std::string();
}

} // namespace korvane::glazons::proto
