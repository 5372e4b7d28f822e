// The catalogue of worlds and levels and the keeper of the player's progress. The catalogue is the
// "worlds" part of the master configuration held by its source; it is walked in place, never copied,
// and only two indexes are built from it. Progress lives in the data store under "world_progress" and
// "level_progress". Level files named by the configuration are downloaded, sealed with the protection
// salt and cached under "leveldata/" in the writable directory. Main thread only.
#pragma once

#include "data/KVValue.h"
#include "economy/ResourceStorage/KVResourceAmount.h"
#include "level/KVLevelId.h"
#include "level/KVMasterConfigSource.h"
#include "level/KVWorldStatus.h"
#include "utility/KVCallbackFunction.h"
#include "utility/KVCallbackList.h"
#include "utility/KVConfigToken.h"
#include "utility/KVEventListenerList.h"

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace korvane::utility {
class FileUtil;
}
namespace korvane::network {
class HttpClient;
class HttpResponse;
}
namespace korvane::data {
class DataManager;
}

namespace korvane::level {

class LevelManager
{
public:
    // Worlds below this number are single-player worlds.
    static constexpr int kFirstNonSingleplayerWorldId = 100000;
    static const int kTournamentVaultId;
    static const int kSandboxWorldId;

    static const std::string kEventKeyRefreshAllLevelDataCompleted;
    static const std::string kEventKeyRefreshAllLevelDataNotRequired;
    static const std::string kEventParamDownloaded;
    static const std::string kEventParamFailed;

    static const std::string kDataKeyWorldProgress;
    static const std::string kDataKeyLevelProgress;
    static const std::string kDataKeyStatus;
    static const std::string kDataKeyIsUnlocked;
    static const std::string kDataKeyStarsEarned;
    static const std::string kDataKeyCollectedResources;
    static const std::string kDataKeyUpdatedAt;
    static const std::string kLevelDataDirectory;

    // A function of one entry that answers whether to go on.
    using Visitor = std::function<bool(const data::Value& entry)>;
    // Fetches a level file; the completion gets the response (null counts as failed).
    using Completion = utility::CallbackFunction<void(network::HttpResponse*)>;

    // Made once (thread-safe) through LevelManagerFactory.
    static LevelManager* getInstance();

    // Without a salt (until setProtectionSalt) no level file is written or read.
    LevelManager();

    virtual std::string getProtectionSalt() const;
    virtual void setProtectionSalt(const std::string& salt);
    virtual bool getAutoRefreshLevelData() const;
    virtual void setAutoRefreshLevelData(bool autoRefresh);
    virtual WorldStatus getWorldStatus(int world);
    virtual void setWorldStatus(int world, const WorldStatus& status);
    virtual LevelId getNextLevel(const LevelId& id);
    virtual bool isLevelUnlocked(const LevelId& id);
    virtual bool isLevelSupported(const LevelId& id);
    virtual void setLevelUnlocked(const LevelId& id, bool unlocked);
    virtual LevelId getHighestUnlockedLevel();
    virtual LevelId getHighestCompletedLevel();
    virtual int getAbsoluteLevelNumber(const LevelId& id);
    virtual int getStarsAchieved(const LevelId& id);
    virtual void setStarsAchieved(const LevelId& id, int stars);
    virtual economy::Price getCollectedResources(const LevelId& id);
    virtual void setCollectedResources(const LevelId& id, const economy::Price& price);
    virtual ~LevelManager();
    // Rebuilds the indexes and writes missing progress defaults from the source's configuration (the
    // argument is that same configuration).
    virtual bool configureFromMasterJson(const data::Value& masterJson);
    // The source's current configuration; null without a source.
    virtual const data::Value& getMasterJson() const;
    virtual bool verifyMasterJson(const data::Value& masterJson, std::string& error);
    virtual bool saveLevelData(const LevelId& id, const std::vector<char>& bytes);

    LevelManager(const LevelManager&) = delete;
    LevelManager& operator=(const LevelManager&) = delete;

    // Not owned; the session installs itself before configure.
    void setMasterConfigSource(MasterConfigSource* source) { m_source = source; }
    MasterConfigSource* getMasterConfigSource() const { return m_source; }

    // Valid only when the source had loaded a stored configuration and it configured the catalogue.
    utility::ConfigToken<LevelManager> configure(utility::ConfigToken<utility::FileUtil> fileToken,
                                                 utility::ConfigToken<network::HttpClient> httpToken,
                                                 utility::ConfigToken<data::DataManager> dataToken);

    // Catalogue queries; -1 stands for the first or last world where a range is asked.
    std::vector<int> getWorlds();
    int getLastSingleplayerWorldNumber(bool onlyLive);
    bool isWorldLive(int world);
    std::string getWorldName(int world);
    int getNumberOfLevelsInWorld(int world);
    std::vector<LevelId> getLevels(int world);
    std::vector<LevelId> getUnlockedLevels(int world);
    std::vector<std::string> getLevelNames(int world);
    std::vector<std::string> getLevelDescriptions(int world);
    LevelId getFirstLevelInWorld(int world);
    LevelId getLastLevelInWorld(int world);
    // The level's entry of the configuration; Value::Null for a null or unknown id.
    const data::Value& getLevelMetaData(const LevelId& id);

    // Each returns the number of entries handed to the visitor.
    int visitWorlds(const Visitor& visitor, int fromWorld, int toWorld);
    int visitLevelsInWorlds(const Visitor& visitor, int fromWorld, int fromLevel, int toWorld, int toLevel);
    int visitLevels(const Visitor& visitor, const LevelId& fromId, const LevelId& toId);

    static std::string getWorldProgressInfoKey(int world);
    static std::string getLevelProgressInfoKey(const LevelId& id);

    // Level files.
    void onEventMasterJsonUpdated(const std::string& key, const data::Value& payload);
    void refreshAllLevelData(utility::CallbackFunction<void(int)> callback);
    void onLevelDataDownloadCompleted(const LevelId& id, network::HttpResponse* response);
    // The parsed level file, or null when missing, tampered, sealed with another salt or not an object.
    data::Value getLevelData(const LevelId& id);
    // Empty for a null id.
    std::string getLevelDataFilePath(const LevelId& id) const;
    bool isRefreshRunning() const { return m_refreshRunning; }

    // The rule of isLevelSupported on two dotted version texts.
    static bool isAppVersionSupported(const std::string& appVersion, const std::string& minimumVersion);

protected:
    // Sends the GET request of one level file; replaced in tests.
    virtual void requestLevelData(const std::string& url, Completion completion);
    // The running app's version text.
    virtual std::string getAppVersion() const;

private:
    const data::Value& worldEntry(int world) const;
    void refreshAbsoluteLevelNumbers();
    void createLevelDataDirectory();
    // Counts one finished download; true when its file was saved.
    bool handleDownload(const LevelId& id, network::HttpResponse* response);
    void finishRefreshIfDone();

    std::string m_protectionSalt;
    bool m_autoRefresh = true;
    MasterConfigSource* m_source = nullptr;
    utility::EventListenerList m_listeners;
    utility::CallbackList m_callbacks;

    int m_failed = 0;
    int m_downloaded = 0;
    int m_pending = 0;
    bool m_refreshRunning = false;
    bool m_refreshAgain = false;
    utility::CallbackFunction<void(int)> m_refreshCallback;

    std::map<std::string, int> m_absoluteLevelNumbers;
    std::map<int, int> m_worldIndex;

    static LevelManager* m_instance;
    static std::once_flag m_instanceOnce;
};

} // namespace korvane::level
