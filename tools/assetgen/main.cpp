// assetgen [manifest] [output folder]: writes the stand-in assets the manifest names
// (defaults: assets/manifest.json and assets/files, run from the repository root). The source
// files the manifest names (the game's audio manifest) are read under the folder above the
// manifest's own: the repository root.
#include "tools/assetgen/AssetGenerator.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

int main(int argc, char** argv)
{
    std::string manifestPath = argc > 1 ? argv[1] : "assets/manifest.json";
    std::filesystem::path out = argc > 2 ? argv[2] : "assets/files";
    std::ifstream in(manifestPath, std::ios::binary);
    if (!in)
    {
        std::fprintf(stderr, "assetgen: cannot read %s\n", manifestPath.c_str());
        return 1;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    assetgen::Files files;
    std::string error;
    std::filesystem::path sourceRoot = std::filesystem::path(manifestPath).parent_path().parent_path();
    if (sourceRoot.empty())
        sourceRoot = ".";
    if (!assetgen::buildFiles(text, sourceRoot.string(), files, error))
    {
        std::fprintf(stderr, "assetgen: %s: %s\n", manifestPath.c_str(), error.c_str());
        return 1;
    }
    for (const auto& [path, content] : files)
    {
        std::filesystem::path target = out / path;
        if (path.empty() || path.find("..") != std::string::npos || std::filesystem::path(path).is_absolute())
        {
            std::fprintf(stderr, "assetgen: refusing path %s\n", path.c_str());
            return 1;
        }
        std::error_code ec;
        std::filesystem::create_directories(target.parent_path(), ec);
        std::ofstream file(target, std::ios::binary | std::ios::trunc);
        if (!file.write(content.data(), static_cast<std::streamsize>(content.size())))
        {
            std::fprintf(stderr, "assetgen: cannot write %s\n", target.string().c_str());
            return 1;
        }
    }
    std::printf("assetgen: %zu files written under %s\n", files.size(), out.string().c_str());
    return 0;
}
