/*
 * Reads a whole file into a string and passes it to the derived formatter's parseString. An open
 * or read failure becomes empty text, so the parser decides what value that gives.
 */
#include "data/KVValueFormatter.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvane::data {

std::string ValueFormatter::getFileContentsAsString(const std::string& path) const
{
    std::string contents;
    if (path.empty())
        return contents;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return contents;
    struct stat info;
    // The size only spares reallocations; the loop below reads to the end whatever it says.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0)
        contents.reserve(static_cast<size_t>(info.st_size));
    char buffer[65536];
    for (;;)
    {
        ssize_t got = ::read(fd, buffer, sizeof(buffer));
        if (got > 0)
        {
            contents.append(buffer, static_cast<size_t>(got));
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        // Drops the bytes already gathered, so half a file is not parsed.
        if (got < 0)
            contents.clear();
        break;
    }
    ::close(fd);
    return contents;
}

Value ValueFormatter::parseFile(const std::string& path) const
{
    return parseString(getFileContentsAsString(path));
}

} // namespace korvane::data
