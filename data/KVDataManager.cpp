/*
 * Keeps the program's saved values as one tree in memory, addressed by slash-separated keys,
 * stores it in a sealed file and exchanges changed values with the game server. A setter changes
 * the tree and marks its key dirty; flush turns the tree into text on the calling thread and hands
 * that to a writer pool. configure replaces the tree with the loaded file, so the path and the
 * salt must be set before it and values written after it. A sync uploads the dirty keys, or
 * fetches when there are none, then merges the answer around newer local writes and flushes.
 */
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
#include "platform/system/Clock.h"
#include "platform/system/FrameNotes.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace korvane::data {

using utility::kverror;

DataManager* DataManager::m_instance = nullptr;

namespace {

// Root members. "data" holds the values; "dirty" is put in only while flush serializes and is
// taken out again on loading, so in memory the dirty keys live in m_dirtyKeys alone.
constexpr const char* kRootData = "data";
constexpr const char* kRootDirty = "dirty";

// The segment of the key from start to the next "/" (or the end), and where the next one starts.
std::string nextSegment(const std::string& key, std::size_t& start, bool& last)
{
    // For "a/b" the first call gives "a" and moves start to 2; the second gives "b", sets last and
    // leaves start at 3, the key's length.
    const std::size_t slash = key.find('/', start);
    last = slash == std::string::npos;
    std::string segment = key.substr(start, last ? std::string::npos : slash - start);
    start = last ? key.size() : slash + 1;
    return segment;
}

std::string errorText(int error)
{
    // Copied into a string at once, since strerror may reuse its buffer on a later call.
    return std::strerror(error);
}

// "save" gives ".", "/save" gives "/", and "/a/save" gives "/a", so the result can always be
// opened as a directory name.
std::string directoryOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string fileNameOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The UTC time of the program's clock as 20250131T235959Z.
std::string utcTimeText()
{
    // The clock counts microseconds: 1738367999500000 becomes 1738367999 seconds, which prints as
    // 20250131T235959Z.
    const std::time_t seconds = static_cast<std::time_t>(platform::clock::nowMicros() / 1000000);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[32];
    if (std::strftime(text, sizeof(text), "%Y%m%dT%H%M%SZ", &parts) == 0)
        return "unknown-time";
    return text;
}

// lstat looks at a link itself, so a link whose target is gone still counts as a taken name.
bool pathExists(const std::string& path)
{
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

// The whole text is a decimal integer within the int range.
bool integerText(const std::string& text, int& out)
{
    if (text.empty())
        return false;
    // strtoll reports overflow through errno but leaves it alone on success, so an older error has
    // to be cleared first.
    errno = 0;
    char* end = nullptr;
    const long long number = std::strtoll(text.c_str(), &end, 10);
    // The end check refuses "12x"; the first-character check refuses " 12", whose leading space
    // strtoll would skip.
    if (errno != 0 || end != text.c_str() + text.size() || !(text[0] == '-' || text[0] == '+' ||
                                                             (text[0] >= '0' && text[0] <= '9')))
        return false;
    // 2147483648 fits a long long but not an int, and is refused here instead of wrapping in the
    // cast.
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
        return false;
    out = static_cast<int>(number);
    return true;
}

// The whole text is a finite number.
bool numberText(const std::string& text, double& out)
{
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0])))
        return false;
    errno = 0;
    char* end = nullptr;
    const double number = std::strtod(text.c_str(), &end);
    // strtod also accepts "inf" and "nan", which would pass the end check, hence the finiteness
    // test.
    if (errno != 0 || end != text.c_str() + text.size() || !std::isfinite(number))
        return false;
    out = number;
    return true;
}

// A bool counts as a number, so a stored true can be read by getInt and a stored number by
// getBool.
bool isNumberKind(Value::Type type)
{
    return type == Value::kByte || type == Value::kInt || type == Value::kFloat || type == Value::kDouble ||
           type == Value::kBool;
}

const char* kindName(Value::Type type)
{
    switch (type)
    {
    case Value::kString:
        return "a text";
    case Value::kVector:
        return "a vector";
    case Value::kMap:
        return "a map";
    // Null would land here too, but typedRead returns before it describes a null value.
    default:
        return "a number";
    }
}

} // namespace

DataManager* DataManager::getInstance()
{
    // Made by the factory's creation function on first use, and again after a test program's reset
    // between tests dropped it.
    static std::mutex creation;
    // Taken on each call, so two threads making the first call get the same instance. The creation
    // function must not call getInstance itself, as the mutex is not recursive.
    std::lock_guard<std::mutex> lock(creation);
    if (m_instance == nullptr)
        m_instance = DataManagerFactory::createInstance();
    return m_instance;
}

// The "data" map must exist even in an empty store, because getDataValue asserts it.
Value DataManager::emptyRoot()
{
    Value root(Value::kMap);
    root[kRootData] = Value(Value::kMap);
    return root;
}

// Only the path is worked out here; the file is read by configure. The pool has a single thread,
// so snapshots are written one at a time.
DataManager::DataManager()
    : m_localDataFilePath(utility::FileUtil::getInstance()->getWriteablePath() + kLocalDataFileName),
      m_root(emptyRoot()), m_dirtyKeys('/'), m_inFlightKeys('/'),
      m_writerPool(std::make_unique<utility::ThreadPool>(1))
{
}

// Nothing is saved here: changes made since the last flush are lost unless the caller flushes
// first.
DataManager::~DataManager()
{
    // First, while every member the running job may signal still exists.
    m_writerPool.reset();
}

std::string DataManager::getLocalDataFilePath() const
{
    return m_localDataFilePath;
}

// Loads nothing; the new path is read by the next configure. The flag describes the file at the
// path, so it starts over with the path.
void DataManager::setLocalDataFilePath(const std::string& path)
{
    m_localDataFilePath = path;
    m_pathHoldsGoodFile = true;
}

std::string DataManager::getPreviousDataFilePath() const
{
    return getLocalDataFilePath() + kPreviousFileSuffix;
}

std::string DataManager::getProtectionSalt() const
{
    return m_protectionSalt;
}

// The same salt seals and opens the file. A file sealed with another one fails in readSaveFile,
// and configure then sets it aside. Clearing the flag lets a later empty salt be reported again.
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

// Logs once until another salt is set, since each flush without a salt comes through here. The
// argument completes "is not ...": "read" or "written".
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
    // Without both tokens nothing is touched, so a refused call leaves the present tree as it was.
    if (!fileToken.isValid() || !networkToken.isValid())
        return utility::ConfigToken<DataManager>::invalid();

    // Calling configure again starts over: values, dirty keys and earlier reports belong to the
    // tree being replaced.
    m_root = emptyRoot();
    m_dirtyKeys.clear();
    m_reportedKeys.clear();
    m_pathHoldsGoodFile = true;

    // The store writes first at start-up; what an earlier run left half written is of no use.
    utility::FileUtil::getInstance()->removeAbandonedTemporaryFiles();

    if (m_protectionSalt.empty())
    {
        reportMissingSalt("read");
        // Valid despite the missing salt: the store works in memory, and flush refuses until a
        // salt is set.
        return utility::ConfigToken<DataManager>::valid();
    }

    // A save that cannot be used is never written over: it is set aside for whoever can mend it, and
    // the progress comes back from the file the last successful save replaced.
    const std::string path = getLocalDataFilePath();
    Value root;
    std::string cause;
    const LoadOutcome current = readSaveFile(path, root, cause);
    if (current == LoadOutcome::kLoaded)
    {
        adoptLoadedRoot(std::move(root));
        return utility::ConfigToken<DataManager>::valid();
    }
    std::string where;
    // A missing file has nothing to set aside. When a damaged one cannot be moved, the flag keeps
    // the next save from making it the previous file.
    if (current == LoadOutcome::kUnusable && !keepDamagedFile(path, path, where))
        m_pathHoldsGoodFile = false;

    const std::string previousPath = getPreviousDataFilePath();
    Value previousRoot;
    std::string previousCause;
    // Tried for a missing save as well as an unusable one.
    const LoadOutcome previous = readSaveFile(previousPath, previousRoot, previousCause);
    // Logged only now because the message also tells whether the previous save could be loaded.
    if (current == LoadOutcome::kUnusable)
        kverror("DataManager: the save file %s cannot be used: %s; %s%s", path.c_str(), cause.c_str(),
                where.c_str(), previous == LoadOutcome::kLoaded ? "" : "; the store starts empty");
    if (previous == LoadOutcome::kLoaded)
    {
        utility::kvwarn("DataManager: %s; loaded the previous save %s, from before the last save",
                        current == LoadOutcome::kMissing ? "the save file is missing" : "the save file was set aside",
                        previousPath.c_str());
        // The recovered tree is only in memory at this point; the next flush writes it to the
        // normal path.
        adoptLoadedRoot(std::move(previousRoot));
        return utility::ConfigToken<DataManager>::valid();
    }
    if (previous == LoadOutcome::kUnusable)
    {
        std::string previousWhere;
        // Named after the main save, not the previous one, so that pruneDamagedFiles finds both
        // kinds under one prefix. The result is not needed, as the text tells either outcome.
        keepDamagedFile(previousPath, path, previousWhere);
        kverror("DataManager: the previous save file %s cannot be used either: %s; %s; the store starts empty",
                previousPath.c_str(), previousCause.c_str(), previousWhere.c_str());
    }
    // With neither file present the store starts empty without an error. The session count also
    // stays unset, because only adoptLoadedRoot raises it.
    return utility::ConfigToken<DataManager>::valid();
}

// root is assigned only for kLoaded, and cause is filled only for kUnusable. cause must come in
// empty, because its content decides below whether reading failed.
DataManager::LoadOutcome DataManager::readSaveFile(const std::string& path, Value& root, std::string& cause) const
{
    // Not blocking: a pipe or a device at the path must not hold up the start.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
    {
        // Only a path that does not exist counts as missing. Other errors, such as a denied
        // permission, mean a save may be there, so the caller tries to set it aside.
        if (errno == ENOENT)
            return LoadOutcome::kMissing;
        cause = "it cannot be opened (" + errorText(errno) + ")";
        return LoadOutcome::kUnusable;
    }
    std::string content;
    struct stat info;
    // Examines the open descriptor rather than the path, so the answer concerns the very file that
    // is read next.
    if (::fstat(fd, &info) != 0)
        cause = "it cannot be examined (" + errorText(errno) + ")";
    else if (S_ISDIR(info.st_mode))
        cause = "it is a directory";
    else if (!S_ISREG(info.st_mode))
        cause = "it is not a regular file";
    else
    {
        char buffer[65536];
        for (;;)
        {
            // A read may return less than the buffer holds, so the loop goes on until 0 marks the
            // end of the file; a read interrupted by a signal is repeated.
            const ssize_t count = ::read(fd, buffer, sizeof(buffer));
            if (count > 0)
            {
                content.append(buffer, static_cast<std::size_t>(count));
                continue;
            }
            if (count < 0 && errno == EINTR)
                continue;
            if (count < 0)
                cause = "it cannot be read (" + errorText(errno) + ")";
            break;
        }
    }
    ::close(fd);
    if (!cause.empty())
        return LoadOutcome::kUnusable;

    // The seal is checked first, so content that fails it is not parsed.
    utility::Sha1ContentProtector protector(m_protectionSalt);
    if (!protector.unlock(content))
    {
        cause = "its protection trailer does not match (the file is damaged or truncated, or it was sealed "
                "with another salt or device id)";
        return LoadOutcome::kUnusable;
    }
    Value read = JsonValueFormatter().parseString(content);
    // Both levels are checked because getDataValue relies on them. A "dirty" list is optional and
    // is examined by adoptLoadedRoot.
    if (read.getType() != Value::kMap || read.at(kRootData).getType() != Value::kMap)
    {
        cause = "its sealed content is not a JSON object with a \"data\" map";
        return LoadOutcome::kUnusable;
    }
    root = std::move(read);
    return LoadOutcome::kLoaded;
}

// Returns whether the file was moved, and sets where to a phrase for the log in either case. The
// new name extends savePath, so the file stays in the save's directory.
bool DataManager::keepDamagedFile(const std::string& path, const std::string& savePath, std::string& where)
{
    const std::string base = savePath + kDamagedFileInfix + utcTimeText();
    std::string kept = base;
    // Checked beforehand because rename replaces an existing file without notice. If the plain
    // name is taken, "-2", "-3" and so on are tried, up to "-1000".
    for (int n = 2; pathExists(kept); ++n)
    {
        if (n > 1000)
        {
            where = "it stays where it is (no free name to set it aside)";
            return false;
        }
        kept = base + "-" + std::to_string(n);
    }
    if (::rename(path.c_str(), kept.c_str()) != 0)
    {
        where = "it stays where it is (it cannot be set aside: " + errorText(errno) + ")";
        return false;
    }
    where = "it is kept as " + kept;
    // Old copies are deleted only once the new one is in place.
    pruneDamagedFiles(savePath);
    return true;
}

// Deletes the oldest set-aside copies beyond kKeptDamagedFiles. If the directory cannot be opened,
// they all stay until a later call.
void DataManager::pruneDamagedFiles(const std::string& path)
{
    const std::string directory = directoryOf(path);
    const std::string prefix = fileNameOf(path) + kDamagedFileInfix;
    DIR* listing = ::opendir(directory.c_str());
    if (!listing)
        return;
    std::vector<std::string> copies;
    while (const dirent* entry = ::readdir(listing))
    {
        const std::string name = entry->d_name;
        if (name.compare(0, prefix.size(), prefix) != 0)
            continue;
        struct stat info;
        // Only files: a folder set aside may hold anything, and nothing in it is deleted.
        if (::lstat((directory + "/" + name).c_str(), &info) == 0 && S_ISREG(info.st_mode))
            copies.push_back(name);
    }
    ::closedir(listing);
    // The names sort by their time, oldest first.
    std::sort(copies.begin(), copies.end());
    // Written as a sum because size minus the limit would wrap around with fewer copies than the
    // limit. If 3 were kept, 5 copies would lose indexes 0 and 1.
    for (std::size_t i = 0; i + kKeptDamagedFiles < copies.size(); ++i)
        ::unlink((directory + "/" + copies[i]).c_str());
}

// Brings back the keys that were still unsent at the last save, so the next sync uploads them.
// Entries that are not texts are skipped here, and malformed keys are dropped by syncValue.
void DataManager::adoptLoadedRoot(Value&& root)
{
    m_root = std::move(root);
    const Value& dirty = m_root.at(kRootDirty);
    if (dirty.getType() == Value::kVector)
    {
        for (auto it = dirty.vectorConstBegin(); it != dirty.vectorConstEnd(); ++it)
            if (it->getType() == Value::kString)
                syncValue(it->asString());
    }
    // Erased only after the loop, which reads the list through a reference into m_root.
    if (m_root.exists(kRootDirty))
        m_root.erase(kRootDirty);
    // Comes last because it reads the old count from the tree just adopted.
    incrementSessionCount();
}

// With wait the result tells whether the file was written; without it, only that a snapshot was
// queued. The tree has no lock of its own, so flush and the setters belong on one thread; the
// writer gets finished text.
bool DataManager::flush(bool wait)
{
    if (m_protectionSalt.empty())
    {
        reportMissingSalt("written");
        return false;
    }
    platform::frames::note(wait ? "save, waited for" : "save");

    Value dirty(Value::kVector);
    auto addKey = [&dirty](const std::string& key) { dirty.pushBack(Value(key)); };
    // Keys of an unanswered upload are not confirmed yet. With "a" in flight and "b" written
    // since, the file lists both, so a restart before the answer sends both again.
    if (m_inFlightKeys.empty())
    {
        m_dirtyKeys.visit(addKey);
    }
    else
    {
        // Joined in a copy, so m_dirtyKeys keeps only the keys written since the upload began.
        utility::PrefixKeyGraph pending(m_dirtyKeys);
        pending.insert(m_inFlightKeys);
        pending.visit(addKey);
    }
    m_root[kRootDirty] = std::move(dirty);
    std::string text = JsonValueFormatter().serializeToString(m_root);
    m_root.erase(kRootDirty);
    // Checked before the cancellation below, so an earlier queued snapshot survives when this one
    // cannot be made.
    if (text.empty())
        return false;

    // A snapshot that has not started yet is stale now; a write under way completes.
    m_writerPool->cancelAllQueuedJobs();

    // The job gets its own copies: the salt and the path may change on this thread meanwhile.
    std::string salt = m_protectionSalt;
    std::string path = getLocalDataFilePath();
    std::string previous = getPreviousDataFilePath();

    if (!wait)
    {
        // Nobody waits for this result, so a failure is logged here. The keys stay dirty in memory (a
        // save never clears them) and the previous file stays in place, so the next save writes the
        // same changes again.
        m_writerPool->queueJob([this, text = std::move(text), salt = std::move(salt), path = std::move(path),
                                previous = std::move(previous)] {
            if (!writeSnapshot(text, salt, path, previous))
                kverror("DataManager: the background save to %s failed; the changes wait for the next save",
                        path.c_str());
        });
        return true;
    }

    {
        // Reset before queueing; otherwise the wait below could take the true left by an earlier
        // waited save for its own.
        std::lock_guard<std::mutex> lock(m_writeMutex);
        m_writeDone = false;
    }
    m_writerPool->queueJob([this, text = std::move(text), salt = std::move(salt), path = std::move(path),
                            previous = std::move(previous)] {
        const bool result = writeSnapshot(text, salt, path, previous);
        {
            // Result and flag change under one lock, so the waiter cannot see the flag without its
            // result.
            std::lock_guard<std::mutex> lock(m_writeMutex);
            m_writeResult = result;
            m_writeDone = true;
        }
        m_writeCondition.notify_all();
    });
    std::unique_lock<std::mutex> lock(m_writeMutex);
    // The predicate covers a job that finished before the wait began, as well as spurious
    // wake-ups. No other thread may flush meanwhile, since that could cancel the queued job this
    // wait depends on.
    m_writeCondition.wait(lock, [this] { return m_writeDone; });
    return m_writeResult;
}

// Runs in the writer's job and works on the job's own texts. An empty previous path tells
// flushToDisk to keep no previous file.
bool DataManager::writeSnapshot(const std::string& text, const std::string& salt, const std::string& path,
                                const std::string& previous)
{
    // A damaged file that could not be set aside stays where it is until a save replaces it; it never
    // takes the place of the previous save.
    const bool written = flushToDisk(text, salt, path, m_pathHoldsGoodFile.load() ? previous : std::string());
    // After a successful write the path holds a file made here, so the next save may keep it as
    // the previous one. A failed write leaves the flag as it was.
    if (written)
        m_pathHoldsGoodFile = true;
    return written;
}

// The text is taken by value because lock seals it in place, leaving the caller's text unsealed.
bool DataManager::flushToDisk(std::string text, const std::string& salt, const std::string& path,
                              const std::string& previousPath)
{
    if (text.empty())
        return false;
    utility::Sha1ContentProtector(salt).lock(text);
    if (previousPath.empty())
        return utility::FileUtil::getInstance()->atomicWrite(path, text);
    return utility::FileUtil::getInstance()->atomicWriteKeepingPrevious(path, previousPath, text);
}

// Empties memory only; the file keeps its content until the next flush. The dirty keys stay, and
// syncSendData passes over those without a value.
void DataManager::clear()
{
    m_root = emptyRoot();
    m_reportedKeys.clear();
}

template <class T, class Read>
T DataManager::typedRead(const std::string& key, T defaultValue, const char* kind, Read read)
{
    // The cast selects the const findDeepValue, which only looks and does not add members along
    // the path.
    const Value* stored = findDeepValue(static_cast<const Value&>(getDataValue()), key);
    // A missing value and a stored null both give the default without a report; only a value of an
    // unfit kind is reported.
    if (stored == nullptr || stored->isNull())
        return defaultValue;
    T result = defaultValue;
    if (read(*stored, result))
        return result;
    reportUnusableValue(key, wrongKind(*stored, kind));
    return defaultValue;
}

// Numbers convert through asBool. Of the texts only the exact "true", "false", "1" and "0" count,
// so "TRUE" is refused.
bool DataManager::readBool(const Value& stored, bool& out)
{
    if (isNumberKind(stored.getType()))
    {
        out = stored.asBool();
        return true;
    }
    if (stored.getType() != Value::kString)
        return false;
    const std::string text = stored.asString();
    if (text != "true" && text != "false" && text != "1" && text != "0")
        return false;
    out = text == "true" || text == "1";
    return true;
}

bool DataManager::readInt(const Value& stored, int& out)
{
    const Value::Type type = stored.getType();
    if (type == Value::kFloat || type == Value::kDouble)
    {
        const double number = stored.asDouble();
        // Converting a double outside the int range is undefined, so it is checked beforehand. The
        // margin of 1.0 admits fractions at the edge: 2147483647.5 passes, 2147483648.0 does not.
        if (!std::isfinite(number) || number <= double(std::numeric_limits<int>::min()) - 1.0 ||
            number >= double(std::numeric_limits<int>::max()) + 1.0)
            return false;
        out = stored.asInt();
        return true;
    }
    // Reached only by the byte, int and bool kinds, as the floating kinds returned above.
    if (isNumberKind(type))
    {
        out = stored.asInt();
        return true;
    }
    // The text must be a whole number: "12" is read, "12.0" is refused.
    return type == Value::kString && integerText(stored.asString(), out);
}

bool DataManager::readDouble(const Value& stored, double& out)
{
    double number = 0.0;
    if (isNumberKind(stored.getType()))
        number = stored.asDouble();
    else if (stored.getType() != Value::kString || !numberText(stored.asString(), number))
        return false;
    // numberText has already refused such texts; this catches an infinity or NaN stored as a
    // number.
    if (!std::isfinite(number))
        return false;
    out = number;
    return true;
}

bool DataManager::readFloat(const Value& stored, float& out)
{
    double number = 0.0;
    // 1e39 is a valid double but beyond the largest float, so it is refused before the cast.
    if (!readDouble(stored, number) || std::fabs(number) > double(std::numeric_limits<float>::max()))
        return false;
    out = static_cast<float>(number);
    return true;
}

// Numbers and bools are handed out as text; vectors and maps are refused.
bool DataManager::readString(const Value& stored, std::string& out)
{
    if (stored.getType() != Value::kString && !isNumberKind(stored.getType()))
        return false;
    out = stored.asString();
    return true;
}

// Completes the sentence in reportUnusableValue, for instance "a map, not an int".
std::string DataManager::wrongKind(const Value& stored, const char* kind)
{
    return std::string(kindName(stored.getType())) + ", not " + kind;
}

bool DataManager::getBool(const std::string& key, bool defaultValue)
{
    return typedRead(key, defaultValue, "a bool", readBool);
}

// Like the other typed setters it ends in setValue, which marks the key dirty even when the new
// value equals the old one.
void DataManager::setBool(const std::string& key, bool value)
{
    setValue(key, Value(value));
}

int DataManager::getInt(const std::string& key, int defaultValue)
{
    return typedRead(key, defaultValue, "an int", readInt);
}

void DataManager::setInt(const std::string& key, int value)
{
    setValue(key, Value(value));
}

float DataManager::getFloat(const std::string& key, float defaultValue)
{
    return typedRead(key, defaultValue, "a number", readFloat);
}

void DataManager::setFloat(const std::string& key, float value)
{
    setValue(key, Value(value));
}

double DataManager::getDouble(const std::string& key, double defaultValue)
{
    return typedRead(key, defaultValue, "a number", readDouble);
}

void DataManager::setDouble(const std::string& key, double value)
{
    setValue(key, Value(value));
}

std::string DataManager::getString(const std::string& key, const std::string& defaultValue)
{
    return typedRead(key, defaultValue, "a text", readString);
}

void DataManager::setString(const std::string& key, const std::string& value)
{
    setValue(key, Value(value));
}

// Logs once for each key, since a caller may read the same unusable value again and again. A new
// value written to the key or a merge from the server allows another report.
void DataManager::reportUnusableValue(const std::string& key, const std::string& problem)
{
    if (!m_reportedKeys.insert(key).second)
        return;
    kverror("DataManager: the stored value of %s is %s; it is not used and the default applies", key.c_str(),
            problem.c_str());
}

// For "a/b" this drops "a/b" and "a/b/c" but keeps "a/bc", which is a different key.
void DataManager::forgetReports(const std::string& key)
{
    if (m_reportedKeys.empty())
        return;
    // The key and every key below it hold new values now.
    auto it = m_reportedKeys.lower_bound(key);
    // Keys starting with the same text stand together in the sorted set. Those that do not match
    // are stepped over rather than ending the loop, because "a/b-x" sorts between "a/b" and
    // "a/b/c".
    while (it != m_reportedKeys.end() && it->compare(0, key.size(), key) == 0)
    {
        if (it->size() == key.size() || (*it)[key.size()] == '/')
            it = m_reportedKeys.erase(it);
        else
            ++it;
    }
}

const Value& DataManager::getValue(const std::string& key)
{
    return getValue(key, Value::Null);
}

// The result refers into the tree or to the caller's default. It must not be kept across a change
// of the tree, nor past the statement when the default is a temporary. A stored null is returned
// as it is, unlike in the typed getters.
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
    // The move selects the overload below; passing the plain copy would call this same method
    // without end.
    setValue(key, std::move(copy));
}

void DataManager::setValue(const std::string& key, Value&& value)
{
    // Taken out before findDeepValue runs, which may replace the part of the tree the argument
    // lives in.
    Value moved(std::move(value));
    // A malformed key gives no slot; the value is then dropped and nothing is marked dirty.
    Value* slot = findDeepValue(getDataValue(), key, true);
    if (!slot)
        return;
    *slot = std::move(moved);
    forgetReports(key);
    syncValue(key);
}

Value DataManager::popValue(const std::string& key)
{
    return popValue(key, Value::Null);
}

// Does not mark the key dirty, so the removal stays local, and a later answer from the server can
// bring the value back.
Value DataManager::popValue(const std::string& key, const Value& defaultValue)
{
    Value* found = findDeepValue(getDataValue(), key, false);
    if (!found)
        return defaultValue;
    // Moved out before removeValue erases the member that holds it.
    Value result(std::move(*found));
    removeValue(key);
    return result;
}

// For "a/b/c" the parent is "a/b" and the erased member "c"; a key without a slash is erased from
// the data map itself. True means the parent was a map, not that the member existed.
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

// A stored null counts as present here, although the typed getters answer it with the default.
bool DataManager::hasValue(const std::string& key)
{
    return findDeepValue(static_cast<const Value&>(getDataValue()), key) != nullptr;
}

// Notes the key, not the value. syncSendData reads the value when it builds the upload, so several
// writes before a sync send only the latest.
void DataManager::syncValue(const std::string& key)
{
    if (isValidKey(key))
        m_dirtyKeys.insert(key);
}

void DataManager::incrementSessionCount()
{
    // The count may come from the server or a damaged file: it stops at the int range instead of wrapping.
    const int count = getSessionCount();
    // 2147483647 stays as it is. The count goes through setInt, so it is marked for upload like
    // other values.
    setInt(kDataKeySessionCount, count < std::numeric_limits<int>::max() ? count + 1 : count);
}

int DataManager::getSessionCount()
{
    return getInt(kDataKeySessionCount, 0);
}

// A key has one to three non-empty segments: "a" and "a/b/c" are valid, while "/a", "a/", "a//b"
// and "a/b/c/d" are not.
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

// Walks one map per segment. Without create, a missing member or a value in the way gives null;
// with create the path is built as it goes. The pointer leads into the tree, so it holds only
// until that part changes.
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
            // A value in the way gives up its place: if "a" holds 5 and the key is "a/b", "a"
            // becomes an empty map and the 5 is gone.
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

// The same walk without creation, for callers that must leave the tree as it is.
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

// Runs one exchange at a time and does nothing while offline or disconnected. Local changes go
// first, since syncGetData requires that there are no dirty keys.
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
    // Set before the request, so that an answer arriving within the call clears it rather than
    // being overtaken by it.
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
    // Cleared before the listeners are notified, so one of them may start the next sync. On a null
    // answer the local data stays as it was.
    m_syncing = false;
    if (answer.getType() == Value::kNull)
    {
        utility::kvlog("Failed to receive data from server");
        utility::EventDispatcher::getInstance()->notify(kEventKeySyncReceiveFailed);
        return;
    }
    mergeServerData(m_root, answer);
    // Waits for the write, so listeners hear of the update after the save attempt has ended.
    flush(true);
    utility::kvlog("Finished receiving data from the server");
    utility::EventDispatcher::getInstance()->notify(kEventKeySyncClientUpdated);
}

// Uploads a tree shaped like the local one that holds only the dirty keys' values.
void DataManager::syncSendData()
{
    KV_ASSERT(!m_syncing, "Cannot sync again while syncing");
    KV_ASSERT(!m_dirtyKeys.empty(), "Dirty Keys must be exist for send data");

    Value body(Value::kMap);
    body[kRootData] = Value(Value::kMap);
    Value& bodyData = body[kRootData];
    const Value& data = getDataValue();
    m_dirtyKeys.visit([&](const std::string& key) {
        // If "a" was already copied as a map containing "b", then "a/b" is there too and must not
        // be placed again.
        const bool conflict = findDeepValue(static_cast<const Value&>(bodyData), key) != nullptr;
        KV_ASSERT(!conflict, "Cannot merge conflicting keys");
        if (conflict)
            return;
        const Value* current = findDeepValue(data, key);
        // A key whose value has since been removed has nothing to send and is passed over.
        if (current == nullptr || current->getType() == Value::kNull)
            return;
        Value* slot = findDeepValue(bodyData, key, true);
        if (slot != nullptr)
            *slot = *current;
    });

    // No dirty key had a value left. They are cleared first because syncGetData asserts that there
    // are none.
    if (bodyData.empty())
    {
        m_dirtyKeys.clear();
        syncGetData();
        return;
    }

    m_syncing = true;
    // Kept until the answer comes: comparing it with the tree shows which values changed during
    // the upload.
    m_uploadedData = bodyData;
    // Copied before the clearing, so keys in flight and keys written from now on stay apart.
    m_inFlightKeys = m_dirtyKeys;
    m_dirtyKeys.clear();
    utility::kvlog("Updating key-values to Server");
    auto callback = m_syncCallbacks.create<void(const Value&)>([this](const Value& answer) {
        updateDataAnswered(answer);
    });
    // A refused request takes the failure path, which puts the keys back and clears the flag.
    if (!network::GameServerSessionManager::getInstance()->getDataService().updateData(body, callback))
        updateDataAnswered(Value::Null);
}

void DataManager::updateDataAnswered(const Value& answer)
{
    m_syncing = false;
    if (answer.getType() == Value::kNull)
    {
        m_uploadedData = Value();
        // Every key of the failed upload and every key written meanwhile is dirty again.
        m_inFlightKeys.insert(m_dirtyKeys);
        m_dirtyKeys = m_inFlightKeys;
        utility::kvlog("Failed to upload data to server");
        utility::EventDispatcher::getInstance()->notify(kEventKeySyncUploadFailed);
        return;
    }
    // The merge still needs m_uploadedData, so that is released only afterwards.
    mergeServerData(m_root, answer);
    m_uploadedData = Value();
    // Must come before the flush, which would otherwise write the confirmed keys to the file as
    // dirty.
    m_inFlightKeys.clear();
    flush(true);
    utility::kvlog("Finished uploading data to the server");
    utility::EventDispatcher::getInstance()->notify(kEventKeySyncClientUpdated);
}

// An answer without a "data" map changes nothing. After a plain fetch m_uploadedData is not a map,
// so written keys keep their local values without a comparison.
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
    overrideUnwritten(local->second, remote, std::string(), written,
                      m_uploadedData.getType() == Value::kMap ? &m_uploadedData : nullptr);
    // The merge may have replaced a value under any key, so each may be reported anew.
    m_reportedKeys.clear();
}

// Merges with no keys to protect: {a:1, b:2} overridden by {b:3, c:4} gives {a:1, b:3, c:4}.
void DataManager::overrideValueData(Value& target, const Value& source)
{
    overrideUnwritten(target, source, std::string(), {}, nullptr);
}

// Takes the server's value only where the local one still equals what was sent. If 5 was sent and
// 7 came back, a local 5 becomes 7, while a local 6 written meanwhile stays.
void DataManager::overrideUnchanged(Value& target, const Value& source, const Value& uploaded)
{
    if (target.getType() == Value::kMap && source.getType() == Value::kMap && uploaded.getType() == Value::kMap)
    {
        for (auto member = source.mapConstBegin(); member != source.mapConstEnd(); ++member)
        {
            auto found = target.find(member->first);
            // Not sent, or removed since: what is here stays.
            if (found == target.mapEnd() || !uploaded.exists(member->first.str()))
                continue;
            overrideUnchanged(found->second, member->second, uploaded.at(member->first.str()));
        }
        return;
    }
    if (target == uploaded)
        target = source;
}

// Merges source into target, going down member by member. path is the key of target, empty at the
// data map; written lists the keys changed here; uploaded is the part of the upload at the same
// place, or null. Local members that the source lacks stay.
void DataManager::overrideUnwritten(Value& target, const Value& source, const std::string& path,
                                    const std::vector<std::string>& written, const Value* uploaded)
{
    if (!path.empty())
    {
        bool holdsWritten = false;
        for (const std::string& key : written)
        {
            // The path itself, or a path below a written key: the local value stays where it changed
            // since the upload sent it.
            if (path == key || (path.size() > key.size() && path.compare(0, key.size(), key) == 0 &&
                                path[key.size()] == '/'))
            {
                if (uploaded != nullptr)
                    overrideUnchanged(target, source, *uploaded);
                return;
            }
            // The opposite case: a written key lies below this path. The loop goes on, because a
            // later key may still cover the path itself. With "a/b" written and nothing uploaded,
            // {b:1, c:2} at "a" merged with {b:9, c:3} becomes {b:1, c:3}.
            if (key.size() > path.size() && key.compare(0, path.size(), path) == 0 && key[path.size()] == '/')
                holdsWritten = true;
        }
        // A map holding a written key is merged below it, never replaced as a whole.
        if (holdsWritten && (target.getType() != Value::kMap || source.getType() != Value::kMap))
            return;
    }
    // At least one side is not a map, so there are no members to merge and the server's value
    // replaces the local one whole.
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
        // Null when this member was not part of the upload; a written value below it is then kept
        // without comparison.
        const Value* sent = uploaded != nullptr && uploaded->getType() == Value::kMap &&
                                    uploaded->exists(member->first.str())
                                ? &uploaded->at(member->first.str())
                                : nullptr;
        overrideUnwritten(found->second, member->second, memberPath, written, sent);
    }
}

// The returned reference is the root of all key lookups, and replacing m_root makes it stale.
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
    // Reads with at, because operator[] may add a member and so cannot serve a const tree.
    return m_root.at(kRootData);
}

} // namespace korvane::data
