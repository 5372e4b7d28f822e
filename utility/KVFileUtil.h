// The app's writable directory, file tests and atomic replacement of files.
#pragma once

#include "utility/KVConfigToken.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

namespace korvane::utility {

class FileUtil
{
public:
    // The temporary subdirectory of the writable directory; atomic writes go through it, so that it
    // sits on the same file system as their targets.
    static constexpr const char* kTmpDirectoryName = "tmp";
    // Numbers the temporary files; wraps from 65535 to 0.
    static std::atomic<std::uint16_t> s_atomicWriteOffset;

    static FileUtil* getInstance();

    virtual ~FileUtil() = default;

    // Stores the path with a trailing "/" (unless empty) and creates its "tmp" subdirectory.
    virtual ConfigToken<FileUtil> configure(const std::string& path);
    virtual std::string getWriteablePath() const;
    virtual bool doesFileExist(const std::string& path) const;
    // One directory, mode 0777 less the process's mask; an existing one is left alone.
    virtual void createDirectory(const std::string& path);

    bool doesDirectoryExist(const std::string& path) const;

    // Replaces the target with the data in one step through a temporary file that has reached the
    // disk; on any failure the target keeps its previous content and false is returned.
    bool atomicWrite(const std::string& targetPath, const std::string& text);
    bool atomicWrite(const std::string& targetPath, const char* first, const char* last);
    // As atomicWrite, and the file the target held, when it was a regular file, becomes the file at
    // previousPath, which it replaces in one step. The target is replaced by a rename and its old
    // content is linked to the previous path before that, so at every moment the target holds its old
    // or its new content and the previous path an older whole file. Where the file system refuses
    // links, the old target is renamed to the previous path instead: for a moment the target is then
    // absent while the previous path holds its old content. Keeping the previous file is best effort:
    // when that fails the new data is written all the same.
    bool atomicWriteKeepingPrevious(const std::string& targetPath, const std::string& previousPath,
                                    const std::string& text);
    // Deletes the temporary files that atomic writes cut short by the end of the process left behind:
    // the regular files of the "tmp" subdirectory named atomic_write_ and a number. Every other file
    // there stays. Only safe before this process starts writing; returns how many were deleted.
    int removeAbandonedTemporaryFiles();

protected:
    FileUtil() = default;

private:
    std::string nextTemporaryPath();
    // Writes the data to a new temporary file and brings it to the disk; false (and nothing left
    // behind) on failure.
    bool writeTemporary(const std::string& tmpPath, const char* first, const char* last);
    // Makes the previous path hold what the target holds now; false when it could not.
    bool keepPrevious(const std::string& targetPath, const std::string& previousPath);

    // Any thread may write atomically while the main thread reads or sets the path.
    mutable std::mutex m_mutex;
    std::string m_writeablePath;
};

} // namespace korvane::utility
