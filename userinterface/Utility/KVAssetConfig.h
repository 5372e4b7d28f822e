// Start-up decisions about the app's art: high or standard definition, the compressed texture
// format and its name mapping, the expansion archive as an extra file system, and the reading of
// the content-protected data files.
#pragma once

#include "userinterface/Utility/KVAssetMapping.h"

#include <memory>
#include <mutex>
#include <string>

namespace korvane::userinterface {

class AssetConfig
{
public:
    enum TextureFormat
    {
        kTextureFormatNone = 0,
        kTextureFormatPVRTC = 1,
        kTextureFormatS3TC = 2,
        kTextureFormatATITC = 3,
    };

    // Created on first use, once, from any thread.
    static AssetConfig* getInstance();

    virtual void selectResourcesForDevice(bool applyMapping);
    virtual void addExpansionFile(const std::string& name);
    // The content of a protected file whose trailer matches, else the empty text.
    virtual std::string getContentProtectedFile(const std::string& path);
    virtual void setContentProtectedSalt(const std::string& salt);
    virtual ~AssetConfig() = default;

    int selectTextureFormat() const;
    bool needsHdAssets() const;
    int selectResolution() const;
    std::string getAssetMappingPath() const;

    int getSelectedResolution() const { return m_resolution; }
    int getSelectedTextureFormat() const { return m_textureFormat; }
    std::shared_ptr<AssetMapping> getAssetMapping() const { return m_mapping; }

protected:
    AssetConfig();

    // The platform's answers about the device (the Java side's); tests replace them.
    virtual std::string suggestedResolution() const;
    virtual bool isDeviceConsideredTablet() const;

private:
    std::shared_ptr<AssetMapping> m_mapping;
    int m_resolution = 0;
    int m_textureFormat = kTextureFormatNone;
    std::string m_salt;
    mutable std::mutex m_saltMutex;
};

} // namespace korvane::userinterface
