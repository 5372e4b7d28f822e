#include "platform/files/FileLookup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <fstream>
#include <iterator>
#include <mutex>

namespace platform::files {

namespace {

// Loaders may run off the main thread (level files are read on workers), so the roots are guarded.
std::mutex& rootsMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::vector<std::string>& roots()
{
    static std::vector<std::string> list;
    return list;
}

std::string normalizedRoot(const std::string& root)
{
    if (root.empty() || root.back() == '/')
        return root;
    return root + "/";
}

bool isRegularFile(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace

void setSearchRoots(const std::vector<std::string>& newRoots)
{
    std::vector<std::string> kept;
    for (const std::string& root : newRoots)
    {
        if (!root.empty())
            kept.push_back(normalizedRoot(root));
    }
    std::lock_guard<std::mutex> lock(rootsMutex());
    roots().swap(kept);
}

void addSearchRoot(const std::string& root)
{
    if (root.empty())
        return;
    std::lock_guard<std::mutex> lock(rootsMutex());
    roots().push_back(normalizedRoot(root));
}

std::vector<std::string> searchRoots()
{
    std::lock_guard<std::mutex> lock(rootsMutex());
    return roots();
}

std::string fullPathForName(const std::string& name)
{
    if (name.empty())
        return std::string();
    if (name.front() == '/')
        return isRegularFile(name) ? name : std::string();

    for (const std::string& root : searchRoots())
    {
        std::string candidate = root + name;
        if (isRegularFile(candidate))
            return candidate;
    }
    return std::string();
}

std::string contentAsText(const std::string& path)
{
    if (path.empty())
        return std::string();
    // Non-blocking: opening a FIFO must not wait for a writer (it is refused as no regular file).
    // One open, one size and few reads: asset files are read whole on the main thread while a
    // screen is built, so a character-wise stream read would show in the frame.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return std::string();
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
    {
        ::close(fd);
        return std::string();
    }
    std::string content;
    content.resize(info.st_size > 0 ? static_cast<std::size_t>(info.st_size) : 0);
    std::size_t filled = 0;
    while (true)
    {
        // A file that grew since fstat is read to its end as well.
        if (filled == content.size())
            content.resize(content.size() + 4096);
        const ssize_t got = ::read(fd, &content[filled], content.size() - filled);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
        {
            ::close(fd);
            return std::string();
        }
        if (got == 0)
            break;
        filled += static_cast<std::size_t>(got);
    }
    ::close(fd);
    content.resize(filled);
    return content;
}

} // namespace platform::files
