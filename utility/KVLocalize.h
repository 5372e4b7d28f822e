// The table of localized texts by key, loaded once at start-up from strings files.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace korvane::utility {

class Localize;
std::string localize(const std::string& key, const std::string& comment);

class Localize
{
public:
    // Loads the files in order when no instance exists yet; a second call reads nothing.
    static void init(const std::vector<std::string>& files);
    static Localize* getInstance();
    static void destroy();

    virtual ~Localize();

    std::string localize(const std::string& key, const std::string& comment) const;
    void setShowErrorUntranslated(bool show) { m_showErrorUntranslated = show; }

    void addLocalizedFile(const std::string& path);
    // Adds the definition on one line; the line is trimmed in place.
    void addKeyValueLine(std::string& line);

    static constexpr const char* kNotFoundText = "!@#$%NOT_FOUND%$#@!";

private:
    friend std::string utility::localize(const std::string& key, const std::string& comment);

    Localize() = default;

    static Localize* s_instance;

    std::map<std::string, std::string> m_table;
    bool m_showErrorUntranslated = false;
};

// The localized text of the key; the key itself when it is not in the table or before init.
std::string localize(const std::string& key, const std::string& comment);

} // namespace korvane::utility
