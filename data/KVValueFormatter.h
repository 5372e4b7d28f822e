// The family of text forms of a Value: text in, Value out, and back.
#pragma once

#include "data/KVValue.h"

#include <string>

namespace korvane::data {

// Formatters are small stateless objects made where they are needed and never deleted through this
// base, so the destructor is protected and not virtual.
class ValueFormatter
{
public:
    virtual Value parseString(const std::string& text) const = 0;
    virtual std::string serializeToString(const Value& value) const = 0;

    // The whole content of the file as bytes; the empty text when the path is empty or the file
    // cannot be read.
    std::string getFileContentsAsString(const std::string& path) const;
    // A missing or unreadable file reads like an empty one.
    Value parseFile(const std::string& path) const;

protected:
    ValueFormatter() = default;
    ValueFormatter(const ValueFormatter&) = default;
    ValueFormatter& operator=(const ValueFormatter&) = default;
    ~ValueFormatter() = default;
};

} // namespace korvane::data
