// A minimal reader of comma-separated text: no quoting, no escaping, a comma always ends a field.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace korvane::utility {

class CsvRow
{
public:
    void init(const std::string& line);

    // An index outside the row fails the check and gives an empty text.
    const std::string& asString(int index) const;
    int asInt(int index) const;
    float asFloat(int index) const;
    bool asBool(int index) const;
    bool isEmpty(int index) const;

    size_t size() const { return m_fields.size(); }

private:
    std::vector<std::string> m_fields;
};

class CsvReader
{
public:
    using RowFunction = std::function<void(const CsvRow&)>;

    static std::string getFileContents(const std::string& path);
    static void readFile(const std::string& path, bool skipFirstLine, const RowFunction& function);
    // The one row object serves every line: the function copies whatever it keeps.
    static void readString(const std::string& text, bool skipFirstLine, const RowFunction& function);
};

} // namespace korvane::utility
