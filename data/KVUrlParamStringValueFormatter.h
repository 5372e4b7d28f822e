// The extra query parameters of a server request: a map written as percent-encoded key=value& pairs.
// This form is written only; reading it always gives null.
#pragma once

#include "data/KVValueFormatter.h"

#include <string>
#include <vector>

namespace korvane::data {

class UrlParamStringValueFormatter : public ValueFormatter
{
public:
    Value parseString(const std::string& text) const override;
    // "key=value&" per member; the empty text for an empty map or (after the check) a non-map.
    std::string serializeToString(const Value& value) const override;

    Value parseCharVector(const std::vector<char>& bytes) const;
    Value parseCharVector(const std::vector<unsigned char>& bytes) const;
};

} // namespace korvane::data
