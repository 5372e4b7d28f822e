/*
 * Text is cut into lines at newlines and each line into fields at commas, and one reused row is
 * passed to the callback per line. The typed getters all read through asString, so they share its
 * index check and its empty-text fallback. A file that cannot be opened reads as empty text, so
 * its callback never runs.
 */
#include "utility/KVCsvReader.h"

#include "utility/KVAssertHandler.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace korvane::utility {

namespace {

// Static, because asString returns a reference that must stay valid after the call.
const std::string& emptyText()
{
    static const std::string empty;
    return empty;
}

} // namespace

void CsvRow::init(const std::string& line)
{
    m_fields.clear();
    size_t start = 0;
    // A comma at the very end adds no field: "a,b," gives two fields, while "a,,b" gives three
    // with an empty middle. An empty line gives none.
    while (start < line.size())
    {
        const size_t comma = line.find(',', start);
        if (comma == std::string::npos)
        {
            m_fields.emplace_back(line, start, std::string::npos);
            return;
        }
        m_fields.emplace_back(line, start, comma - start);
        start = comma + 1;
    }
}

const std::string& CsvRow::asString(int index) const
{
    const bool valid = index >= 0 && static_cast<size_t>(index) < m_fields.size();
    KV_ASSERT(valid, "Invalid row index");
    return valid ? m_fields[static_cast<size_t>(index)] : emptyText();
}

int CsvRow::asInt(int index) const
{
    // The standard integer reading, but a number beyond the int range is held at its nearest end
    // instead of being undefined.
    const char* text = asString(index).c_str();
    errno = 0;
    // Reading stops at the first character that does not fit: "12abc" gives 12, and text without
    // leading digits gives 0.
    const long value = std::strtol(text, nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

float CsvRow::asFloat(int index) const
{
    return static_cast<float>(std::strtod(asString(index).c_str(), nullptr));
}

bool CsvRow::asBool(int index) const
{
    const std::string& field = asString(index);
    if (field == "true" || field == "TRUE")
        return true;
    // Other spellings go through the integer reading, so "1" is true while "2", "True" and an
    // empty field are false.
    return asInt(index) == 1;
}

bool CsvRow::isEmpty(int index) const
{
    return asString(index).empty();
}

std::string CsvReader::getFileContents(const std::string& path)
{
    std::ifstream file(path);
    if (!file.is_open())
        return std::string();
    std::ostringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

void CsvReader::readFile(const std::string& path, bool skipFirstLine, const RowFunction& function)
{
    readString(getFileContents(path), skipFirstLine, function);
}

void CsvReader::readString(const std::string& text, bool skipFirstLine, const RowFunction& function)
{
    CsvRow row;
    bool first = true;
    size_t start = 0;
    while (start < text.size())
    {
        // A final newline adds no row, but a blank line in between still calls the function, with
        // a row of size 0.
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        if (!(first && skipFirstLine))
        {
            row.init(text.substr(start, end - start));
            function(row);
        }
        first = false;
        start = end + 1;
    }
}

} // namespace korvane::utility
