// The persistent key-value store of the whole program: one Value tree under key paths of at most three
// levels, typed reads with defaults, the keys written since their last upload, and one protected save
// file written on the store's own writer thread.
#pragma once

#include "data/KVValue.h"
#include "utility/KVCallbackList.h"
#include "utility/KVConfigToken.h"
#include "utility/KVPrefixKeyGraph.h"
#include "utility/KVThreadPool.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace korvane::utility {
class FileUtil;
}
namespace korvane::network {
class HttpClient;
}

namespace korvane::data {

class DataManager
{
public:
    // The int count of sessions, a top-level key.
    static constexpr const char* kDataKeySessionCount = "kDataKeySessionCount";
    static constexpr const char* kLocalDataFileName = "local_data.json";
    // Beside the save file: the file it held before the last successful save, and the damaged save
    // files set aside when they could not be loaded, named after the save file, this infix and the
    // UTC time (local_data.json.damaged-20250131T235959Z). At most kKeptDamagedFiles of them are
    // kept; older ones are deleted, damaged folders never.
    static constexpr const char* kPreviousFileSuffix = ".previous";
    static constexpr const char* kDamagedFileInfix = ".damaged-";
    static constexpr int kKeptDamagedFiles = 3;
    // Posted with no payload: an exchange with the server succeeded and its answer is merged and saved;
    // a download failed; an upload failed.
    static constexpr const char* kEventKeySyncClientUpdated = "kEventKeySyncClientUpdated";
    static constexpr const char* kEventKeySyncReceiveFailed = "kEventKeySyncReceiveFailed";
    static constexpr const char* kEventKeySyncUploadFailed = "kEventKeySyncUploadFailed";

    // Created on the first call through DataManagerFactory; lives for the whole process.
    static DataManager* getInstance();

    DataManager();
    // Stops the writer: a write under way completes, writes still waiting are dropped.
    virtual ~DataManager();

    DataManager(const DataManager&) = delete;
    DataManager& operator=(const DataManager&) = delete;

    virtual std::string getLocalDataFilePath() const;
    virtual void setLocalDataFilePath(const std::string& path);
    // The save file's path followed by kPreviousFileSuffix.
    std::string getPreviousDataFilePath() const;
    // The store has no salt of its own: until one is set it neither reads nor writes its file and
    // keeps everything in memory. An empty salt counts as none.
    virtual std::string getProtectionSalt() const;
    virtual void setProtectionSalt(const std::string& salt);
    virtual std::int64_t getDurationBetweenGetDataSync();
    virtual void setDurationBetweenGetDataSync(std::int64_t duration);

    // Loads the save file and counts one more session. A file that cannot be used (unreadable,
    // damaged, sealed with another salt, not a save) is reported with one error line, set aside as a
    // damaged copy and the previous save is loaded instead, with a warning; so is a previous save
    // found without a save file. A missing save file without a previous one is a first start: an
    // empty store that counts no session.
    virtual utility::ConfigToken<DataManager> configure(utility::ConfigToken<utility::FileUtil> fileToken,
                                                        utility::ConfigToken<network::HttpClient> networkToken);
    // Saves a snapshot of the tree. With wait, returns once the file is written, with the write's
    // result; without, returns as soon as the snapshot is queued. A newer snapshot replaces one that
    // is still waiting.
    virtual bool flush(bool wait);
    // The empty tree; the key sets stay as they are.
    virtual void clear();

    // Typed reads give the default for a missing key or a stored null. A stored value that cannot
    // stand for the asked kind (a map, a vector, a text that is not a number) is not used: the
    // default is returned and one error line names the key (reportUnusableValue).
    virtual bool getBool(const std::string& key, bool defaultValue);
    virtual void setBool(const std::string& key, bool value);
    virtual int getInt(const std::string& key, int defaultValue);
    virtual void setInt(const std::string& key, int value);
    virtual float getFloat(const std::string& key, float defaultValue);
    virtual void setFloat(const std::string& key, float value);
    virtual double getDouble(const std::string& key, double defaultValue);
    virtual void setDouble(const std::string& key, double value);
    virtual std::string getString(const std::string& key, const std::string& defaultValue);
    virtual void setString(const std::string& key, const std::string& value);

    virtual const Value& getValue(const std::string& key);
    // The stored value, or defaultValue for an invalid key or a path that leads nowhere. The
    // reference stays valid until the tree next changes.
    virtual const Value& getValue(const std::string& key, const Value& defaultValue);
    // Every write flags its key as dirty, even when nothing changes; an invalid key does nothing.
    virtual void setValue(const std::string& key, const Value& value);
    virtual void setValue(const std::string& key, Value&& value);
    virtual Value popValue(const std::string& key);
    virtual Value popValue(const std::string& key, const Value& defaultValue);
    // True when every map above the member exists, whether or not the member was there. Does not
    // flag the key as dirty.
    virtual bool removeValue(const std::string& key);
    // True when the path leads to a member, even one holding null.
    virtual bool hasValue(const std::string& key);
    // Flags the key for the next upload.
    virtual void syncValue(const std::string& key);

    // For the readers of the store: a stored value of the wrong kind or out of its range is not used.
    // Logs one error line naming the key and what is wrong (never the value), once per key until the
    // key is written again or the tree is replaced.
    void reportUnusableValue(const std::string& key, const std::string& problem);
    // The conversions of the typed reads, for readers that walk a stored tree themselves: false when
    // the value cannot stand for the kind (numbers of every kind, and texts that are wholly a number
    // or "true", "false", "1", "0", stand for numbers and bools; every scalar stands for a text).
    static bool readBool(const Value& stored, bool& out);
    static bool readInt(const Value& stored, int& out);
    static bool readFloat(const Value& stored, float& out);
    static bool readDouble(const Value& stored, double& out);
    static bool readString(const Value& stored, std::string& out);
    // "a text, not an int": what a report says of a value of the wrong kind.
    static std::string wrongKind(const Value& stored, const char* kind);

    virtual void incrementSessionCount();
    virtual int getSessionCount();

    // Starts one exchange with the game server when signed in, online and none is under way: an
    // upload of the dirty keys, or a download when none is dirty. Returns at once; the answer is
    // handled on the main thread.
    virtual void syncWithServer();
    virtual bool isSyncing();
    // A registry of the keys meant for the server (a key covers the keys below it); the sync itself
    // does not consult it.
    virtual void addServerSyncKey(const std::string& key);
    virtual bool isServerSyncKey(const std::string& key) const;

    void syncGetData();
    void syncSendData();
    // Overrides the root's "data" map with the answer's "data" map, member by member at every depth;
    // any other shape changes nothing. Keys written since the exchange began (the dirty keys) keep
    // their local values, and so do the maps that hold them.
    void mergeServerData(Value& root, const Value& answer);
    // Maps are merged member by member; anything else becomes a copy of the source.
    static void overrideValueData(Value& target, const Value& source);

    // One to three segments joined by "/", none of them empty.
    static bool isValidKey(const std::string& key);

protected:
    // The member that the key names below the map; nullptr when there is none. With create, missing
    // members are made on the way and an intermediate non-map is replaced by an empty map.
    static Value* findDeepValue(Value& map, const std::string& key, bool create);
    static const Value* findDeepValue(const Value& map, const std::string& key);
    Value& getDataValue();
    const Value& getDataValue() const;

    // Whether the device reports a network; the sync starts nothing without one.
    virtual bool isNetworkAvailable() const;

    // Runs on the writer thread and sees only what it is given. With a previous path, the file the
    // path held stays there (FileUtil::atomicWriteKeepingPrevious).
    static bool flushToDisk(std::string text, const std::string& salt, const std::string& path,
                            const std::string& previousPath = std::string());

    static DataManager* m_instance;

    std::string m_localDataFilePath;
    Value m_root;
    std::string m_protectionSalt;
    std::int64_t m_durationBetweenGetDataSync = 0;
    // Written since their last upload began.
    utility::PrefixKeyGraph m_dirtyKeys;
    // Of the upload under way; saved with the dirty keys so that an interrupted upload is repeated.
    utility::PrefixKeyGraph m_inFlightKeys;
    // The "data" tree the upload under way sent; null while none is.
    Value m_uploadedData;

private:
    enum class LoadOutcome
    {
        kMissing,
        kLoaded,
        kUnusable,
    };

    static Value emptyRoot();
    // Reads and verifies one save file; on kUnusable, the cause names what is wrong with it.
    LoadOutcome readSaveFile(const std::string& path, Value& root, std::string& cause) const;
    // Moves an unusable file aside under a damaged copy's name made from the save file's path and
    // deletes the oldest copies beyond kKeptDamagedFiles; the text says where it went or why it stayed.
    static bool keepDamagedFile(const std::string& path, const std::string& savePath, std::string& where);
    static void pruneDamagedFiles(const std::string& path);
    void adoptLoadedRoot(Value&& root);
    // The write job: keeps the previous save unless the file at the path is a damaged one.
    bool writeSnapshot(const std::string& text, const std::string& salt, const std::string& path,
                       const std::string& previous);
    void forgetReports(const std::string& key);
    template <class T, class Read> T typedRead(const std::string& key, T defaultValue, const char* kind, Read read);
    void receiveDataAnswered(const Value& answer);
    void updateDataAnswered(const Value& answer);
    // overrideValueData that leaves alone every path in the protected list and every map above one;
    // below a protected path only what changed since the upload under way sent it (uploaded: the
    // upload's value at the path, null when there is none).
    static void overrideUnwritten(Value& target, const Value& source, const std::string& path,
                                  const std::vector<std::string>& written, const Value* uploaded);
    // Below a key written while its upload was under way: a value still as the upload sent it takes
    // the answer's, one changed since keeps its own.
    static void overrideUnchanged(Value& target, const Value& source, const Value& uploaded);
    void reportMissingSalt(const char* what);

    bool m_missingSaltReported = false;
    // Keys whose unusable stored value was reported.
    std::set<std::string> m_reportedKeys;
    // False while the file at the path is a damaged one that could not be set aside: it must not
    // become the previous save.
    std::atomic<bool> m_pathHoldsGoodFile{true};

    // The waiting flush: only the job it queued sets the flag.
    std::mutex m_writeMutex;
    std::condition_variable m_writeCondition;
    bool m_writeDone = false;
    bool m_writeResult = false;

    std::unique_ptr<utility::ThreadPool> m_writerPool;

    bool m_syncing = false;
    utility::PrefixKeyGraph m_serverSyncKeys{'/'};
    // The answers of the exchanges; disarmed when the store goes.
    utility::CallbackList m_syncCallbacks;
};

} // namespace korvane::data
