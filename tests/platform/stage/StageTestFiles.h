// A temporary folder of asset files for the stage tests, removed with the object; it also keeps
// the file utilities' and platform::files' settings and puts them back.
#pragma once

#include "platform/stage/FileUtilities.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace stage::test {

class TempAssets
{
public:
    TempAssets()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "stage-assets-XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        root_ = ::mkdtemp(buffer.data()) != nullptr ? std::string(buffer.data()) + "/" : std::string();
        FileUtilities& files = FileUtilities::getInstance();
        savedRoots_ = files.getAssetRoots();
        files.reset();
        files.setAssetRoots({root_ + "assets"});
        files.setWritablePath(root_ + "writable");
    }
    ~TempAssets()
    {
        FileUtilities& files = FileUtilities::getInstance();
        files.reset();
        files.setAssetRoots(savedRoots_);
        std::error_code ignored;
        if (!root_.empty())
            std::filesystem::remove_all(root_, ignored);
    }
    TempAssets(const TempAssets&) = delete;
    TempAssets& operator=(const TempAssets&) = delete;

    const std::string& root() const { return root_; }
    std::string assets() const { return root_ + "assets/"; }

    // Writes a file under the root (relative name), making its folders.
    std::string write(const std::string& relative, const std::string& content) const
    {
        const std::filesystem::path path = root_ + relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << content;
        return path.string();
    }
    std::string writeAsset(const std::string& name, const std::string& content) const
    {
        return write("assets/" + name, content);
    }

    // The first bytes of a PNG file of that size (enough for its header to be read).
    static std::string png(uint32_t width, uint32_t height)
    {
        std::string bytes("\x89PNG\r\n\x1a\n", 8);
        bytes += std::string("\0\0\0\x0dIHDR", 8);
        for (uint32_t v : {width, height})
            for (int shift = 24; shift >= 0; shift -= 8)
                bytes += static_cast<char>((v >> shift) & 0xFF);
        bytes += std::string("\x08\x06\0\0\0", 5);
        return bytes;
    }

private:
    std::string root_;
    std::vector<std::string> savedRoots_;
};

} // namespace stage::test
