// The engine's file utilities: asset names resolved over search paths, a filename-lookup
// dictionary and extra file systems (such as a packed expansion archive), on top of the asset root
// folders of platform::files; plus the writable folder for what the app saves.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace stage {

// An extra source of files consulted after the asset folders (a packed archive, for instance).
class FileSystem
{
public:
    virtual ~FileSystem() = default;
    virtual bool isFileExist(const std::string& path) const = 0;
    // The size in bytes, -1 when the file is not there.
    virtual int64_t getSize(const std::string& path) const = 0;
    // A new array of size + 1 bytes (the last one NUL) owned by the caller, who frees it with
    // delete[]; null when the file cannot be read (size is then left alone).
    virtual char* getData(const std::string& path, int64_t& size) = 0;
};

// All calls are safe from any thread (textures load on a worker).
class FileUtilities
{
public:
    static FileUtilities& getInstance();

    // The asset root folders (those of platform::files, shared with the game's definitions).
    void setAssetRoots(const std::vector<std::string>& roots);
    void addAssetRoot(const std::string& root);
    std::vector<std::string> getAssetRoots() const;

    // Search paths, tried in order before the asset roots themselves. A relative path is taken
    // under each asset root and in the extra file systems; an absolute one as it stands. Each is
    // kept with a trailing "/"; empty entries are dropped.
    void setSearchPaths(const std::vector<std::string>& paths);
    void addSearchPath(const std::string& path);
    std::vector<std::string> getSearchPaths() const;

    // Names looked up here are replaced by their mapped name before the search (one step, no chain).
    void setFilenameLookupDictionary(const std::map<std::string, std::string>& dictionary);
    std::map<std::string, std::string> getFilenameLookupDictionary() const;

    // Extra file systems, consulted in the order added, after the asset folders. Kept for the rest
    // of the process (until reset).
    void addFileSystem(std::shared_ptr<FileSystem> fileSystem);
    std::size_t getFileSystemCount() const;

    // The path to read an asset from: the mapped name is tried under each search path, then
    // plainly; at each step in the asset folders first, then in the extra file systems. An absolute
    // name that names a file is answered as it stands. A hit in an extra file system is answered as
    // the relative path under which that file system has it. The empty text when nothing is found.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const;
    // -1 when not found.
    int64_t getFileSize(const std::string& name) const;
    // Whole contents of an asset (name or full path); empty when missing or unreadable.
    std::string getStringFromFile(const std::string& name) const;
    std::vector<uint8_t> getDataFromFile(const std::string& name) const;

    // The sorted names of the entries of a folder (an asset folder name or an absolute path);
    // "." and ".." are left out, sub-folders end in "/". Empty when it is no folder.
    std::vector<std::string> listFiles(const std::string& folder) const;
    bool isDirectoryExist(const std::string& folder) const;

    // Where the app writes its files (settings, downloads); kept with a trailing "/" and created on
    // first use. Defaults to "writable/" under the working directory.
    void setWritablePath(const std::string& path);
    std::string getWritablePath() const;
    // The same path without creating the folder, for reads that need no folder.
    std::string peekWritablePath() const;

    // Search paths, lookup dictionary, file systems and writable path back to their defaults (the
    // asset roots stay: they belong to platform::files).
    void reset();

private:
    FileUtilities() = default;
    struct Found
    {
        std::string path;
        FileSystem* fileSystem = nullptr;
    };
    Found find(const std::string& name) const;
    bool readWhole(const std::string& name, std::string& out) const;

    mutable std::mutex mutex_;
    std::vector<std::string> searchPaths_;
    std::map<std::string, std::string> lookup_;
    std::vector<std::shared_ptr<FileSystem>> fileSystems_;
    std::string writablePath_;
};

} // namespace stage
