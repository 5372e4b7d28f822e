// One download of an expansion's assets: queues every asset whose stored version differs from the
// manifest's, fetches them, checks and stores each, and announces progress and the end.
#pragma once

#include "data/KVValue.h"
#include "utility/KVCallbackList.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace korvane::network
{

class AssetDownloader;
class HttpResponse;

class DownloadExpansionOperation : public std::enable_shared_from_this<DownloadExpansionOperation>
{
public:
    DownloadExpansionOperation(AssetDownloader& downloader, const std::string& expansion, const data::Value& manifest);
    virtual ~DownloadExpansionOperation() = default;
    DownloadExpansionOperation(const DownloadExpansionOperation&) = delete;
    DownloadExpansionOperation& operator=(const DownloadExpansionOperation&) = delete;

    void start() { downloadExpansion(); }
    void downloadExpansion();

    const std::string& getExpansionName() const { return m_expansion; }
    int32_t getDownloadedAssetCount() const { return m_downloaded; }
    int32_t getAssetsToDownloadCount() const { return m_toDownload; }

protected:
    // A refused key counts at once as a failed download.
    void downloadAsset(const std::string& key);
    void downloadAssetCompleted(HttpResponse* response);
    bool saveAssetToDisk(const std::string& key, const std::vector<char>& bytes);
    void downloadExpansionOperationDidFinish();

private:
    // Counts one finished download, announces the progress and, after the last, the end.
    void countDownload();
    void announceAssetMapping(const std::vector<char>& bytes);

    AssetDownloader& m_downloader;
    std::string m_expansion;
    data::Value m_manifest;
    int32_t m_downloaded = 0;
    int32_t m_toDownload = 0;
    utility::CallbackList m_callbacks;
};

} // namespace korvane::network
