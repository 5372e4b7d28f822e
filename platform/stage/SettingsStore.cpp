/*
 * Keeps settings in a sorted map that is filled from a JSON file on first use and written back
 * only by flush(). Every access by key first goes through load(), which does its work once until
 * reload() clears the flag. Setters change memory alone, so a change not flushed is lost on exit
 * or reload(). Getters convert between kinds where the value fits and otherwise give the caller's
 * default.
 */
#include "platform/stage/SettingsStore.h"

#include "platform/stage/FileUtilities.h"
#include "platform/stage/Log.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cmath>
#include <cstdio>
#include <fstream>

namespace stage {

SettingsStore& SettingsStore::getInstance()
{
    static SettingsStore instance;
    return instance;
}

std::string SettingsStore::getFilePath() const { return FileUtilities::getInstance().getWritablePath() + kFileName; }

void SettingsStore::load()
{
    if (loaded_)
        return;
    // Set before reading, so a missing or broken file is not tried again on every access; the
    // store then stays empty until values are set.
    loaded_ = true;
    values_.clear();
    // Reading needs no folder: a program that only reads its settings leaves none behind.
    std::ifstream in(FileUtilities::getInstance().peekWritablePath() + kFileName, std::ios::binary);
    if (!in)
        return;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    rapidjson::Document doc;
    // Iterative: a deeply nested file must not exhaust the stack.
    doc.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    if (doc.HasParseError() || !doc.IsObject())
    {
        logWarning("settings file cannot be read, starting empty: %s", getFilePath().c_str());
        return;
    }
    for (auto& member : doc.GetObject())
    {
        const std::string key = member.name.GetString();
        // The int test comes before the general number test: 5 stays an int, while 2.5 and
        // 3000000000, too large for an int, become doubles. Null, arrays and objects match no
        // branch and are dropped, so the next flush() writes the file without them.
        const auto& v = member.value;
        if (v.IsBool())
            values_[key] = v.GetBool();
        else if (v.IsInt())
            values_[key] = v.GetInt();
        else if (v.IsNumber())
            values_[key] = v.GetDouble();
        else if (v.IsString())
            values_[key] = std::string(v.GetString(), v.GetStringLength());
    }
}

bool SettingsStore::getBool(const std::string& key, bool defaultValue)
{
    load();
    auto it = values_.find(key);
    if (it == values_.end())
        return defaultValue;
    if (auto* b = std::get_if<bool>(&it->second))
        return *b;
    // A stored 2 is neither true nor false, so it gives the default.
    if (auto* i = std::get_if<int>(&it->second); i && (*i == 0 || *i == 1))
        return *i == 1;
    return defaultValue;
}

int SettingsStore::getInt(const std::string& key, int defaultValue)
{
    load();
    auto it = values_.find(key);
    if (it == values_.end())
        return defaultValue;
    if (auto* i = std::get_if<int>(&it->second))
        return *i;
    // The range is checked before the cast, which is undefined for a double outside int; NaN fails
    // the comparison too. The fraction is cut towards zero: 2.7 reads as 2, -2.7 as -2.
    if (auto* d = std::get_if<double>(&it->second); d && *d >= -2147483648.0 && *d <= 2147483647.0)
        return static_cast<int>(*d);
    return defaultValue;
}

float SettingsStore::getFloat(const std::string& key, float defaultValue)
{
    load();
    auto it = values_.find(key);
    if (it == values_.end())
        return defaultValue;
    if (auto* d = std::get_if<double>(&it->second))
        return static_cast<float>(*d);
    if (auto* i = std::get_if<int>(&it->second))
        return static_cast<float>(*i);
    return defaultValue;
}

std::string SettingsStore::getText(const std::string& key, const std::string& defaultValue)
{
    load();
    auto it = values_.find(key);
    if (it == values_.end())
        return defaultValue;
    if (auto* s = std::get_if<std::string>(&it->second))
        return *s;
    return defaultValue;
}

// Each setter loads first: otherwise the first read afterwards would run load(), whose clear()
// would wipe the value just set.
void SettingsStore::setBool(const std::string& key, bool value) { load(); values_[key] = value; }
void SettingsStore::setInt(const std::string& key, int value) { load(); values_[key] = value; }
void SettingsStore::setFloat(const std::string& key, float value) { load(); values_[key] = static_cast<double>(value); }
void SettingsStore::setText(const std::string& key, const std::string& value) { load(); values_[key] = value; }

bool SettingsStore::has(const std::string& key)
{
    load();
    return values_.count(key) != 0;
}

void SettingsStore::remove(const std::string& key)
{
    load();
    values_.erase(key);
}

bool SettingsStore::flush()
{
    // Without this, a flush before any access would replace the stored settings with an empty
    // object.
    load();
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    for (const auto& entry : values_)
    {
        writer.Key(entry.first.c_str(), static_cast<rapidjson::SizeType>(entry.first.size()));
        if (auto* b = std::get_if<bool>(&entry.second))
            writer.Bool(*b);
        else if (auto* i = std::get_if<int>(&entry.second))
            writer.Int(*i);
        else if (auto* d = std::get_if<double>(&entry.second))
        {
            // JSON has no NaN or infinity; such a value is not kept.
            if (std::isfinite(*d))
                writer.Double(*d);
            else
                writer.Null();
        }
        else
        {
            const auto& s = std::get<std::string>(entry.second);
            writer.String(s.c_str(), static_cast<rapidjson::SizeType>(s.size()));
        }
    }
    writer.EndObject();

    const std::string path = getFilePath();
    const std::string temporary = path + ".tmp";
    {
        // The block ends before the rename, so the stream is closed by then.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(buffer.GetString(), static_cast<std::streamsize>(buffer.GetSize()));
        // Pushes buffered bytes out now, so that a full disk shows in the stream's state at the
        // test below.
        out.flush();
        if (!out)
        {
            logWarning("settings cannot be written: %s", temporary.c_str());
            std::remove(temporary.c_str());
            return false;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0)
    {
        logWarning("settings cannot be written: %s", path.c_str());
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

void SettingsStore::reload()
{
    // Only marks the store as unread; changes not yet flushed are gone.
    loaded_ = false;
    values_.clear();
}

} // namespace stage
