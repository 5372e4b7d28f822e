/*
 * Keeps the list of expansions and their manifests up to date and starts the download of one
 * expansion at a time. Configuration fixes the server address and the assets directory, then asks
 * for the list; a list that arrives is filtered, stored and followed by one manifest request for
 * each kept expansion. Without a network the stored copies of both are used instead. Names from
 * the server become file paths and URLs, so they go through the name checks at the top. An
 * expansion counts as downloaded when the data store holds the manifest's version for each asset
 * key.
 */
#include "network/KVAssetDownloader.h"

#include "data/KVDataManager.h"
#include "data/KVJsonValueFormatter.h"
#include "native/KVNative.h"
#include "network/KVDownloadExpansionOperation.h"
#include "network/KVHttpClient.h"
#include "network/KVHttpRequest.h"
#include "network/KVHttpResponse.h"
#include "utility/KVAssertHandler.h"
#include "utility/KVFileUtil.h"
#include "utility/KVLog.h"

#include <utility>

namespace korvane::network
{

using data::Value;

const std::string AssetDownloader::kEventKeyExpansionDownloadDidFinish = "ExpansionDownloadDidFinish";
const std::string AssetDownloader::kEventKeyExpansionDownloadDidFail = "ExpansionDownloadDidFail";
const std::string AssetDownloader::kEventKeyExpansionProgressDidUpdate = "ExpansionProgressDidUpdate";
const std::string AssetDownloader::kEventKeyExpansionAssetMappingDidUpdate = "ExpansionAssetMappingDidUpdate";
const std::string AssetDownloader::kEventParamExpansion = "expansion";
const std::string AssetDownloader::kEventParamDownloadedAssets = "downloaded_assets";
const std::string AssetDownloader::kEventParamTotalAssets = "total_assets";
const std::string AssetDownloader::kDataKeyExpansionList = "expansion_list";
const std::string AssetDownloader::kDataKeyExpansionManifests = "expansion_manifests";
const std::string AssetDownloader::kAssetMappingKey = "/asset_mapping.json";

namespace
{

// The longest name most file systems take for one directory entry.
constexpr size_t kMaxNameLength = 255;

// Works as an allow list of ASCII bytes, so a slash, a backslash, a colon, a percent sign or any
// byte of a multi-byte UTF-8 character fails. The length is counted in bytes.
bool isSafeName(const std::string& name)
{
    // "." and ".." consist of allowed characters, so the loop alone would let them through and a
    // path could climb out of its directory. A longer run such as "..." is an ordinary name and
    // passes.
    if (name.empty() || name.size() > kMaxNameLength || name == "." || name == "..")
        return false;
    for (char c : name)
    {
        bool letterOrDigit = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!letterOrDigit && c != ' ' && c != '.' && c != '_' && c != '-' && c != '@' && c != '+')
            return false;
    }
    return true;
}

// Every "/"-separated part is a safe name, so an empty part ("//", a leading or trailing "/") fails.
bool isSafeRelativePath(const std::string& path)
{
    // For "a/b" the parts are "a" (start 0, end 1) and "b" (start 2, no further slash), which
    // gives true. For "a/" the second part starts at 2, the length of the text, where substr gives
    // an empty string that isSafeName refuses.
    size_t start = 0;
    while (true)
    {
        size_t end = path.find('/', start);
        if (!isSafeName(path.substr(start, end == std::string::npos ? std::string::npos : end - start)))
            return false;
        if (end == std::string::npos)
            return true;
        start = end + 1;
    }
}

} // namespace

AssetDownloader* AssetDownloader::getInstance()
{
    static AssetDownloader* instance = new AssetDownloader();
    return instance;
}

AssetDownloader::AssetDownloader() = default;

AssetDownloader::~AssetDownloader() = default;

bool AssetDownloader::isNetworkAvailable() const
{
    return native::isNetworkAvailable();
}

std::string AssetDownloader::textureFormatName(int code)
{
    switch (code)
    {
    case 0: return "PNG";
    case 1: return "PVR";
    case 2: return "S3TC";
    case 3: return "ATITC";
    default: return std::string();
    }
}

std::string AssetDownloader::resolutionName(int code)
{
    switch (code)
    {
    case 0: return "SD";
    case 1: return "HD";
    default: return std::string();
    }
}

bool AssetDownloader::isSafeExpansionName(const std::string& name)
{
    return isSafeName(name);
}

bool AssetDownloader::isSafeSubdirectory(const std::string& path)
{
    return isSafeRelativePath(path);
}

// The leading slash is cut before the check, because isSafeRelativePath would see an empty first
// part. "/img/a.png" is checked as "img/a.png"; "/" is too short, and "//a" leaves "/a", whose
// first part is empty.
bool AssetDownloader::isSafeAssetKey(const std::string& key)
{
    return key.size() > 1 && key[0] == '/' && isSafeRelativePath(key.substr(1));
}

bool AssetDownloader::versionText(const Value& version, std::string& text)
{
    if (version.getType() == Value::kVector || version.getType() == Value::kMap)
        return false;
    text = version.asString();
    return true;
}

// A safe key cannot contain ">", so two different safe keys never give the same result:
// "/img/a.png" becomes ">img>a.png".
std::string AssetDownloader::safeAssetKey(const std::string& key)
{
    std::string safe = key;
    for (char& c : safe)
        if (c == '/')
            c = '>';
    return safe;
}

utility::ConfigToken<AssetDownloader> AssetDownloader::configure(utility::ConfigToken<utility::FileUtil> fileToken,
                                                                 utility::ConfigToken<HttpClient> httpToken,
                                                                 utility::ConfigToken<data::DataManager> dataToken,
                                                                 const std::string& baseUrl, int textureFormat,
                                                                 int resolution)
{
    using Token = utility::ConfigToken<AssetDownloader>;
    // A trailing slash is refused because the URL builders put their own slash after the base. No
    // member has been changed yet when this check or the next one fails.
    if (!fileToken.isValid() || !httpToken.isValid() || !dataToken.isValid() || baseUrl.empty() ||
        baseUrl.back() == '/')
        return Token::invalid();
    utility::FileUtil* files = utility::FileUtil::getInstance();
    std::string writable = files->getWriteablePath();
    // Without a writable directory there is no place that belongs to this app.
    if (writable.empty())
        return Token::invalid();

    m_baseUrl = baseUrl;
    m_textureFormat = textureFormat;
    m_resolution = resolution;
    m_assetsDirectory = writable + "Assets";
    if (!files->doesDirectoryExist(m_assetsDirectory))
    {
        utility::kvlog("Creating assets directory");
        files->createDirectory(m_assetsDirectory);
    }
    // Comes last because it builds URLs from the base, format and resolution, and directories
    // under m_assetsDirectory. The returned token says nothing about whether the list arrives.
    updateExpansionList();
    return Token::valid();
}

namespace
{

// Blanks are the one character of a safe name that a URL cannot carry as it is.
void appendWithEncodedBlanks(std::string& url, const std::string& text)
{
    for (char c : text)
    {
        if (c == ' ')
            url += "%20";
        else
            url += c;
    }
}

} // namespace

// Format 1, resolution 1 and the name "My Pack" give the base followed by "/PVR/HD/My%20Pack".
std::string AssetDownloader::expansionUrl(const std::string& name) const
{
    std::string url = m_baseUrl + "/" + textureFormatName(m_textureFormat) + "/" + resolutionName(m_resolution) + "/";
    appendWithEncodedBlanks(url, name);
    return url;
}

std::string AssetDownloader::assetUrlForKey(const std::string& key, const std::string& expansion) const
{
    std::string url = expansionUrl(expansion);
    appendWithEncodedBlanks(url, key);
    return url;
}

// Joins the parts as they are and checks nothing, so the caller must have passed both names
// through the checks above. The key brings its own leading slash, and blanks stay blanks, unlike
// in the URL.
std::string AssetDownloader::assetPathForKey(const std::string& key, const std::string& expansion) const
{
    return m_assetsDirectory + "/" + expansion + key;
}

// Works from the top level down, so that a parent exists before its child. "Pack/img/ui" tries
// "Pack", then "Pack/img", then "Pack/img/ui", each under the assets directory.
void AssetDownloader::createDirectories(const std::string& relativePath)
{
    utility::FileUtil* files = utility::FileUtil::getInstance();
    std::string path = m_assetsDirectory;
    size_t start = 0;
    while (start <= relativePath.size())
    {
        size_t end = relativePath.find('/', start);
        if (end == std::string::npos)
            end = relativePath.size();
        path += "/" + relativePath.substr(start, end - start);
        if (!files->doesDirectoryExist(path))
            files->createDirectory(path);
        start = end + 1;
    }
}

void AssetDownloader::updateExpansionList()
{
    data::DataManager* store = data::DataManager::getInstance();
    if (!isNetworkAvailable())
    {
        const Value& list = store->getValue(kDataKeyExpansionList);
        const Value& manifests = store->getValue(kDataKeyExpansionManifests);
        // The stored list takes the same path as a fresh one, so its names are checked again and
        // missing directories are made again.
        if (list.getType() == Value::kMap)
            takeExpansionList(list);
        // Manifests are taken whole; their asset keys are checked where they are used, in
        // isExpansionDownloaded and in the download operation.
        if (manifests.getType() == Value::kMap)
            m_assetManifests = manifests;
        return;
    }
    auto* request = new HttpRequest();
    request->setMethod(HttpRequest::GET);
    request->setUrl(m_baseUrl + "/" + textureFormatName(m_textureFormat) + "/" + resolutionName(m_resolution) +
                    "/expansions.json");
    request->setCompletion(m_callbacks.create<void(HttpResponse*)>(
        [this](HttpResponse* response) { updateExpansionListCompleted(response); }));
    HttpClient::getInstance()->send(request);
}

void AssetDownloader::updateExpansionListCompleted(HttpResponse* response)
{
    // Each failure below returns before anything is replaced, so the earlier list and manifests
    // stay in use.
    if (!response->isSuccess())
    {
        utility::kverror("Could not download expansion list");
        return;
    }
    Value list = data::JsonValueFormatter().parseString(response->getBodyString());
    KV_ASSERT(list.getType() == Value::kMap, "Expansion list must be a value map");
    if (list.getType() != Value::kMap)
    {
        utility::kverror("Expansion list must be a value map");
        return;
    }
    takeExpansionList(list);
    // Saves the filtered member, not the parsed answer, so refused expansion names do not reach
    // the store. The manifest requests then run over the same filtered list.
    data::DataManager::getInstance()->setValue(kDataKeyExpansionList, m_expansionList);
    updateExpansionAssetManifests();
}

// Given "Pack" with the subdirectories "img" and "../x", and a second expansion named "..", this
// makes "Assets/Pack" and "Assets/Pack/img", refuses "../x" with a log line and skips ".."
// entirely.
void AssetDownloader::takeExpansionList(const Value& list)
{
    utility::FileUtil* files = utility::FileUtil::getInstance();
    Value kept(Value::kMap);
    for (auto entry = list.mapConstBegin(); entry != list.mapConstEnd(); ++entry)
    {
        const std::string& name = entry->first;
        if (!isSafeExpansionName(name))
        {
            utility::kverror("Refusing expansion %s: not a plain name", name.c_str());
            continue;
        }
        std::string directory = m_assetsDirectory + "/" + name;
        if (!files->doesDirectoryExist(directory))
        {
            utility::kvlog("Creating directory for expansion %s", name.c_str());
            files->createDirectory(directory);
        }
        const Value& subdirectories = entry->second;
        if (subdirectories.getType() == Value::kVector)
        {
            for (auto sub = subdirectories.vectorConstBegin(); sub != subdirectories.vectorConstEnd(); ++sub)
            {
                // An entry that is not a string turns into an empty path, which isSafeSubdirectory
                // refuses.
                std::string subdirectory = sub->getType() == Value::kString ? sub->asString() : std::string();
                if (!isSafeSubdirectory(subdirectory))
                {
                    utility::kverror("Refusing subdirectory %s of expansion %s", subdirectory.c_str(), name.c_str());
                    continue;
                }
                if (!files->doesDirectoryExist(directory + "/" + subdirectory))
                {
                    utility::kvlog("Creating subdirectory %s", subdirectory.c_str());
                    createDirectories(name + "/" + subdirectory);
                }
            }
        }
        // The value is kept as the server sent it, refused subdirectories included; they are
        // refused again when the stored list is taken.
        kept[name] = subdirectories;
    }
    // Replaces the whole list, so an expansion the server no longer names drops out, while its
    // directory on disk stays.
    m_expansionList = std::move(kept);
}

void AssetDownloader::updateExpansionAssetManifests()
{
    for (auto entry = m_expansionList.mapConstBegin(); entry != m_expansionList.mapConstEnd(); ++entry)
    {
        auto* request = new HttpRequest();
        request->setMethod(HttpRequest::GET);
        request->setUrl(expansionUrl(entry->first) + "/asset_manifest.json");
        // The tag carries the name to the completion, because the answers for all expansions
        // arrive at the same method.
        request->setTag(entry->first);
        request->setCompletion(m_callbacks.create<void(HttpResponse*)>(
            [this](HttpResponse* response) { updateExpansionAssetManifestCompleted(response); }));
        HttpClient::getInstance()->send(request);
    }
}

void AssetDownloader::updateExpansionAssetManifestCompleted(HttpResponse* response)
{
    const std::string& expansion = response->getRequest()->getTag();
    if (!response->isSuccess())
    {
        utility::kverror("Could not download expansion manifest");
        return;
    }
    Value manifest = data::JsonValueFormatter().parseString(response->getBodyString());
    KV_ASSERT(manifest.getType() == Value::kMap, "Asset manifest must be a value map");
    if (manifest.getType() != Value::kMap)
    {
        utility::kverror("Asset manifest must be a value map");
        return;
    }
    // Only this expansion's entry changes, so a failed or malformed answer for one leaves the
    // others alone. The whole map is stored each time, because it sits under one data key.
    m_assetManifests[expansion] = std::move(manifest);
    data::DataManager* store = data::DataManager::getInstance();
    store->setValue(kDataKeyExpansionManifests, m_assetManifests);
    store->flush(false);
    utility::kvlog("Added manifest for expansion: %s", expansion.c_str());
}

// Compares recorded versions only and does not look at the files. One missing, outdated or refused
// asset makes the answer false; a manifest that is an empty map gives true.
bool AssetDownloader::isExpansionDownloaded(const std::string& name) const
{
    const Value& manifest = m_assetManifests.at(name);
    if (manifest.getType() != Value::kMap)
    {
        utility::kverror("Expansion %s does not exist in the expansion list", name.c_str());
        return false;
    }
    data::DataManager* store = data::DataManager::getInstance();
    for (auto asset = manifest.mapConstBegin(); asset != manifest.mapConstEnd(); ++asset)
    {
        std::string version;
        // A refused key is treated as not stored, so an expansion whose manifest contains one
        // never counts as downloaded.
        const Value& stored = isSafeAssetKey(asset->first) ? store->getValue(safeAssetKey(asset->first)) : Value::Null;
        if (stored.getType() == Value::kNull)
        {
            utility::kvdebug("Assets not stored for expansion %s", name.c_str());
            return false;
        }
        // With "3" stored and "4" in the manifest the asset is outdated. The test is for equality,
        // so a lower version in the manifest also calls for a download.
        if (!versionText(asset->second, version) || stored.asString() != version)
        {
            utility::kvdebug("Assets need updating for expansion %s", name.c_str());
            return false;
        }
    }
    return true;
}

void AssetDownloader::downloadExpansion(const std::string& name)
{
    if (!isNetworkAvailable())
    {
        utility::kverror("Internet connection is needed to download an expansion");
        return;
    }
    const Value& manifest = m_assetManifests.at(name);
    if (!isSafeExpansionName(name))
    {
        utility::kverror("Refusing expansion %s: not a plain name", name.c_str());
        return;
    }
    if (manifest.getType() != Value::kMap)
    {
        utility::kverror("Cannot download expansion %s; it does not exist in the expansion list", name.c_str());
        return;
    }
    // The previous operation goes with its callbacks: its late answers are dropped.
    m_operation = std::make_shared<DownloadExpansionOperation>(*this, name, manifest);
    // Runs only once m_operation owns the object, since the operation locks weak_from_this to stay
    // alive while listeners run.
    m_operation->start();
}

} // namespace korvane::network
