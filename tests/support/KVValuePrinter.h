// Lets GoogleTest print a Value in failure messages.
#pragma once

#include "data/KVValue.h"

#include <ostream>

namespace korvane::data {

inline void PrintTo(const Value& value, std::ostream* out)
{
    *out << "Value(kind " << static_cast<int>(value.getType()) << "):" << value.getDescription();
}

} // namespace korvane::data
