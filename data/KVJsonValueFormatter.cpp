#include "data/KVJsonValueFormatter.h"

namespace korvane::data {

Value JsonValueFormatter::parseString(const std::string&) const
{
    return Value();
}

std::string JsonValueFormatter::serializeToString(const Value&) const
{
    return std::string();
}

Value JsonValueFormatter::parseCharVector(const std::vector<char>& bytes) const
{
    return parseString(std::string(bytes.begin(), bytes.end()));
}

Value JsonValueFormatter::parseCharVector(const std::vector<unsigned char>& bytes) const
{
    return parseString(std::string(bytes.begin(), bytes.end()));
}

} // namespace korvane::data
