/*
 * Turns asset names into readable paths and reads, measures or lists what is there. Size,
 * existence and content calls all go through find(), which answers with a path and, for a hit in
 * an extra file system, the object to read it from; a null object means the path is on disk.
 * Folder calls walk the search paths and asset roots themselves and do not ask the extra file
 * systems. The mutex guards this object's own settings and is held just long enough to copy or
 * change them, while the asset roots are kept by platform::files.
 */
#include "platform/stage/FileUtilities.h"

#include "platform/files/FileLookup.h"
#include "platform/stage/Log.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iterator>

namespace stage {

namespace {

constexpr const char* kDefaultWritable = "writable/";

std::string withSlash(const std::string& path)
{
    // An empty path stays empty: adding a slash would turn it into the root folder "/".
    if (path.empty() || path.back() == '/')
        return path;
    return path + "/";
}

bool isAbsolute(const std::string& path) { return !path.empty() && path[0] == '/'; }

bool isRegularFile(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool isFolder(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Creates the folder and its missing parents.
bool makeFolders(const std::string& path)
{
    std::string partial;
    for (std::size_t i = 0; i < path.size(); ++i)
    {
        partial += path[i];
        // A folder is made at each slash and at the end of the path, so "a/b" makes "a/" and then
        // "a/b". The root itself is skipped.
        if ((path[i] == '/' || i + 1 == path.size()) && partial != "/")
        {
            // A folder that is already there is no failure, so paths that exist in part are
            // completed.
            if (::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST)
                return false;
        }
    }
    // The final check is needed because EEXIST is also reported when a plain file has that name.
    return isFolder(path);
}

} // namespace

FileUtilities& FileUtilities::getInstance()
{
    static FileUtilities instance;
    return instance;
}

void FileUtilities::setAssetRoots(const std::vector<std::string>& roots) { platform::files::setSearchRoots(roots); }
void FileUtilities::addAssetRoot(const std::string& root) { platform::files::addSearchRoot(root); }
std::vector<std::string> FileUtilities::getAssetRoots() const { return platform::files::searchRoots(); }

void FileUtilities::setSearchPaths(const std::vector<std::string>& paths)
{
    std::lock_guard<std::mutex> lock(mutex_);
    searchPaths_.clear();
    // Empty entries would only repeat the plain lookup that find() adds as its last step.
    for (const auto& p : paths)
        if (!p.empty())
            searchPaths_.push_back(withSlash(p));
}

void FileUtilities::addSearchPath(const std::string& path)
{
    if (path.empty())
        return;
    std::lock_guard<std::mutex> lock(mutex_);
    searchPaths_.push_back(withSlash(path));
}

std::vector<std::string> FileUtilities::getSearchPaths() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return searchPaths_;
}

void FileUtilities::setFilenameLookupDictionary(const std::map<std::string, std::string>& dictionary)
{
    std::lock_guard<std::mutex> lock(mutex_);
    lookup_ = dictionary;
}

std::map<std::string, std::string> FileUtilities::getFilenameLookupDictionary() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return lookup_;
}

void FileUtilities::addFileSystem(std::shared_ptr<FileSystem> fileSystem)
{
    if (!fileSystem)
        return;
    std::lock_guard<std::mutex> lock(mutex_);
    fileSystems_.push_back(std::move(fileSystem));
}

std::size_t FileUtilities::getFileSystemCount() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return fileSystems_.size();
}

FileUtilities::Found FileUtilities::find(const std::string& requested) const
{
    if (requested.empty())
        return {};
    std::string name = requested;
    std::vector<std::string> searchPaths;
    std::vector<std::shared_ptr<FileSystem>> fileSystems;
    {
        // Everything needed is copied under the lock and the search runs without it, so slow disk
        // access does not hold up other threads.
        std::lock_guard<std::mutex> lock(mutex_);
        auto mapped = lookup_.find(requested);
        // A name mapped to the empty text is treated as not mapped.
        if (mapped != lookup_.end() && !mapped->second.empty())
            name = mapped->second;
        searchPaths = searchPaths_;
        fileSystems = fileSystems_;
    }
    if (isAbsolute(name))
        return isRegularFile(name) ? Found{name, nullptr} : Found{};

    // The empty prefix, added to the local copy only, makes the plain name the last candidate.
    // With the search path "hd/", the name "a.png" is tried as "hd/a.png" in the asset folders and
    // then the file systems, and after that as "a.png" in the same order.
    searchPaths.push_back("");
    for (const auto& prefix : searchPaths)
    {
        const std::string candidate = prefix + name;
        // An absolute prefix names one place on disk, so neither the asset roots nor the file
        // systems are asked for it.
        if (isAbsolute(prefix))
        {
            if (isRegularFile(candidate))
                return {candidate, nullptr};
            continue;
        }
        std::string onDisk = platform::files::fullPathForName(candidate);
        if (!onDisk.empty())
            return {onDisk, nullptr};
        for (const auto& fs : fileSystems)
            if (fs->isFileExist(candidate))
                return {candidate, fs.get()};
    }
    return {};
}

std::string FileUtilities::fullPathForFilename(const std::string& name) const { return find(name).path; }

bool FileUtilities::isFileExist(const std::string& name) const { return !find(name).path.empty(); }

int64_t FileUtilities::getFileSize(const std::string& name) const
{
    Found found = find(name);
    if (found.path.empty())
        return -1;
    // The path of such a hit has meaning only inside its file system, so stat must not be used on
    // it.
    if (found.fileSystem != nullptr)
        return found.fileSystem->getSize(found.path);
    struct stat info;
    if (::stat(found.path.c_str(), &info) != 0)
        return -1;
    return static_cast<int64_t>(info.st_size);
}

bool FileUtilities::readWhole(const std::string& name, std::string& out) const
{
    // The file systems are held for the whole process, so the raw pointer stays valid here.
    Found found = find(name);
    if (found.path.empty())
        return false;
    if (found.fileSystem == nullptr)
    {
        out = platform::files::contentAsText(found.path);
        return true;
    }
    int64_t size = 0;
    char* data = found.fileSystem->getData(found.path, size);
    if (data == nullptr)
        return false;
    // An empty file leaves out untouched but still counts as read; both callers pass in an empty
    // text.
    if (size > 0)
        out.assign(data, static_cast<std::size_t>(size));
    delete[] data;
    return true;
}

std::string FileUtilities::getStringFromFile(const std::string& name) const
{
    std::string text;
    readWhole(name, text);
    return text;
}

std::vector<uint8_t> FileUtilities::getDataFromFile(const std::string& name) const
{
    std::string text;
    readWhole(name, text);
    // The text is copied by its length, so zero bytes inside binary data survive.
    return std::vector<uint8_t>(text.begin(), text.end());
}

bool FileUtilities::isDirectoryExist(const std::string& folder) const
{
    if (folder.empty())
        return false;
    if (isAbsolute(folder))
        return isFolder(folder);
    // getSearchPaths takes the mutex itself and returns a copy. The mutex is not recursive, so it
    // must not be held here.
    std::vector<std::string> prefixes = getSearchPaths();
    prefixes.push_back("");
    for (const auto& root : getAssetRoots())
        for (const auto& prefix : prefixes)
            if (isFolder(isAbsolute(prefix) ? prefix + folder : root + prefix + folder))
                return true;
    return false;
}

std::vector<std::string> FileUtilities::listFiles(const std::string& folder) const
{
    std::string path;
    if (isAbsolute(folder))
        path = folder;
    else
    {
        std::vector<std::string> prefixes = getSearchPaths();
        prefixes.push_back("");
        // The first folder found wins and the contents of several matches are not merged. The
        // search path order counts before the asset root order, because the roots are walked
        // inside each prefix.
        for (const auto& prefix : prefixes)
        {
            if (isAbsolute(prefix))
            {
                if (isFolder(prefix + folder))
                    path = prefix + folder;
            }
            else
                for (const auto& root : getAssetRoots())
                    if (path.empty() && isFolder(root + prefix + folder))
                        path = root + prefix + folder;
            if (!path.empty())
                break;
        }
    }
    std::vector<std::string> names;
    // An absolute folder reaches this point unchecked, so the test is made here for it.
    if (path.empty() || !isFolder(path))
        return names;
    DIR* dir = ::opendir(path.c_str());
    if (dir == nullptr)
        return names;
    const std::string base = withSlash(path);
    while (dirent* entry = ::readdir(dir))
    {
        std::string entryName = entry->d_name;
        if (entryName == "." || entryName == "..")
            continue;
        // The entry name alone would be looked up in the working directory, so the folder is put
        // in front for the check.
        names.push_back(isFolder(base + entryName) ? entryName + "/" : entryName);
    }
    ::closedir(dir);
    // readdir promises no order. The slash of a sub-folder takes part in the sort, so "a.png"
    // comes before "a/".
    std::sort(names.begin(), names.end());
    return names;
}

void FileUtilities::setWritablePath(const std::string& path)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // An empty path stays empty here, which brings back the default folder.
    writablePath_ = withSlash(path);
}

std::string FileUtilities::getWritablePath() const
{
    std::string path;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        path = writablePath_.empty() ? kDefaultWritable : writablePath_;
    }
    // The folder is checked on each call, so one deleted meanwhile is made again. If that fails,
    // the path is still returned after the warning, and the caller notices when it writes.
    if (!isFolder(path) && !makeFolders(path))
        logWarning("cannot create the writable folder %s", path.c_str());
    return path;
}

std::string FileUtilities::peekWritablePath() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return writablePath_.empty() ? kDefaultWritable : writablePath_;
}

void FileUtilities::reset()
{
    std::lock_guard<std::mutex> lock(mutex_);
    searchPaths_.clear();
    lookup_.clear();
    // This drops the shared ownership, so a file system that nobody else holds is destroyed here,
    // while the mutex is locked; its destructor must not call back into this object.
    fileSystems_.clear();
    writablePath_.clear();
}

} // namespace stage
