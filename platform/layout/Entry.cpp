/*
 * Reads typed values out of one JSON object and answers a fallback, false or a default for what
 * does not fit, so that readers can ask for a key without checking the file first. The keyed
 * getters go through property(), which searches the "properties" object found at construction;
 * reader(), name() and children() look at the entry itself. Pairs and sizes are taken whole or not
 * at all, while a colour is judged channel by channel.
 */
#include "platform/layout/Entry.h"

#include <algorithm>
#include <cmath>

namespace layout {

namespace {

// Rounds, then clamps: 127.6 gives 128, 300 gives 255 and -5 gives 0. Something that is not a
// number counts as 0 and does not fail the whole colour.
uint8_t channel(const rapidjson::Value& v)
{
    if (!v.IsNumber())
        return 0;
    double d = v.GetDouble();
    if (!std::isfinite(d))
        return 0;
    return static_cast<uint8_t>(std::clamp(std::lround(d), 0L, 255L));
}

// The outputs are written only after both numbers have passed, so a failed call leaves the
// caller's values as they were.
bool finitePair(const rapidjson::Value* v, float& a, float& b)
{
    if (v == nullptr || !v->IsArray() || v->Size() != 2 || !(*v)[0].IsNumber() || !(*v)[1].IsNumber())
        return false;
    double x = (*v)[0].GetDouble();
    double y = (*v)[1].GetDouble();
    if (!std::isfinite(x) || !std::isfinite(y))
        return false;
    a = static_cast<float>(x);
    b = static_cast<float>(y);
    return true;
}

} // namespace

std::string Entry::reader() const
{
    if (json_.IsObject())
    {
        auto it = json_.FindMember("reader");
        if (it != json_.MemberEnd() && it->value.IsString() && it->value.GetStringLength() > 0)
            return it->value.GetString();
    }
    return "NodeReader";
}

std::string Entry::name() const
{
    if (json_.IsObject())
    {
        auto it = json_.FindMember("name");
        // The length is passed on because a JSON string may contain a NUL character, at which a
        // plain C string would end.
        if (it != json_.MemberEnd() && it->value.IsString())
            return std::string(it->value.GetString(), it->value.GetStringLength());
    }
    return {};
}

// Static because it runs while the entry is still being constructed. The pointer it returns leads
// into the parsed document and copies nothing.
const rapidjson::Value* Entry::findProperties(const rapidjson::Value& json)
{
    if (!json.IsObject())
        return nullptr;
    auto props = json.FindMember("properties");
    // An empty object is treated like a missing one, so property() can answer from the null
    // pointer without a search.
    if (props == json.MemberEnd() || !props->value.IsObject() || props->value.MemberCount() == 0)
        return nullptr;
    return &props->value;
}

const rapidjson::Value* Entry::property(const char* key) const
{
    if (properties_ == nullptr)
        return nullptr;
    auto it = properties_->FindMember(key);
    return it == properties_->MemberEnd() ? nullptr : &it->value;
}

bool Entry::has(const char* key) const
{
    // A property that is present with a JSON null still counts as there, although the typed
    // getters answer their fallback for it.
    return property(key) != nullptr;
}

float Entry::number(const char* key, float fallback) const
{
    const rapidjson::Value* v = property(key);
    if (v == nullptr || !v->IsNumber() || !std::isfinite(v->GetDouble()))
        return fallback;
    return static_cast<float>(v->GetDouble());
}

int Entry::integer(const char* key, int fallback) const
{
    const rapidjson::Value* v = property(key);
    // No conversion from a fraction: 3 is taken, but 3.0 is parsed as a double and gives the
    // fallback, as does a number too large for an int.
    if (v == nullptr || !v->IsInt())
        return fallback;
    return v->GetInt();
}

bool Entry::flag(const char* key, bool fallback) const
{
    const rapidjson::Value* v = property(key);
    if (v == nullptr || !v->IsBool())
        return fallback;
    return v->GetBool();
}

std::string Entry::text(const char* key, const std::string& fallback) const
{
    const rapidjson::Value* v = property(key);
    if (v == nullptr || !v->IsString())
        return fallback;
    return std::string(v->GetString(), v->GetStringLength());
}

bool Entry::vector2(const char* key, stage::Vector2& out) const
{
    return finitePair(property(key), out.x, out.y);
}

bool Entry::size(const char* key, stage::Size& out) const
{
    // Read into locals first, so that a negative width or height leaves the output untouched. Zero
    // is accepted.
    float w = 0, h = 0;
    if (!finitePair(property(key), w, h) || w < 0 || h < 0)
        return false;
    out = stage::Size(w, h);
    return true;
}

bool Entry::rgb(const char* key, stage::Rgb& out) const
{
    const rapidjson::Value* v = property(key);
    // A fourth element is accepted and ignored, so the same list can serve rgb() and rgba().
    if (v == nullptr || !v->IsArray() || v->Size() < 3 || v->Size() > 4)
        return false;
    out.r = channel((*v)[0]);
    out.g = channel((*v)[1]);
    out.b = channel((*v)[2]);
    return true;
}

bool Entry::rgba(const char* key, stage::Rgba& out) const
{
    const rapidjson::Value* v = property(key);
    if (v == nullptr || !v->IsArray() || v->Size() < 3 || v->Size() > 4)
        return false;
    out.r = channel((*v)[0]);
    out.g = channel((*v)[1]);
    out.b = channel((*v)[2]);
    // Without a fourth element the colour is fully opaque.
    out.a = v->Size() == 4 ? channel((*v)[3]) : 255;
    return true;
}

std::vector<Entry> Entry::children() const
{
    std::vector<Entry> out;
    if (!json_.IsObject())
        return out;
    auto it = json_.FindMember("children");
    if (it == json_.MemberEnd() || !it->value.IsArray())
        return out;
    for (const auto& child : it->value.GetArray())
        if (child.IsObject())
            out.emplace_back(child);
    return out;
}

} // namespace layout
