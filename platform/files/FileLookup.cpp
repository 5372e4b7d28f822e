#include "platform/files/FileLookup.h"

#include <sys/stat.h>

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
    if (path.empty() || !isRegularFile(path))
        return std::string();
    std::ifstream in(path, std::ios::in | std::ios::binary);
    if (!in)
        return std::string();
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return std::string();
    return content;
}

} // namespace platform::files
