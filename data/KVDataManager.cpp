#include "data/KVDataManager.h"


#include "data/KVDataManagerFactory.h"
#include "data/KVJsonValueFormatter.h"
#include "native/KVNative.h"
#include "network/KVGameServerSessionManager.h"
#include "network/RequestService/KVGameServerDataService.h"
#include "utility/KVAssertHandler.h"
#include "utility/KVEventDispatcher.h"
#include "utility/KVFileUtil.h"
#include "utility/KVLog.h"
#include "utility/KVSha1ContentProtector.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <utility>

namespace korvane::data {

using utility::kverror;

DataManager* DataManager::m_instance = nullptr;

namespace {

constexpr const char* kRootData = "data";
constexpr const char* kRootDirty = "dirty";

// The segment of the key from start to the next "/" (or the end), and where the next one starts.
std::string nextSegment(const std::string& key, std::size_t& start, bool& last)
{
    const std::size_t slash = key.find('/', start);
    last = slash == std::string::npos;
    std::string segment = key.substr(start, last ? std::string::npos : slash - start);
    start = last ? key.size() : slash + 1;
    return segment;
}

} // namespace

DataManager* DataManager::getInstance()
{
    // Made by the factory's creation function on first use, and again after a test program's reset
    // between tests dropped it.
    static std::mutex creation;
    std::lock_guard<std::mutex> lock(creation);
    if (m_instance == nullptr)
        m_instance = DataManagerFactory::createInstance();
    return m_instance;
}

Value DataManager::emptyRoot()
{
    Value root(Value::kMap);
    root[kRootData] = Value(Value::kMap);
    return root;
}

DataManager::DataManager()
    : m_localDataFilePath(utility::FileUtil::getInstance()->getWriteablePath() + kLocalDataFileName),
      m_root(emptyRoot()), m_dirtyKeys('/'), m_inFlightKeys('/'),
      m_writerPool(std::make_unique<utility::ThreadPool>(1))
{
}

DataManager::~DataManager()
{
    // First, while every member the running job may signal still exists.
    m_writerPool.reset();
}

std::string DataManager::getLocalDataFilePath() const
{
    return m_localDataFilePath;
}

void DataManager::setLocalDataFilePath(const std::string& path)
{
    m_localDataFilePath = path;
}

std::string DataManager::getProtectionSalt() const
{
    return m_protectionSalt;
}

void DataManager::setProtectionSalt(const std::string& salt)
{
    m_protectionSalt = salt;
    m_missingSaltReported = false;
}

std::int64_t DataManager::getDurationBetweenGetDataSync()
{
    return m_durationBetweenGetDataSync;
}

void DataManager::setDurationBetweenGetDataSync(std::int64_t duration)
{
    m_durationBetweenGetDataSync = duration;
}

void DataManager::reportMissingSalt(const char* what)
{
    if (m_missingSaltReported)
        return;
    m_missingSaltReported = true;
    kverror("DataManager: no protection salt is set, so the save file is not %s; data is kept in memory only",
            what);
}

utility::ConfigToken<DataManager> DataManager::configure(utility::ConfigToken<utility::FileUtil> fileToken,
                                                         utility::ConfigToken<network::HttpClient> networkToken)
{
    if (!fileToken.isValid() || !networkToken.isValid())
        return utility::ConfigToken<DataManager>::invalid();

    m_root = emptyRoot();
    m_dirtyKeys.clear();

    // The store writes first at start-up; what an earlier run left half written is of no use.
    utility::FileUtil::getInstance()->removeAbandonedTemporaryFiles();

    if (m_protectionSalt.empty())
    {
        reportMissingSalt("read");
        return utility::ConfigToken<DataManager>::valid();
    }

    std::ifstream file(getLocalDataFilePath(), std::ios::in | std::ios::binary);
    if (!file.is_open())
        return utility::ConfigToken<DataManager>::valid();
    std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    file.close();

    // A damaged or foreign file is not an error: the store starts empty and the next flush replaces it.
    utility::Sha1ContentProtector protector(m_protectionSalt);
    if (!protector.unlock(content))
        return utility::ConfigToken<DataManager>::valid();

    Value root = JsonValueFormatter().parseString(content);
    if (root.getType() != Value::kMap || root.at(kRootData).getType() != Value::kMap)
        return utility::ConfigToken<DataManager>::valid();

    m_root = std::move(root);
    const Value& dirty = m_root.at(kRootDirty);
    if (dirty.getType() == Value::kVector)
    {
        for (auto it = dirty.vectorConstBegin(); it != dirty.vectorConstEnd(); ++it)
            if (it->getType() == Value::kString)
                syncValue(it->asString());
    }
    if (m_root.exists(kRootDirty))
        m_root.erase(kRootDirty);

    incrementSessionCount();
    return utility::ConfigToken<DataManager>::valid();
}

bool DataManager::flush(bool wait)
{
    if (m_protectionSalt.empty())
    {
        reportMissingSalt("written");
        return false;
    }

    Value dirty(Value::kVector);
    auto addKey = [&dirty](const std::string& key) { dirty.pushBack(Value(key)); };
    if (m_inFlightKeys.empty())
    {
        m_dirtyKeys.visit(addKey);
    }
    else
    {
        utility::PrefixKeyGraph pending(m_dirtyKeys);
        pending.insert(m_inFlightKeys);
        pending.visit(addKey);
    }
    m_root[kRootDirty] = std::move(dirty);
    std::string text = JsonValueFormatter().serializeToString(m_root);
    m_root.erase(kRootDirty);
    if (text.empty())
        return false;

    // A snapshot that has not started yet is stale now; a write under way completes.
    m_writerPool->cancelAllQueuedJobs();

    // The job gets its own copies: the salt and the path may change on this thread meanwhile.
    std::string salt = m_protectionSalt;
    std::string path = getLocalDataFilePath();

    if (!wait)
    {
        // Nobody waits for this result, so a failure is logged here. The keys stay dirty in memory (a
        // save never clears them) and the previous file stays in place, so the next save writes the
        // same changes again.
        m_writerPool->queueJob([text = std::move(text), salt = std::move(salt), path = std::move(path)] {
            if (!flushToDisk(text, salt, path))
                kverror("DataManager: the background save to %s failed; the changes wait for the next save",
                        path.c_str());
        });
        return true;
    }

    {
        std::lock_guard<std::mutex> lock(m_writeMutex);
        m_writeDone = false;
    }
    m_writerPool->queueJob([this, text = std::move(text), salt = std::move(salt), path = std::move(path)] {
        const bool result = flushToDisk(text, salt, path);
        {
            std::lock_guard<std::mutex> lock(m_writeMutex);
            m_writeResult = result;
            m_writeDone = true;
        }
        m_writeCondition.notify_all();
    });
    std::unique_lock<std::mutex> lock(m_writeMutex);
    m_writeCondition.wait(lock, [this] { return m_writeDone; });
    return m_writeResult;
}

bool DataManager::flushToDisk(std::string text, const std::string& salt, const std::string& path)
{
    if (text.empty())
        return false;
    utility::Sha1ContentProtector(salt).lock(text);
    return utility::FileUtil::getInstance()->atomicWrite(path, text);
}

void DataManager::clear()
{
    m_root = emptyRoot();
}

bool DataManager::getBool(const std::string& key, bool defaultValue)
{
    return getValue(key, Value(defaultValue)).asBool();
}

void DataManager::setBool(const std::string& key, bool value)
{
    setValue(key, Value(value));
}

int DataManager::getInt(const std::string& key, int defaultValue)
{
    return getValue(key, Value(defaultValue)).asInt();
}

void DataManager::setInt(const std::string& key, int value)
{
    setValue(key, Value(value));
}

float DataManager::getFloat(const std::string& key, float defaultValue)
{
    return getValue(key, Value(defaultValue)).asFloat();
}

void DataManager::setFloat(const std::string& key, float value)
{
    setValue(key, Value(value));
}

double DataManager::getDouble(const std::string& key, double defaultValue)
{
    return getValue(key, Value(defaultValue)).asDouble();
}

void DataManager::setDouble(const std::string& key, double value)
{
    setValue(key, Value(value));
}

std::string DataManager::getString(const std::string& key, const std::string& defaultValue)
{
    return getValue(key, Value(defaultValue)).asString();
}

void DataManager::setString(const std::string& key, const std::string& value)
{
    setValue(key, Value(value));
}

const Value& DataManager::getValue(const std::string& key)
{
    return getValue(key, Value::Null);
}

const Value& DataManager::getValue(const std::string& key, const Value& defaultValue)
{
    const Value* found = findDeepValue(static_cast<const Value&>(getDataValue()), key);
    return found ? *found : defaultValue;
}

void DataManager::setValue(const std::string& key, const Value& value)
{
    // Copied before the path is made: the value may live inside the part of the tree that making the
    // path replaces.
    Value copy(value);
    setValue(key, std::move(copy));
}

void DataManager::setValue(const std::string& key, Value&& value)
{
    Value moved(std::move(value));
    Value* slot = findDeepValue(getDataValue(), key, true);
    if (!slot)
        return;
    *slot = std::move(moved);
    syncValue(key);
}

Value DataManager::popValue(const std::string& key)
{
    return popValue(key, Value::Null);
}

Value DataManager::popValue(const std::string& key, const Value& defaultValue)
{
    Value* found = findDeepValue(getDataValue(), key, false);
    if (!found)
        return defaultValue;
    Value result(std::move(*found));
    removeValue(key);
    return result;
}

bool DataManager::removeValue(const std::string& key)
{
    if (!isValidKey(key))
        return false;
    const std::size_t slash = key.rfind('/');
    Value* parent = &getDataValue();
    if (slash != std::string::npos)
    {
        parent = findDeepValue(getDataValue(), key.substr(0, slash), false);
        if (!parent)
            return false;
    }
    if (parent->getType() != Value::kMap)
        return false;
    parent->erase(slash == std::string::npos ? key : key.substr(slash + 1));
    return true;
}

bool DataManager::hasValue(const std::string& key)
{
    return findDeepValue(static_cast<const Value&>(getDataValue()), key) != nullptr;
}

void DataManager::syncValue(const std::string& key)
{
    if (isValidKey(key))
        m_dirtyKeys.insert(key);
}

void DataManager::incrementSessionCount()
{
    // The count may come from the server or a damaged file: it stops at the int range instead of wrapping.
    const int count = getSessionCount();
    setInt(kDataKeySessionCount, count < std::numeric_limits<int>::max() ? count + 1 : count);
}

int DataManager::getSessionCount()
{
    return getInt(kDataKeySessionCount, 0);
}

bool DataManager::isValidKey(const std::string& key)
{
    if (key.empty() || key.front() == '/' || key.back() == '/' || key.find("//") != std::string::npos)
        return false;
    std::size_t slashes = 0;
    for (char c : key)
        if (c == '/')
            ++slashes;
    return slashes <= 2;
}

Value* DataManager::findDeepValue(Value& map, const std::string& key, bool create)
{
    if (!isValidKey(key))
        return nullptr;
    Value* current = &map;
    std::size_t start = 0;
    bool last = false;
    while (true)
    {
        if (current->getType() != Value::kMap)
            return nullptr;
        const std::string segment = nextSegment(key, start, last);
        if (create)
        {
            Value& member = (*current)[segment];
            if (last)
                return &member;
            if (member.getType() != Value::kMap)
                member.reset(Value::kMap);
            current = &member;
            continue;
        }
        auto found = current->find(segment);
        if (found == current->mapEnd())
            return nullptr;
        if (last)
            return &found->second;
        current = &found->second;
    }
}

const Value* DataManager::findDeepValue(const Value& map, const std::string& key)
{
    if (!isValidKey(key))
        return nullptr;
    const Value* current = &map;
    std::size_t start = 0;
    bool last = false;
    while (true)
    {
        if (current->getType() != Value::kMap)
            return nullptr;
        const std::string segment = nextSegment(key, start, last);
        auto found = current->find(segment);
        if (found == current->mapConstEnd())
            return nullptr;
        if (last)
            return &found->second;
        current = &found->second;
    }
}

bool DataManager::isNetworkAvailable() const
{
    return native::isNetworkAvailable();
}

void DataManager::syncWithServer()
{
    if (m_syncing)
        return;
    if (!network::GameServerSessionManager::getInstance()->isConnectedToGameServer())
        return;
    if (!isNetworkAvailable())
        return;
    if (m_dirtyKeys.empty())
        syncGetData();
    else
        syncSendData();
}

bool DataManager::isSyncing()
{
    return m_syncing;
}

void DataManager::addServerSyncKey(const std::string& key)
{
    m_serverSyncKeys.insert(key);
}

bool DataManager::isServerSyncKey(const std::string& key) const
{
    return m_serverSyncKeys.hasKey(key);
}

void DataManager::syncGetData()
{
    KV_ASSERT(!m_syncing, "Cannot sync again while syncing");
    KV_ASSERT(m_dirtyKeys.empty(), "Dirty Keys must be empty for get data");
    m_syncing = true;
    auto callback = m_syncCallbacks.create<void(const Value&)>([this](const Value& answer) {
        receiveDataAnswered(answer);
    });
    // A refused request would leave the flag set for good: it ends the exchange as a failure.
    if (!network::GameServerSessionManager::getInstance()->getDataService().receiveData(callback))
        receiveDataAnswered(Value::Null);
}

void DataManager::receiveDataAnswered(const Value& answer)
{
    m_syncing = false;
    if (answer.getType() == Value::kNull)
    {
        utility::kvlog("Failed to receive data from server");
        utility::EventDispatcher::getInstance()->notify(kEventKeySyncReceiveFailed);
        return;
    }
    mergeServerData(m_root, answer);
    flush(true);
    utility::kvlog("Finished receiving data from the server");
    utility::EventDispatcher::getInstance()->notify(kEventKeySyncClientUpdated);
}

void DataManager::syncSendData()
{
    KV_ASSERT(!m_syncing, "Cannot sync again while syncing");
    KV_ASSERT(!m_dirtyKeys.empty(), "Dirty Keys must be exist for send data");

    Value body(Value::kMap);
    body[kRootData] = Value(Value::kMap);
    Value& bodyData = body[kRootData];
    const Value& data = getDataValue();
    m_dirtyKeys.visit([&](const std::string& key) {
        const bool conflict = findDeepValue(static_cast<const Value&>(bodyData), key) != nullptr;
        KV_ASSERT(!conflict, "Cannot merge conflicting keys");
        if (conflict)
            return;
        const Value* current = findDeepValue(data, key);
        if (current == nullptr || current->getType() == Value::kNull)
            return;
        Value* slot = findDeepValue(bodyData, key, true);
        if (slot != nullptr)
            *slot = *current;
    });

    if (bodyData.empty())
    {
        m_dirtyKeys.clear();
        syncGetData();
        return;
    }

    m_syncing = true;
    m_inFlightKeys = m_dirtyKeys;
    m_dirtyKeys.clear();
    utility::kvlog("Updating key-values to Server");
    auto callback = m_syncCallbacks.create<void(const Value&)>([this](const Value& answer) {
        updateDataAnswered(answer);
    });
    if (!network::GameServerSessionManager::getInstance()->getDataService().updateData(body, callback))
        updateDataAnswered(Value::Null);
}

void DataManager::updateDataAnswered(const Value& answer)
{
    m_syncing = false;
    if (answer.getType() == Value::kNull)
    {
        // Every key of the failed upload and every key written meanwhile is dirty again.
        m_inFlightKeys.insert(m_dirtyKeys);
        m_dirtyKeys = m_inFlightKeys;
        utility::kvlog("Failed to upload data to server");
        utility::EventDispatcher::getInstance()->notify(kEventKeySyncUploadFailed);
        return;
    }
    mergeServerData(m_root, answer);
    m_inFlightKeys.clear();
    flush(true);
    utility::kvlog("Finished uploading data to the server");
    utility::EventDispatcher::getInstance()->notify(kEventKeySyncClientUpdated);
}

void DataManager::mergeServerData(Value& root, const Value& answer)
{
    if (root.getType() != Value::kMap || answer.getType() != Value::kMap)
        return;
    auto local = root.find(kRootData);
    const Value& remote = answer.at(kRootData);
    if (local == root.mapEnd() || local->second.getType() != Value::kMap || remote.getType() != Value::kMap)
        return;
    // The answer was made before these keys were written here: their local values are the newer ones.
    std::vector<std::string> written;
    m_dirtyKeys.visit([&](const std::string& key) { written.push_back(key); });
    overrideUnwritten(local->second, remote, std::string(), written);
}

void DataManager::overrideValueData(Value& target, const Value& source)
{
    overrideUnwritten(target, source, std::string(), {});
}

void DataManager::overrideUnwritten(Value& target, const Value& source, const std::string& path,
                                    const std::vector<std::string>& written)
{
    if (!path.empty())
    {
        bool holdsWritten = false;
        for (const std::string& key : written)
        {
            // The path itself, or a path below a written key: the local value stays.
            if (path == key || (path.size() > key.size() && path.compare(0, key.size(), key) == 0 &&
                                path[key.size()] == '/'))
                return;
            if (key.size() > path.size() && key.compare(0, path.size(), path) == 0 && key[path.size()] == '/')
                holdsWritten = true;
        }
        // A map holding a written key is merged below it, never replaced as a whole.
        if (holdsWritten && (target.getType() != Value::kMap || source.getType() != Value::kMap))
            return;
    }
    if (target.getType() != Value::kMap || source.getType() != Value::kMap)
    {
        target = source;
        return;
    }
    for (auto member = source.mapConstBegin(); member != source.mapConstEnd(); ++member)
    {
        std::string memberPath = path.empty() ? member->first.str() : path + "/" + member->first;
        auto found = target.find(member->first);
        if (found == target.mapEnd())
        {
            // Nothing local to protect at a new member, unless a written key lies below it (a value
            // that was since removed): then it stays absent.
            bool below = false;
            for (const std::string& key : written)
                if (key == memberPath || (key.size() > memberPath.size() &&
                                          key.compare(0, memberPath.size(), memberPath) == 0 &&
                                          key[memberPath.size()] == '/'))
                    below = true;
            if (below)
                continue;
            target[member->first] = member->second;
            continue;
        }
        overrideUnwritten(found->second, member->second, memberPath, written);
    }
}

Value& DataManager::getDataValue()
{
    KV_ASSERT(m_root.getType() == Value::kMap && m_root.at(kRootData).getType() == Value::kMap,
              "Root Value must have data");
    return m_root[kRootData];
}

const Value& DataManager::getDataValue() const
{
    KV_ASSERT(m_root.getType() == Value::kMap && m_root.at(kRootData).getType() == Value::kMap,
              "Root Value must have data");
    return m_root.at(kRootData);
}

} // namespace korvane::data
