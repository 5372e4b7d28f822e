/*
 * Chooses the art folders, content scale and texture format for the device, and gives access to
 * the expansion archive and the protected files. selectResourcesForDevice makes the choices,
 * stores them in the members, sets the search paths and then, if asked, feeds the format's name
 * mapping to the shared AssetMapping. The getters and getAssetMappingPath reflect those stored
 * choices, so they give the initial values until it has run. The salt is separate state under its
 * own mutex and has to be set before protected files are read.
 */
#include "userinterface/Utility/KVAssetConfig.h"

#include "native/KVNative.h"
#include "platform/stage/Director.h"
#include "platform/stage/FileUtilities.h"
#include "platform/stage/Programs.h"
#include "userinterface/Utility/KVFlatFileSystem.h"
#include "utility/KVLog.h"
#include "utility/KVSha1ContentProtector.h"

#include <algorithm>
#include <filesystem>

namespace korvane::userinterface {

AssetConfig* AssetConfig::getInstance()
{
    // Function-local statics are made once even when two threads ask together.
    static AssetConfig* instance = new AssetConfig();
    return instance;
}

// Creating the mapping here also registers its event listener, so mapping updates are heard from
// the first getInstance on.
AssetConfig::AssetConfig() : m_mapping(std::make_shared<AssetMapping>()) {}

std::string AssetConfig::suggestedResolution() const { return native::getSuggestedResolution(); }

bool AssetConfig::isDeviceConsideredTablet() const { return native::isDeviceConsideredTablet(); }

bool AssetConfig::needsHdAssets() const
{
    if (suggestedResolution() == "SD")
        return false;
    // Without a view there is no frame to measure, so the choice falls to standard definition.
    stage::View* view = stage::Director::getInstance().getView();
    if (view == nullptr)
        return false;
    const stage::Size frame = view->getFrameSize();
    const stage::Size design = view->getDesignResolutionSize();
    float height = frame.height;
    // On a tablet the longer side is used, so the result does not depend on how the device is
    // held: 2048 x 1536 and 1536 x 2048 both give 2048.
    if (isDeviceConsideredTablet())
        height = std::max(frame.width, frame.height);
    // A design height of zero gives scale 0 and thus standard definition instead of a division by
    // zero. For a design height of 960, a frame of 1440 gives exactly 1.5 and stays SD, while 1600
    // gives about 1.67 and selects HD.
    const float scale = design.height > 0.0f ? height / design.height : 0.0f;
    utility::kvlog("SD Texture to Resolution Scale: %f", scale);
    return scale > 1.5f;
}

int AssetConfig::selectResolution() const { return needsHdAssets() ? 1 : 0; }

// The order is the preference: a GPU that supports several of these formats gets the first one
// tested.
int AssetConfig::selectTextureFormat() const
{
    const stage::GpuCapabilities& gpu = stage::GpuCapabilities::getInstance();
    if (gpu.supportsS3TC())
        return kTextureFormatS3TC;
    if (gpu.supportsATITC())
        return kTextureFormatATITC;
    if (gpu.supportsPVRTC())
        return kTextureFormatPVRTC;
    return kTextureFormatNone;
}

std::string AssetConfig::getAssetMappingPath() const
{
    switch (m_textureFormat)
    {
    case kTextureFormatPVRTC: return "pvrtc.asset_mapping.json";
    case kTextureFormatS3TC: return "s3tc.asset_mapping.json";
    case kTextureFormatATITC: return "atitc.asset_mapping.json";
    default: return "";
    }
}

void AssetConfig::selectResourcesForDevice(bool applyMapping)
{
    // These two members are set first because getAssetMappingPath, used at the end, depends on the
    // stored format.
    m_resolution = selectResolution();
    m_textureFormat = selectTextureFormat();
    utility::kvlog("Selecting Resolution=%d, TextureFormat=%d", m_resolution, m_textureFormat);
    stage::FileUtilities& files = stage::FileUtilities::getInstance();
    std::vector<std::string> paths = files.getSearchPaths();
    if (needsHdAssets())
    {
        // The scale factor and the folder must change together: HD art is drawn at factor 2 so
        // that it takes up the same design size as SD art.
        stage::Director::getInstance().setContentScaleFactor(2.0f);
        paths.push_back("res/HD");
    }
    else
    {
        stage::Director::getInstance().setContentScaleFactor(1.0f);
        paths.push_back("res/SD");
    }
    if (isDeviceConsideredTablet())
        paths.push_back("ccs/tablet");
    paths.push_back("ccs/common");
    files.setSearchPaths(paths);
    // The mapping file is read through FileUtilities, so this comes after the search paths are
    // installed.
    if (applyMapping)
        m_mapping->addAssetMapping(getAssetMappingPath());
}

void AssetConfig::addExpansionFile(const std::string& name)
{
    utility::kvlog("Attempting to add expansion: %s", name.c_str());
    const std::string package = native::getPackageName();
    // For the name "main", version code 42 and package com.example.game this gives
    // main.42.com.example.game.obb.
    const std::string fileName = name + "." + native::getAppVersionCode() + "." + package + ".obb";
    const std::string path = native::getExternalStorageDirectory() + "/Android/obb/" + package + "/" + fileName;
    utility::kvlog("Expansion file path is: %s", path.c_str());
    // No expansion file is the usual case, not a damaged archive: said once, without an error.
    std::error_code failed;
    // The error_code overload does not throw; a path that cannot be examined counts as having no
    // expansion file.
    if (!std::filesystem::exists(path, failed))
    {
        utility::kvlog("No expansion file: %s", path.c_str());
        return;
    }
    auto fileSystem = std::make_shared<FlatFileSystem>(path);
    if (!fileSystem->isOpen())
        return;
    utility::kvlog("Added File System: %s", path.c_str());
    stage::FileUtilities::getInstance().addFileSystem(fileSystem);
}

std::string AssetConfig::getContentProtectedFile(const std::string& path)
{
    std::string text = stage::FileUtilities::getInstance().getStringFromFile(path);
    // A text shorter than the trailer cannot contain one. A missing, short or mismatched file
    // gives the same empty result, so callers cannot tell these cases apart.
    if (text.size() < utility::Sha1ContentProtector::kTrailerLength)
        return "";
    std::string salt;
    {
        // The salt is copied under the lock, so the check itself runs without holding it and a
        // concurrent change cannot disturb it.
        std::lock_guard<std::mutex> lock(m_saltMutex);
        salt = m_salt;
    }
    utility::Sha1ContentProtector protector(salt);
    if (!protector.unlock(text))
        return "";
    return text;
}

void AssetConfig::setContentProtectedSalt(const std::string& salt)
{
    std::lock_guard<std::mutex> lock(m_saltMutex);
    m_salt = salt;
}

} // namespace korvane::userinterface
