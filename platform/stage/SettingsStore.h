// The settings store: small typed values by key, kept as one JSON file ("settings.json") in the
// writable folder so they survive restarts. Reads before the first write load the file once.
// flush() writes the file (through a temporary file and a rename, so a crash while writing keeps
// the old one). A file that cannot be parsed is logged and read as empty; it is replaced only by
// the next flush. Main thread only.
#pragma once

#include <map>
#include <string>
#include <variant>

namespace stage {

class SettingsStore
{
public:
    static constexpr const char* kFileName = "settings.json";
    static SettingsStore& getInstance();

    // A stored value of another kind reads as the default (a number reads as a bool when it is 0 or
    // 1; ints and floats read each other).
    bool getBool(const std::string& key, bool defaultValue = false);
    int getInt(const std::string& key, int defaultValue = 0);
    float getFloat(const std::string& key, float defaultValue = 0.0f);
    std::string getText(const std::string& key, const std::string& defaultValue = {});
    void setBool(const std::string& key, bool value);
    void setInt(const std::string& key, int value);
    void setFloat(const std::string& key, float value);
    void setText(const std::string& key, const std::string& value);
    bool has(const std::string& key);
    void remove(const std::string& key);
    // Writes the values to the file; false (logged) when it cannot.
    bool flush();
    // Forgets the values in memory; the next access reads the file again (as after a restart).
    void reload();
    std::string getFilePath() const;

private:
    SettingsStore() = default;
    using Value = std::variant<bool, int, double, std::string>;
    void load();

    bool loaded_ = false;
    std::map<std::string, Value> values_;
};

} // namespace stage
