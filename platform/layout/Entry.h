// One entry of a layout file: the reader that builds it, its name, its properties and its
// children. Entries are views into the parsed file and live as long as the loader's document
// (that is, during one load).
#pragma once

#include "platform/stage/Geometry.h"

#include <rapidjson/document.h>

#include <string>
#include <vector>

namespace layout {

class Entry
{
public:
    explicit Entry(const rapidjson::Value& json) : json_(json), properties_(findProperties(json)) {}

    // The reader's registered name ("NodeReader" when the entry names none).
    std::string reader() const;
    std::string name() const;
    // Whether the entry is an object at all (anything else builds nothing).
    bool isValid() const { return json_.IsObject(); }

    // Properties, read from the entry's "properties" object. Each answers the fallback (or false)
    // when the property is absent or of another type.
    bool has(const char* key) const;
    float number(const char* key, float fallback) const;
    int integer(const char* key, int fallback) const;
    bool flag(const char* key, bool fallback) const;
    std::string text(const char* key, const std::string& fallback = {}) const;
    // [x, y]
    bool vector2(const char* key, stage::Vector2& out) const;
    // [width, height]
    bool size(const char* key, stage::Size& out) const;
    // [r, g, b] or [r, g, b, a], 0..255 each (clamped).
    bool rgb(const char* key, stage::Rgb& out) const;
    bool rgba(const char* key, stage::Rgba& out) const;

    // The child entries in file order (entries that are not objects are left out).
    std::vector<Entry> children() const;
    const rapidjson::Value& json() const { return json_; }

private:
    static const rapidjson::Value* findProperties(const rapidjson::Value& json);
    const rapidjson::Value* property(const char* key) const;
    const rapidjson::Value& json_;
    // The "properties" object, found once: a reader asks for a dozen properties or more, most of
    // them absent.
    const rapidjson::Value* properties_;
};

} // namespace layout
