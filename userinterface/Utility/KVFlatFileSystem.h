// A packed archive served to the engine's file utilities as an extra file system.
#pragma once

#include "platform/stage/FileUtilities.h"
#include "utility/KVFlatFile.h"

#include <string>

namespace korvane::userinterface {

class FlatFileSystem : public utility::FlatFile, public stage::FileSystem
{
public:
    // The archive is opened and checked at once; the caller tests isOpen().
    explicit FlatFileSystem(const std::string& path) : utility::FlatFile(path) {}

    bool isFileExist(const std::string& path) const override { return utility::FlatFile::isFileExist(path); }
    int64_t getSize(const std::string& path) const override { return utility::FlatFile::getSize(path); }
    char* getData(const std::string& path, int64_t& size) override { return utility::FlatFile::getData(path, size); }
};

} // namespace korvane::userinterface
