// JSON text to Value and back. Reading never fails loudly: every failure, a document nested deeper
// than kMaxDepth included, gives a null Value. Writing is compact.
#pragma once

#include "data/KVValueFormatter.h"

#include <string>
#include <vector>

namespace korvane::data {

class JsonValueFormatter : public ValueFormatter
{
public:
    // Deepest nesting of arrays and objects that is read or written; real data stays under 10.
    // A deeper document reads as null, and a deeper value writes as the empty text.
    static constexpr unsigned kMaxDepth = 512;

    Value parseString(const std::string& text) const override;
    // The same reading, with why a text that is no JSON document reads as null, for a line that names
    // the cause: "empty" (nothing but blanks), "not JSON: <what the reader found> at byte N", or
    // "not JSON: nested deeper than 512 levels at byte N". Cleared for a document, the text null too.
    Value parseString(const std::string& text, std::string& error) const;
    std::string serializeToString(const Value& value) const override;

    // Server answers arrive as byte vectors.
    Value parseCharVector(const std::vector<char>& bytes) const;
    Value parseCharVector(const std::vector<unsigned char>& bytes) const;
};

} // namespace korvane::data
