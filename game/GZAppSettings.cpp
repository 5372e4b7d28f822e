/*
 * Checks the settings file against one fixed table of rules and keeps only the values that pass.
 * load walks the table rather than the file, so a member the table does not name is ignored
 * without a message. Each named one goes through checkValue and ends either in m_values or, by
 * name, in m_rejected. get answers from m_values alone and gives the same empty text for a
 * missing, a refused and an unknown name.
 */
#include "game/GZAppSettings.h"

#include "data/KVJsonValueFormatter.h"
#include "utility/KVLog.h"

#include <fstream>
#include <sstream>

namespace korvane::glazons {

namespace {

// A value must meet both the length and the kind; the kind is tested only once the length fits.
struct Rule
{
    const char* name;
    std::size_t length; // 0: any length of at least one character
    enum Kind { kText, kPrintable, kLowerHex, kHttpUrl } kind;
};

const Rule kRules[] = {
    {AppSettings::kGameServerUrl, 0, Rule::kHttpUrl},
    {AppSettings::kPackageName, 0, Rule::kPrintable},
    {AppSettings::kSignInPrefix, 2, Rule::kPrintable},
    {AppSettings::kSignInConstant, 42, Rule::kPrintable},
    {AppSettings::kResourceGrantConstant, 40, Rule::kLowerHex},
    {AppSettings::kOrderIdSalt, 0, Rule::kText},
    {AppSettings::kSessionSalt, 40, Rule::kText},
    {AppSettings::kLevelFileSalt, 40, Rule::kText},
    {AppSettings::kContentSalt, 20, Rule::kText},
    {AppSettings::kDataStoreSalt, 40, Rule::kText},
    {AppSettings::kTournamentScoreSalt, 20, Rule::kPrintable},
    {AppSettings::kSocialGraphUrl, 0, Rule::kHttpUrl},
    {AppSettings::kAbTestingKey, 32, Rule::kLowerHex},
    {AppSettings::kAbTestingSecret, 44, Rule::kText},
};

const Rule* ruleFor(const std::string& name)
{
    for (const Rule& rule : kRules)
        if (name == rule.name)
            return &rule;
    return nullptr;
}

// The bytes are taken as unsigned so that those from 0x80 up, as in UTF-8 text, compare as large
// numbers; as signed ones they would be negative and fail the kText test for control characters.
bool allOf(const std::string& value, bool (*test)(unsigned char))
{
    for (unsigned char c : value)
        if (!test(c))
            return false;
    return true;
}

} // namespace

std::string AppSettings::checkValue(const std::string& name, const std::string& value)
{
    const Rule* rule = ruleFor(name);
    if (rule == nullptr)
        return "unknown setting";
    if (value.empty())
        return "empty";
    // The size counts bytes, so a UTF-8 letter of two bytes counts as two characters here.
    if (rule->length != 0 && value.size() != rule->length)
        return "has " + std::to_string(value.size()) + " characters, needs " + std::to_string(rule->length);
    switch (rule->kind)
    {
    case Rule::kText:
        if (!allOf(value, [](unsigned char c) { return c >= 0x20 && c != 0x7f; }))
            return "holds control characters";
        break;
    case Rule::kPrintable:
        if (!allOf(value, [](unsigned char c) { return c > 0x20 && c < 0x7f; }))
            return "must be printable ASCII without spaces";
        break;
    case Rule::kLowerHex:
        if (!allOf(value, [](unsigned char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }))
            return "must be lowercase hexadecimal digits";
        break;
    case Rule::kHttpUrl:
        if (value.rfind("https://", 0) != 0 && value.rfind("http://", 0) != 0)
            return "must be an http or https address";
        if (!allOf(value, [](unsigned char c) { return c > 0x20 && c < 0x7f; }))
            return "must be printable ASCII without spaces";
        break;
    }
    return "";
}

bool AppSettings::load(const std::string& path)
{
    // Both lists are emptied before the file is opened, so a failed reload leaves no values of an
    // earlier load behind.
    m_values.clear();
    m_rejected.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        utility::kverror("Settings file %s cannot be read", path.c_str());
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    const data::Value file = data::JsonValueFormatter().parseString(text.str());
    if (file.getType() != data::Value::kMap)
    {
        utility::kverror("Settings file %s is not a JSON object", path.c_str());
        return false;
    }
    for (const Rule& rule : kRules)
    {
        const data::Value& member = file.at(rule.name);
        // Only JSON strings are taken; a number is not converted, and it is logged as missing just
        // like an absent member.
        if (member.getType() != data::Value::kString)
        {
            utility::kverror("Setting %s is missing", rule.name);
            m_rejected.push_back(rule.name);
            continue;
        }
        const std::string value = member.asString();
        const std::string problem = checkValue(rule.name, value);
        if (!problem.empty())
        {
            utility::kverror("Setting %s %s", rule.name, problem.c_str());
            m_rejected.push_back(rule.name);
            continue;
        }
        m_values[rule.name] = value;
    }
    // The result is true even if members were refused; a caller that needs a certain one must ask
    // has or getRejected.
    return true;
}

std::string AppSettings::get(const std::string& name) const
{
    auto it = m_values.find(name);
    return it != m_values.end() ? it->second : std::string();
}

} // namespace korvane::glazons
