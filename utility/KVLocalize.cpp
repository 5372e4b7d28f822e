/*
 * Loads key and text pairs from strings files into one shared table and looks texts up in it.
 * init() creates the instance and feeds it each file line by line; addKeyValueLine() splits a line
 * and cleanPart() strips both halves. The free localize() reads the instance pointer directly, so
 * it works before init() and after destroy(), while getInstance() asserts that an instance exists.
 */
#include "utility/KVLocalize.h"

#include "utility/KVAssertHandler.h"

#include <fstream>

namespace korvane::utility {

Localize* Localize::s_instance = nullptr;

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Blanks and tabs off both ends, then every double quote off both ends, then the two escapes.
std::string cleanPart(const std::string& part)
{
    size_t first = 0;
    size_t last = part.size();
    while (first < last && isBlank(part[first]))
        ++first;
    while (last > first && isBlank(part[last - 1]))
        --last;
    while (first < last && part[first] == '"')
        ++first;
    while (last > first && part[last - 1] == '"')
        --last;

    std::string unquoted;
    unquoted.reserve(last - first);
    for (size_t i = first; i < last; ++i)
    {
        // Looking ahead only as far as the trimmed end keeps stripped characters out. The part
        // "Say \"hi\" now" becomes Say "hi" now; a backslash before any other character is kept.
        if (part[i] == '\\' && i + 1 < last && part[i + 1] == '"')
        {
            unquoted += '"';
            ++i;
        }
        else
        {
            unquoted += part[i];
        }
    }

    std::string result;
    result.reserve(unquoted.size());
    for (size_t i = 0; i < unquoted.size(); ++i)
    {
        if (unquoted[i] == '\\' && i + 1 < unquoted.size() && unquoted[i + 1] == 'n')
        {
            result += '\n';
            ++i;
        }
        else
        {
            result += unquoted[i];
        }
    }
    return result;
}

} // namespace

void Localize::init(const std::vector<std::string>& files)
{
    if (s_instance != nullptr)
        return;
    s_instance = new Localize();
    for (const std::string& file : files)
        s_instance->addLocalizedFile(file);
}

Localize* Localize::getInstance()
{
    KV_ASSERT(s_instance != nullptr, "Must call init() before getInstance()");
    return s_instance;
}

// Clearing the pointer lets a later init() load the files afresh. Pointers obtained from
// getInstance() are dead after this.
void Localize::destroy()
{
    KV_ASSERT(s_instance != nullptr, "Cannot destroy an uninitialized instance");
    delete s_instance;
    s_instance = nullptr;
}

Localize::~Localize() = default;

std::string Localize::localize(const std::string& key, const std::string& /*comment*/) const
{
    auto found = m_table.find(key);
    if (found != m_table.end())
        return found->second;
    if (m_showErrorUntranslated)
        return kNotFoundText;
    return key;
}

void Localize::addLocalizedFile(const std::string& path)
{
    // A file that cannot be opened is skipped silently, and its keys are then treated as
    // untranslated.
    std::ifstream file(path);
    if (!file.is_open())
        return;
    std::string line;
    while (std::getline(file, line))
        addKeyValueLine(line);
}

void Localize::addKeyValueLine(std::string& line)
{
    // Either comment mark, anywhere in the line, makes the whole line define nothing.
    if (line.find("/*") != std::string::npos || line.find("//") != std::string::npos)
        return;
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == ';'))
        line.pop_back();
    // The first equals sign divides the line, so a text may contain more of them: "a" = "b=c";
    // gives the key a and the text b=c.
    const size_t equals = line.find('=');
    if (line.empty() || equals == std::string::npos)
        return;
    std::string key = cleanPart(line.substr(0, equals));
    std::string text = cleanPart(line.substr(equals + 1));
    // emplace() keeps an existing entry, so the first definition of a key wins and files earlier
    // in the list take precedence.
    m_table.emplace(std::move(key), std::move(text));
}

std::string localize(const std::string& key, const std::string& comment)
{
    // Asked before start-up loaded the table, a lookup shows the key rather than failing.
    Localize* instance = Localize::s_instance;
    if (instance == nullptr)
        return key;
    return instance->localize(key, comment);
}

} // namespace korvane::utility
