// Reading level-file numbers: only values that are integers count as integers.
#pragma once

#include "data/KVValue.h"

namespace korvane::collapse {

inline bool readInteger(const data::Value& value, int& out)
{
    switch (value.getType())
    {
    case data::Value::kInt:
    case data::Value::kByte:
        out = value.asInt();
        return true;
    default:
        return false;
    }
}

} // namespace korvane::collapse
