/*
 * Replaces files by writing a numbered temporary file in the "tmp" subdirectory, syncing it and
 * renaming it over the target, then syncing the target's directory. The writable path is guarded
 * by a mutex and the file number is atomic, so several threads can write at once. Calling
 * configure comes first, since it sets that path and creates the subdirectory. The clean-up of
 * leftovers recognises them by the name that the writing side gives them.
 */
#include "utility/KVFileUtil.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace korvane::utility {

namespace {

// Shared by the writer and the clean-up; after a change, leftovers with the former prefix are no
// longer recognised.
constexpr const char* kAtomicWritePrefix = "atomic_write_";

} // namespace

std::atomic<std::uint16_t> FileUtil::s_atomicWriteOffset{0};

namespace {

bool writeAll(int fd, const char* data, std::size_t length)
{
    // A single write may take only part of the data: if 4 of 10 bytes go out, the next round sends
    // the other 6. With length 0 the data pointer is never used, so it may be null.
    while (length > 0)
    {
        ssize_t written = ::write(fd, data, length);
        if (written < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        length -= static_cast<std::size_t>(written);
    }
    return true;
}

bool syncFile(int fd)
{
    int result;
    do
        result = ::fsync(fd);
    while (result != 0 && errno == EINTR);
    return result == 0;
}

// "/a/b.dat" gives "/a", "/b.dat" gives "/" and "b.dat" gives ".", so the result can always be
// opened as a directory name.
std::string directoryOf(const std::string& path)
{
    std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

// Makes the rename itself durable. Some file systems refuse to sync a directory; the data is already
// on disk by then, so a failure here is not a failed write.
void syncDirectoryOf(const std::string& path)
{
    int fd = ::open(directoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    syncFile(fd);
    ::close(fd);
}

} // namespace

FileUtil* FileUtil::getInstance()
{
    // Lives for the whole process; never destroyed, so that writer threads may use it until the end.
    static FileUtil* instance = new FileUtil();
    return instance;
}

ConfigToken<FileUtil> FileUtil::configure(const std::string& path)
{
    std::string stored = path;
    if (!stored.empty() && stored.back() != '/')
        stored += '/';
    {
        // The lock ends before createDirectory, which is virtual: an override that calls
        // getWriteablePath would otherwise block on the same mutex.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_writeablePath = stored;
    }
    createDirectory(stored + kTmpDirectoryName);
    return ConfigToken<FileUtil>::valid();
}

std::string FileUtil::getWriteablePath() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_writeablePath;
}

bool FileUtil::doesFileExist(const std::string& path) const
{
    // Tests whether the path opens for reading, so an unreadable file counts as absent and a
    // readable directory as present.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

bool FileUtil::doesDirectoryExist(const std::string& path) const
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

void FileUtil::createDirectory(const std::string& path)
{
    ::mkdir(path.c_str(), 0777);
}

bool FileUtil::atomicWrite(const std::string& targetPath, const std::string& text)
{
    return atomicWrite(targetPath, text.data(), text.data() + text.size());
}

std::string FileUtil::nextTemporaryPath()
{
    // The atomic step gives concurrent writers different numbers, until the counter wraps after
    // 65536 calls. With the path "/data/" the first name is "/data/tmp/atomic_write_0".
    const std::uint16_t number = s_atomicWriteOffset.fetch_add(1);
    return getWriteablePath() + kTmpDirectoryName + "/" + kAtomicWritePrefix + std::to_string(unsigned(number));
}

bool FileUtil::writeTemporary(const std::string& tmpPath, const char* first, const char* last)
{
    int fd = ::open(tmpPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;

    // A null or empty range counts as zero bytes and produces an empty file.
    const std::size_t length = (first && last > first) ? static_cast<std::size_t>(last - first) : 0;
    // The data must be on disk before the rename: otherwise a power loss right after it can leave
    // the target empty.
    bool ok = writeAll(fd, first, length) && syncFile(fd);
    // The close stands first so that it runs even after a failed write; with ok in front, the
    // descriptor would leak. Its own failure also counts, as some file systems report a write
    // error only there.
    ok = (::close(fd) == 0) && ok;
    if (!ok)
        ::unlink(tmpPath.c_str());
    return ok;
}

bool FileUtil::atomicWrite(const std::string& targetPath, const char* first, const char* last)
{
    const std::string tmpPath = nextTemporaryPath();
    if (!writeTemporary(tmpPath, first, last))
        return false;

    if (::rename(tmpPath.c_str(), targetPath.c_str()) != 0)
    {
        ::unlink(tmpPath.c_str());
        return false;
    }
    syncDirectoryOf(targetPath);
    return true;
}

bool FileUtil::keepPrevious(const std::string& targetPath, const std::string& previousPath)
{
    struct stat info;
    // A missing target, as on a first write, has nothing to keep. lstat does not follow symbolic
    // links, so a target that is one is not kept either.
    if (::lstat(targetPath.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    // A second name for the old content, moved over the previous file in one step.
    const std::string linkPath = nextTemporaryPath();
    ::unlink(linkPath.c_str());
    // link fails when the new name already exists, which is why a leftover of that number is
    // unlinked first.
    if (::link(targetPath.c_str(), linkPath.c_str()) == 0)
    {
        if (::rename(linkPath.c_str(), previousPath.c_str()) == 0)
            return true;
        ::unlink(linkPath.c_str());
        return false;
    }
    return ::rename(targetPath.c_str(), previousPath.c_str()) == 0;
}

bool FileUtil::atomicWriteKeepingPrevious(const std::string& targetPath, const std::string& previousPath,
                                          const std::string& text)
{
    const std::string tmpPath = nextTemporaryPath();
    if (!writeTemporary(tmpPath, text.data(), text.data() + text.size()))
        return false;
    // Runs only once the new data is complete on disk, so a failed write leaves both the target
    // and the previous file untouched.
    keepPrevious(targetPath, previousPath);
    if (::rename(tmpPath.c_str(), targetPath.c_str()) != 0)
    {
        ::unlink(tmpPath.c_str());
        return false;
    }
    syncDirectoryOf(targetPath);
    return true;
}

// A running write's temporary file looks just like a leftover; deleting it here would make that
// write's rename fail.
int FileUtil::removeAbandonedTemporaryFiles()
{
    const std::string directory = getWriteablePath() + kTmpDirectoryName;
    DIR* listing = ::opendir(directory.c_str());
    if (!listing)
        return 0;
    const size_t prefixLength = std::strlen(kAtomicWritePrefix);
    int removed = 0;
    while (const dirent* entry = ::readdir(listing))
    {
        const char* name = entry->d_name;
        if (std::strncmp(name, kAtomicWritePrefix, prefixLength) != 0)
            continue;
        const char* number = name + prefixLength;
        // Only digits may follow the prefix: "atomic_write_12" qualifies, "atomic_write_" and
        // "atomic_write_12.bak" do not.
        if (*number == '\0' || std::strspn(number, "0123456789") != std::strlen(number))
            continue;
        const std::string path = directory + "/" + name;
        struct stat info;
        if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::unlink(path.c_str()) == 0)
            ++removed;
    }
    ::closedir(listing);
    return removed;
}

} // namespace korvane::utility
