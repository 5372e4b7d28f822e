// Field conversions shared by the definition records. A definition file is app data, but a broken
// one must still load: a value of the wrong shape (an array or object where a scalar belongs) reads
// as the key's default instead of tripping the value's conversion check.
#pragma once

#include "data/KVValue.h"

#include <string>

namespace korvane::glazons::proto {

int readInt(const data::Value& record, const char* key);
float readFloat(const data::Value& record, const char* key);
bool readBool(const data::Value& record, const char* key);
std::string readText(const data::Value& record, const char* key);

// True for null and every scalar kind: the values the conversions accept.
bool isConvertible(const data::Value& value);

} // namespace korvane::glazons::proto
