/*
 * Brings one expansion's assets to the versions of its manifest. It first queues the assets whose
 * stored version is missing or different, then requests them; an answer is checked for length,
 * written to disk and only then recorded. Success, failure and refusal all end in one count per
 * queued asset, and the count that reaches the total raises the finish or fail event. Listeners
 * may replace the operation while it runs, so the methods that start the work or receive an answer
 * hold a reference to it.
 */
#include "network/KVDownloadExpansionOperation.h"

#include "data/KVDataManager.h"
#include "data/KVJsonValueFormatter.h"
#include "network/KVAssetDownloader.h"
#include "network/KVHttpClient.h"
#include "network/KVHttpRequest.h"
#include "network/KVHttpResponse.h"
#include "utility/KVAssertHandler.h"
#include "utility/KVEventDispatcher.h"
#include "utility/KVFileUtil.h"
#include "utility/KVLog.h"

#include <cctype>

namespace korvane::network
{

using data::Value;

namespace
{

// The Content-Length of the last header block (the answer's own, after any redirect), or -1 when it
// has none or the value is not a plain decimal number.
long long declaredLength(const std::vector<char>& headerBytes)
{
    // Each redirect adds its own header block, so the search goes back from the end to the last
    // status line. With a single block no newline precedes "HTTP/" and reading starts at 0. After
    // a 302 with length 5 and a 200 with length 120 the result is 120.
    std::string headers(headerBytes.begin(), headerBytes.end());
    size_t block = headers.rfind("\nHTTP/");
    size_t lineStart = block == std::string::npos ? 0 : block + 1;
    long long length = -1;
    while (lineStart < headers.size())
    {
        size_t lineEnd = headers.find('\n', lineStart);
        if (lineEnd == std::string::npos)
            lineEnd = headers.size();
        std::string line = headers.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;
        static const std::string kName = "content-length:";
        if (line.size() < kName.size())
            continue;
        // Header names ignore case, so the line's letters are lowered and kName must stay in lower
        // case.
        bool matches = true;
        for (size_t i = 0; i < kName.size() && matches; ++i)
            matches = std::tolower(static_cast<unsigned char>(line[i])) == kName[i];
        if (!matches)
            continue;
        size_t i = kName.size();
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        size_t digits = i;
        long long value = 0;
        // Eighteen digits always fit a long long. A nineteenth stays unread, so i stops short of
        // the line's end and the length becomes -1 instead of overflowing.
        while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i])) && i - digits < 18)
            value = value * 10 + (line[i++] - '0');
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
            ++i;
        // "120" gives 120, while "12x" and an empty value give -1. If the header is repeated
        // within the block, the last one counts.
        length = (i == digits || i != line.size()) ? -1 : value;
    }
    return length;
}

} // namespace

DownloadExpansionOperation::DownloadExpansionOperation(AssetDownloader& downloader, const std::string& expansion,
                                                       const Value& manifest)
    : m_downloader(downloader), m_expansion(expansion), m_manifest(manifest)
{
    KV_ASSERT(manifest.size() > 0, "Manifest cannot be empty for expansion");
}

void DownloadExpansionOperation::downloadExpansion()
{
    // A listener of the events raised below may start another download, which drops this one.
    auto keepAlive = weak_from_this().lock();
    utility::kvlog("Start download expansion operation for %s", m_expansion.c_str());
    data::DataManager* store = data::DataManager::getInstance();
    std::vector<std::string> queued;
    if (m_manifest.getType() == Value::kMap)
    {
        for (auto asset = m_manifest.mapConstBegin(); asset != m_manifest.mapConstEnd(); ++asset)
        {
            const std::string& key = asset->first;
            std::string version;
            // A refused key is queued anyway, so that it counts as a failed download.
            if (!AssetDownloader::isSafeAssetKey(key) || !AssetDownloader::versionText(asset->second, version))
            {
                queued.push_back(key);
                continue;
            }
            const Value& stored = store->getValue(AssetDownloader::safeAssetKey(key));
            if (stored.getType() == Value::kNull)
            {
                utility::kvlog("Asset not stored, downloading asset %s", key.c_str());
                queued.push_back(key);
            }
            else if (stored.asString() != version)
            {
                utility::kvlog("Asset needs updating, downloading asset %s", key.c_str());
                queued.push_back(key);
            }
            else
            {
                utility::kvlog("Asset already stored %s", key.c_str());
            }
        }
    }
    if (queued.empty())
    {
        utility::kvlog("All assets are stored and do not need updating");
        return;
    }
    // Set before the loop, because downloadAsset counts a refused key at once and countDownload
    // compares with this total.
    m_toDownload = static_cast<int32_t>(queued.size());
    for (const std::string& key : queued)
        downloadAsset(key);
}

void DownloadExpansionOperation::downloadAsset(const std::string& key)
{
    std::string version;
    if (!AssetDownloader::isSafeAssetKey(key) || !AssetDownloader::versionText(m_manifest.at(key), version))
    {
        utility::kverror("Refusing asset %s of expansion %s: not a plain relative path with a version", key.c_str(),
                         m_expansion.c_str());
        // Counted like an answer, since no request will come back for this key and the total would
        // otherwise never be reached.
        countDownload();
        return;
    }
    auto* request = new HttpRequest();
    request->setMethod(HttpRequest::GET);
    request->setUrl(m_downloader.assetUrlForKey(key, m_expansion));
    request->setTag(key);
    request->setCompletion(m_callbacks.create<void(HttpResponse*)>(
        [this](HttpResponse* response) { downloadAssetCompleted(response); }));
    HttpClient::getInstance()->send(request);
}

void DownloadExpansionOperation::downloadAssetCompleted(HttpResponse* response)
{
    // Also covers the mapping event, after which countDownload still uses the members.
    auto keepAlive = weak_from_this().lock();
    const std::string& key = response->getRequest()->getTag();
    // An answer without a usable Content-Length gives -1, which no body size equals, so it is
    // rejected just like a truncated one.
    if (!response->isSuccess())
    {
        utility::kverror("Could not download %s", key.c_str());
    }
    else if (declaredLength(response->getHeaders()) != static_cast<long long>(response->getBody().size()))
    {
        utility::kverror("Invalid data length for %s!", key.c_str());
    }
    else if (saveAssetToDisk(key, response->getBody()))
    {
        std::string version;
        // The result can be ignored: a request is sent only for a key whose version already passed
        // versionText.
        AssetDownloader::versionText(m_manifest.at(key), version);
        // Recorded after the file is written, so that an interruption between the two leads to
        // another download and not to a version without its file.
        data::DataManager* store = data::DataManager::getInstance();
        store->setValue(AssetDownloader::safeAssetKey(key), Value(version));
        store->flush(false);
        utility::kvlog("Asset downloaded successfully: %s", key.c_str());
        if (key == AssetDownloader::kAssetMappingKey)
            announceAssetMapping(response->getBody());
    }
    else
    {
        utility::kverror("%s failed to save to disk", key.c_str());
    }
    countDownload();
}

bool DownloadExpansionOperation::saveAssetToDisk(const std::string& key, const std::vector<char>& bytes)
{
    // Checked again here: this is the one place that writes a server-named file.
    if (!AssetDownloader::isSafeAssetKey(key) || !AssetDownloader::isSafeExpansionName(m_expansion) ||
        m_downloader.getAssetsDirectory().empty())
        return false;
    const char* first = bytes.data();
    return utility::FileUtil::getInstance()->atomicWrite(m_downloader.assetPathForKey(key, m_expansion), first,
                                                         first + bytes.size());
}

void DownloadExpansionOperation::announceAssetMapping(const std::vector<char>& bytes)
{
    // Runs with the file already stored and recorded, so an unreadable or empty mapping is logged
    // but does not undo the download.
    Value mapping = data::JsonValueFormatter().parseCharVector(bytes);
    if (mapping.getType() == Value::kMap && mapping.size() > 0)
    {
        utility::EventDispatcher::getInstance()->notify(AssetDownloader::kEventKeyExpansionAssetMappingDidUpdate,
                                                        mapping);
        utility::kvlog("Added asset mapping file for expansion: %s", m_expansion.c_str());
    }
    else
    {
        utility::kverror("Failed to add asset mapping file for expansion: %s", m_expansion.c_str());
    }
}

void DownloadExpansionOperation::countDownload()
{
    // Counts finished attempts, not successes. With three queued assets and one failure the events
    // still say 1, 2 and 3 of 3, and the third is followed by the fail event.
    ++m_downloaded;
    Value progress(Value::kMap);
    progress[AssetDownloader::kEventParamExpansion] = Value(m_expansion);
    progress[AssetDownloader::kEventParamDownloadedAssets] = Value(m_downloaded);
    progress[AssetDownloader::kEventParamTotalAssets] = Value(m_toDownload);
    utility::EventDispatcher::getInstance()->notify(AssetDownloader::kEventKeyExpansionProgressDidUpdate, progress);
    if (m_downloaded == m_toDownload)
        downloadExpansionOperationDidFinish();
}

void DownloadExpansionOperation::downloadExpansionOperationDidFinish()
{
    // Asks the data store instead of keeping a failure flag: an asset that failed has a missing or
    // outdated version there, so the check comes out false.
    bool complete = m_downloader.isExpansionDownloaded(m_expansion);
    utility::EventDispatcher::getInstance()->notify(complete ? AssetDownloader::kEventKeyExpansionDownloadDidFinish
                                                             : AssetDownloader::kEventKeyExpansionDownloadDidFail,
                                                    Value(m_expansion));
}

} // namespace korvane::network
