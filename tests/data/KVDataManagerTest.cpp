/*
 * Checks the data store without a server: how slash-separated keys become nested maps, how typed
 * reads fall back to defaults, and how the tree is saved under a salted digest and loaded again. A
 * typical test loads a store through configure(), writes values and calls flush(); a second store
 * on the same path then plays the restarted app. Files for the loading tests are mostly built by
 * hand with sealed(), independently of the store's own writer. The file utility and its counter of
 * temporary names are shared by the process, so the fixture points it to a new folder for each
 * test and releases a held write before deleting that folder. The crash test runs a helper program
 * on the same folder and salt and kills it during its saves.
 */
#include "data/KVDataManager.h"
#include "data/KVDataManagerFactory.h"
#include "data/KVJsonValueFormatter.h"
#include "tests/support/KVAssertGuard.h"
#include "tests/support/KVChildProgram.h"
#include "tests/support/KVLogCapture.h"
#include "tests/support/KVSha1Reference.h"
#include "utility/KVAssertException.h"
#include "utility/KVFileUtil.h"
#include "platform/system/AndroidLog.h"
#include "platform/system/Clock.h"

#include <gtest/gtest.h>

#include <limits>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// POSIX leaves this declaration to the program. It is passed to posix_spawn() so that the helper
// inherits this process's environment.
extern char** environ;

using namespace korvane;
using data::DataManager;
using data::Value;
namespace fs = std::filesystem;

namespace {

// Shared by newStore(), sealed() and the crash helper, which receives it as an argument; a file
// written under another salt would not verify.
const char* const kSalt = "test-salt-0123456789";

// A file that cannot be opened gives an empty string, the same as an empty file. The crash test
// uses this to tell that there is no previous save yet.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// A save file built without the store: the body followed by its own trailer.
std::string sealed(const std::string& body, const std::string& salt = kSalt)
{
    // The digest covers the body and the salt, but the salt itself is not written: the file is the
    // body plus 40 hex digits.
    return body + test::referenceSha1(body + salt);
}

utility::ConfigToken<utility::FileUtil> fileToken()
{
    // SetUp() has already configured the file utility, so the token is made here directly.
    return utility::ConfigToken<utility::FileUtil>::valid();
}

utility::ConfigToken<network::HttpClient> networkToken()
{
    // No test here exchanges data with a server, so the token is marked valid without configuring
    // the HTTP client.
    return utility::ConfigToken<network::HttpClient>::valid();
}

// Opens the store's insides to the tests.
class InspectableStore : public DataManager
{
public:
    std::vector<std::string> dirtyKeys() const
    {
        std::vector<std::string> keys;
        m_dirtyKeys.visit([&keys](const std::string& key) { keys.push_back(key); });
        return keys;
    }
    // Puts a key in the upload set without an exchange, to check what flush() does with a key
    // whose upload has not been answered.
    void markInFlight(const std::string& key) { m_inFlightKeys.insert(key); }
    // A reference into the live tree, not a copy: one test compares the addresses of its members
    // with what getValue() returns.
    const Value& root() const { return m_root; }
};

class DataManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/kv_datamanager_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_folder = pattern;
        utility::FileUtil::getInstance()->configure(m_folder);
        // newStore() sets no path, so this name has to match the one the store uses by default in
        // the configured folder.
        m_path = m_folder + "/local_data.json";
    }

    void TearDown() override
    {
        // Has to come before the removal. A writer blocked on the pipe waits for a reader, and
        // once the pipe's name is gone no reader could open it. This also covers tests that stop
        // at a failed assertion while a write is held.
        releaseWriter();
        fs::remove_all(m_folder);
    }

    // Gives a store that has a salt but has read nothing, for tests that work in memory.
    std::unique_ptr<InspectableStore> newStore(const std::string& salt = kSalt)
    {
        auto store = std::make_unique<InspectableStore>();
        store->setProtectionSalt(salt);
        return store;
    }

    // Plays one start of the app. When a save file is loaded, configure() counts one more session,
    // which leaves "kDataKeySessionCount" dirty; with no file the count stays 0 and no key is
    // dirty.
    std::unique_ptr<InspectableStore> loadedStore(const std::string& salt = kSalt)
    {
        auto store = newStore(salt);
        EXPECT_TRUE(store->configure(fileToken(), networkToken()).isValid());
        return store;
    }

    // Makes the writer's next temporary file a pipe, so that the next write blocks in its open until
    // releaseWriter() reads the pipe. Lets a test queue snapshots behind a write that is under way.
    void holdNextWrite()
    {
        // The counter supplies the number in the next temporary file's name, so the writer will
        // open the pipe made here at atomic_write_60000. Call this after loadedStore(), because
        // starting a store clears leftover files with such names.
        utility::FileUtil::s_atomicWriteOffset = 60000;
        m_fifo = m_folder + "/tmp/atomic_write_60000";
        ASSERT_EQ(mkfifo(m_fifo.c_str(), 0600), 0);
    }

    // The held write has begun once it has taken its number; from then on no flush can cancel it.
    void waitUntilWriteIsHeld()
    {
        // The counter moves from 60000 to 60001 when the writer takes its name. The loop gives up
        // after 100000 sleeps of 50 microseconds, at least five seconds, and the assertion then
        // reports it.
        for (int spin = 0; spin < 100000 && utility::FileUtil::s_atomicWriteOffset.load() == 60000; ++spin)
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        ASSERT_EQ(utility::FileUtil::s_atomicWriteOffset.load(), 60001);
    }

    void releaseWriter()
    {
        if (m_fifo.empty())
            return;
        // Opening a pipe for reading waits until the writer opens its end, so both sides go on
        // together.
        int fd = ::open(m_fifo.c_str(), O_RDONLY);
        if (fd >= 0)
        {
            char buffer[4096];
            // Reads until the writer closes its end. A pipe holds a limited amount, so a longer
            // write would block again if the data were not drained.
            while (::read(fd, buffer, sizeof(buffer)) > 0)
            {
            }
            ::close(fd);
        }
        // Marks the write as released, so that the call in TearDown() does nothing after a test
        // has released it itself.
        m_fifo.clear();
    }

    std::string m_folder;
    std::string m_path;
    // Path of the pipe that holds a write; empty when none is held.
    std::string m_fifo;
};

} // namespace

TEST_F(DataManagerTest, keysOfUpToThreeLevelsBuildNestedMaps)
{
    auto store = newStore();
    store->setInt("a/b/c", 3);
    EXPECT_EQ(store->getInt("a/b/c", 0), 3);
    // The slashes turn into levels under "data": "a/b/c" with 3 is stored as {"a":{"b":{"c":3}}}.
    Value expected(Value::kMap);
    expected["a"] = Value(Value::kMap);
    expected["a"]["b"] = Value(Value::kMap);
    expected["a"]["b"]["c"] = Value(3);
    EXPECT_EQ(store->root().at("data"), expected);

    // An intermediate scalar is replaced by a map when a longer key is written.
    store->setInt("x", 5);
    // Reading below a number finds nothing and returns the default, without turning "x" into a
    // map; only the write that follows does that.
    EXPECT_EQ(store->getInt("x/y", 9), 9);
    store->setInt("x/y", 1);
    EXPECT_EQ(store->getValue("x").getType(), Value::kMap);
    EXPECT_EQ(store->getInt("x/y", 0), 1);
}

TEST_F(DataManagerTest, invalidKeysReadTheDefaultAndWriteNothing)
{
    // One key has a level too many, three have an empty part at the start, the end or in the
    // middle, and the last two have no named part. A new store for each key ties the check of the
    // empty tree to that key.
    const char* invalidKeys[] = {"a/b/c/d", "/a", "a/", "a//b", "", "/"};
    for (const char* key : invalidKeys)
    {
        auto store = newStore();
        store->setInt(key, 1);
        EXPECT_EQ(store->getInt(key, 7), 7) << key;
        EXPECT_FALSE(store->hasValue(key)) << key;
        EXPECT_FALSE(store->removeValue(key)) << key;
        EXPECT_TRUE(store->root().at("data").empty()) << key;
        EXPECT_TRUE(store->dirtyKeys().empty()) << key;
    }
}

TEST_F(DataManagerTest, typedReadsConvertWhatIsStored)
{
    auto store = newStore();
    store->setString("text", "12");
    store->setValue("nothing", Value());
    store->setFloat("f", 1.5f);
    store->setDouble("d", 2.25);
    store->setBool("b", true);
    EXPECT_EQ(store->getInt("text", 0), 12);
    EXPECT_FLOAT_EQ(store->getFloat("f", 0), 1.5f);
    EXPECT_DOUBLE_EQ(store->getDouble("d", 0), 2.25);
    EXPECT_TRUE(store->getBool("b", false));
    EXPECT_EQ(store->getString("missing", "fallback"), "fallback");

    // A stored null is a member: it is found and returned instead of the default.
    EXPECT_TRUE(store->hasValue("nothing"));
    Value defaultValue(4);
    // The addresses show that getValue() copies nothing: it returns the member in the tree, the
    // caller's own default, or the shared Null. A caller that keeps the reference must therefore
    // keep its default alive and must not change that part of the tree.
    EXPECT_EQ(&store->getValue("nothing", defaultValue), &store->root().at("data").at("nothing"));
    EXPECT_EQ(&store->getValue("missing", defaultValue), &defaultValue);
    EXPECT_EQ(&store->getValue("missing"), &Value::Null);
}

TEST_F(DataManagerTest, typedReadsDropAStoredValueOfTheWrongKindWithOneLineNamingTheKey)
{
    Value map(Value::kMap);
    map["x"] = Value(1);
    Value vector(Value::kVector);
    vector.pushBack(Value(1));
    using Read = std::function<std::string(DataManager&)>;
    // Results are turned into text so that one table can hold all kinds. The defaults differ from
    // what the successful rows give, so a row that fell back by mistake would show.
    const Read asInt = [](DataManager& s) { return std::to_string(s.getInt("saved/k", 7)); };
    const Read asBool = [](DataManager& s) { return std::string(s.getBool("saved/k", true) ? "true" : "false"); };
    const Read asDouble = [](DataManager& s) { return std::to_string(s.getDouble("saved/k", 0.5)); };
    const Read asFloat = [](DataManager& s) { return std::to_string(s.getFloat("saved/k", 0.25f)); };
    const Read asText = [](DataManager& s) { return s.getString("saved/k", "fallback"); };
    struct Case
    {
        const char* name;
        Value stored;
        Read read;
        std::string expected;
        const char* line; // empty: no line
    };
    // The limits behind the rows: 99999999999 and 1e12 exceed the largest int, 2147483647, and
    // 1e300 exceeds the largest float, about 3.4e38. A stored null gives the default without a
    // line, as an absent value does. The message names the stored kind and then the wanted one,
    // hence "a number, not a number" for the float that is out of range.
    const Case cases[] = {
        {"int", Value(3), asInt, "3", ""},
        {"int written as a text", Value("-12"), asInt, "-12", ""},
        {"int as a double", Value(4.0), asInt, "4", ""},
        {"int as a bool", Value(true), asInt, "1", ""},
        {"int read from a word", Value("three"), asInt, "7", "a text, not an int"},
        {"int read from a number with a tail", Value("12abc"), asInt, "7", "a text, not an int"},
        {"int read from a text out of range", Value("99999999999"), asInt, "7", "a text, not an int"},
        {"int read from a double out of range", Value(1e12), asInt, "7", "a number, not an int"},
        {"int read from a map", map, asInt, "7", "a map, not an int"},
        {"int read from a vector", vector, asInt, "7", "a vector, not an int"},
        {"int read from null", Value(), asInt, "7", ""},
        {"bool", Value(false), asBool, "false", ""},
        {"bool written as a text", Value("false"), asBool, "false", ""},
        {"bool as a number", Value(0), asBool, "false", ""},
        {"bool read from a word", Value("no"), asBool, "true", "a text, not a bool"},
        {"bool read from a map", map, asBool, "true", "a map, not a bool"},
        {"double written as a text", Value("1.5"), asDouble, std::to_string(1.5), ""},
        {"double read from a word", Value("abc"), asDouble, std::to_string(0.5), "a text, not a number"},
        {"double read from a vector", vector, asDouble, std::to_string(0.5), "a vector, not a number"},
        {"float read from nan", Value("nan"), asFloat, std::to_string(0.25f), "a text, not a number"},
        {"float read from a double beyond its range", Value(1e300), asFloat, std::to_string(0.25f),
         "a number, not a number"},
        {"text", Value("hello"), asText, "hello", ""},
        {"text from a number", Value(5), asText, "5", ""},
        {"text read from a map", map, asText, "fallback", "a map, not a text"},
        {"text read from a vector", vector, asText, "fallback", "a vector, not a text"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new store for each row, because a store reports a key once and would stay silent about
        // the same key in the next row.
        auto store = newStore();
        store->setValue("saved/k", c.stored);
        test::LogCapture log;
        EXPECT_EQ(c.read(*store), c.expected);
        // The second read has to give the same result without adding a second line.
        EXPECT_EQ(c.read(*store), c.expected);
        std::vector<std::string> errors;
        for (const test::LogLine& line : log.lines())
            if (line.priority == platform::log::kError)
                errors.push_back(line.text);
        if (std::string(c.line).empty())
        {
            EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
            continue;
        }
        // One line for both reads, naming the key and what it holds, never the value itself.
        ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
        EXPECT_NE(errors[0].find("saved/k"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.line), std::string::npos) << errors[0];
        EXPECT_EQ(store->getValue("saved/k"), c.stored) << "the stored value stays for whoever can read it";
    }
}

TEST_F(DataManagerTest, aKeyWrittenAgainIsReportedAgainWhenItsNewValueIsUnusable)
{
    auto store = newStore();
    // The three expected lines are the read of "bad", the read of "worse" and one for "other".
    // Each write to "a/b" or to the map above it makes the key reportable again; the second report
    // about "other" comes with no write in between and is dropped.
    store->setString("a/b", "bad");
    test::LogCapture log;
    store->getInt("a/b", 0);
    store->setInt("a/b", 1);
    EXPECT_EQ(store->getInt("a/b", 0), 1);
    store->setValue("a", Value(Value::kMap));
    store->setString("a/b", "worse");
    store->getInt("a/b", 0);
    // A caller that finds a readable value unusable for its own reasons can report it directly,
    // under the same limit of one line per key.
    store->reportUnusableValue("other", "below its range");
    store->reportUnusableValue("other", "below its range");
    std::vector<std::string> errors;
    for (const test::LogLine& line : log.lines())
        if (line.priority == platform::log::kError)
            errors.push_back(line.text);
    ASSERT_EQ(errors.size(), 3u) << ::testing::PrintToString(errors);
    EXPECT_NE(errors[2].find("other is below its range"), std::string::npos) << errors[2];
}

TEST_F(DataManagerTest, writesFlagTheirKeysAndRemovalsDoNot)
{
    auto store = newStore();
    store->setInt("a/b", 1);
    store->setInt("a/b", 1); // an unchanged value is flagged too
    store->setValue("n", Value());
    store->getValue("r/s"); // reads flag nothing
    EXPECT_EQ(store->dirtyKeys(), (std::vector<std::string>{"a/b", "n"}));
    store->setInt("a", 2); // a key above dirty keys absorbs them
    EXPECT_EQ(store->dirtyKeys(), (std::vector<std::string>{"a", "n"}));
    store->clear();
    EXPECT_FALSE(store->hasValue("a"));
    EXPECT_EQ(store->dirtyKeys(), (std::vector<std::string>{"a", "n"})) << "clear keeps the key sets";

    // Loaded values are not dirty; taking them out does not make them so.
    writeFile(m_path, sealed("{\"data\":{\"x\":5,\"m\":{\"y\":1}}}"));
    auto loaded = loadedStore();
    EXPECT_EQ(loaded->popValue("x"), Value(5));
    EXPECT_FALSE(loaded->hasValue("x"));
    // The first popValue() took the member out, so this one returns the default it was given.
    EXPECT_EQ(loaded->popValue("x", Value(1)), Value(1));
    EXPECT_TRUE(loaded->removeValue("m/y"));
    EXPECT_FALSE(loaded->hasValue("m/y"));
    EXPECT_TRUE(loaded->removeValue("m/absent")) << "the map above exists";
    EXPECT_FALSE(loaded->removeValue("none/absent")) << "no map above";
    // The one dirty key comes from the session counted at load. Neither the loaded values nor the
    // pop and the removals added a key.
    EXPECT_EQ(loaded->dirtyKeys(), std::vector<std::string>{"kDataKeySessionCount"});
}

TEST_F(DataManagerTest, writingAValueFromInsideTheTreeCopiesItFirst)
{
    auto store = newStore();
    store->setInt("a/b", 4);
    // The argument refers to the 4 at "a/b", and this write turns "a/b" into a map to make room
    // for "c". Without a copy taken first, the source would be gone before it was stored.
    store->setValue("a/b/c", store->getValue("a/b"));
    EXPECT_EQ(store->getInt("a/b/c", 0), 4);
    // A map written into itself.
    store->setValue("z", store->getValue("a"));
    // "z" is {"b":{"c":4}} and is stored at its own "b/c", so the 4 is then found at z/b/c/b/c.
    // The expectation follows the last two steps through at(), because a key may have three levels
    // at most.
    store->setValue("z/b/c", store->getValue("z"));
    EXPECT_EQ(store->getValue("z/b/c").at("b").at("c"), Value(4));
}

TEST_F(DataManagerTest, reloadsValuesOfEveryKindAndDirtyKeysAfterRestart)
{
    Value vector(Value::kVector);
    vector.pushBack(Value(1));
    vector.pushBack(Value("two"));
    vector.pushBack(Value());
    Value map(Value::kMap);
    map["inner"] = Value(true);
    map["list"] = vector;

    struct Entry
    {
        const char* key;
        Value written;
        Value reloaded; // what JSON gives back: bytes come back as ints, floats as doubles
    };
    // Each kind of value has one row at least, including null, text that needs escaping, a vector
    // with mixed members and a map at the deepest level a key can reach.
    const std::vector<Entry> entries = {
        {"kinds/null", Value(), Value()},
        {"kinds/byte", Value(static_cast<unsigned char>(200)), Value(200)},
        {"kinds/int", Value(-42), Value(-42)},
        {"kinds/float", Value(0.5f), Value(0.5)},
        {"kinds/double", Value(1e21), Value(1e21)},
        {"kinds/bool", Value(false), Value(false)},
        {"kinds/string", Value("quote \" slash \\ line\n"), Value("quote \" slash \\ line\n")},
        {"vector", vector, vector},
        {"deep/map/here", map, map},
    };

    {
        auto first = loadedStore();
        EXPECT_EQ(first->getSessionCount(), 0) << "no file yet: no session";
        for (const Entry& entry : entries)
            first->setValue(entry.key, entry.written);
        // Nobody can tell after a restart whether an unanswered upload arrived, so flush() saves
        // in-flight keys as dirty. The key comes back in the second store's dirty list below.
        first->markInFlight("uploading/key");
        // Waits for the write; otherwise the second store could load before the file is there.
        ASSERT_TRUE(first->flush(true));
    }

    auto second = loadedStore();
    for (const Entry& entry : entries)
    {
        EXPECT_TRUE(second->hasValue(entry.key)) << entry.key;
        EXPECT_EQ(second->getValue(entry.key), entry.reloaded) << entry.key;
    }
    EXPECT_EQ(second->getSessionCount(), 1);
    EXPECT_EQ(second->dirtyKeys(), (std::vector<std::string>{"deep/map/here", "kDataKeySessionCount", "kinds/bool", "kinds/byte", "kinds/double", "kinds/float", "kinds/int", "kinds/null", "kinds/string",
                                                             "uploading/key", "vector"}));
    // Loading moves the list into the key set and takes it out of the tree, so it cannot be
    // mistaken for data.
    EXPECT_FALSE(second->root().exists("dirty"));
    ASSERT_TRUE(second->flush(true));

    auto third = loadedStore();
    // Counts over the three starts: 0 without a file, 1 after the first load, 2 after the second.
    EXPECT_EQ(third->getSessionCount(), 2);
}

TEST_F(DataManagerTest, theFileIsCompactJsonFollowedByTheSaltedDigest)
{
    auto store = loadedStore();
    store->setInt("k", 1);
    ASSERT_TRUE(store->flush(true));
    EXPECT_FALSE(store->root().exists("dirty")) << "the dirty list exists only in the file";

    const std::string file = readFile(m_path);
    // Guards the subtraction in the next step, which would wrap for a file shorter than the
    // 40-digit trailer.
    ASSERT_GT(file.size(), 40u);
    const std::string body = file.substr(0, file.size() - 40);
    EXPECT_EQ(file.substr(body.size()), test::referenceSha1(body + kSalt));
    // Members of a map come in the map's own order.
    EXPECT_TRUE(body == "{\"data\":{\"k\":1},\"dirty\":[\"k\"]}" || body == "{\"dirty\":[\"k\"],\"data\":{\"k\":1}}")
        << body;
}

TEST_F(DataManagerTest, loadFlagsOnlyTheValidTextEntriesOfTheDirtyList)
{
    // Of the five entries only "a/b" is usable: 5 and null are not text, "x//y" has an empty part
    // and "p/q/r/s" has four levels. The bad entries are skipped without rejecting the save.
    writeFile(m_path, sealed("{\"data\":{\"a\":{\"b\":1}},\"dirty\":[\"a/b\",5,\"x//y\",\"p/q/r/s\",null]}"));
    auto store = loadedStore();
    EXPECT_EQ(store->getInt("a/b", 0), 1);
    EXPECT_EQ(store->dirtyKeys(), (std::vector<std::string>{"a/b", "kDataKeySessionCount"}));
    EXPECT_FALSE(store->root().exists("dirty"));
}

namespace {

// The store's salt as the app makes it: the data-store salt followed by the device id.
const char* const kDeviceId = "3f6c0e1d9a2b4c5d8e7f0a1b2c3d4e5f";
const std::string kDeviceSalt = std::string(kSalt) + kDeviceId;
// The virtual clock's time while files are set aside, and its text in their names.
constexpr std::int64_t kSetAsideMicros = 1700000000LL * 1000000;
// Has to be changed together with kSetAsideMicros, since the tests build the expected file names
// from it.
const char* const kSetAsideTime = "20231114T221320Z";

// The lines of one priority that the store wrote.
std::vector<std::string> storeLines(const test::LogCapture& log, int priority)
{
    // Keeps the lines that mention the store's class, so that messages from other parts of the
    // program do not disturb the counts of errors and warnings.
    std::vector<std::string> lines;
    for (const test::LogLine& line : log.lines())
        if (line.priority == priority && line.text.find("DataManager") != std::string::npos)
            lines.push_back(line.text);
    return lines;
}

// Runs the program's clock on a virtual time for the scope.
struct VirtualClockScope
{
    explicit VirtualClockScope(std::int64_t micros) { platform::clock::setVirtual(micros); }
    // Runs at the end of the scope, also when a failed assertion leaves the test early, so later
    // tests get the real clock back.
    ~VirtualClockScope() { platform::clock::useSystem(); }
};

} // namespace

TEST_F(DataManagerTest, anUnusableSaveIsSetAsideAndTheProgressComesBackFromThePreviousSave)
{
    // The previous save holds what the last save replaced; the damaged one was newer.
    const std::string previousBody = "{\"data\":{\"kDataKeySessionCount\":4,\"v\":1,\"who\":\"progress-marker\"},"
                                     "\"dirty\":[\"v\"]}";
    // "v" is 2 here and 1 in the previous save, so the value read later shows which file was
    // loaded. The same goes for the session count: the previous save's 4 becomes 5, while this
    // one's 5 would become 6.
    const std::string newerBody = "{\"data\":{\"kDataKeySessionCount\":5,\"v\":2,\"who\":\"progress-marker\"},"
                                  "\"dirty\":[]}";
    const std::string good = sealed(newerBody, kDeviceSalt);
    std::string flipped = good;
    // Position 10 is the "k" that starts the first key, and flipping this bit makes it "K". The
    // body is still valid JSON, so it is the digest that has to catch the change.
    flipped[10] = static_cast<char>(flipped[10] ^ 0x20);
    std::string garbage;
    // The fixed seed gives the same 600 bytes in each run, so a failure can be repeated.
    std::mt19937 generator(7);
    for (int i = 0; i < 600; ++i)
        garbage += static_cast<char>(generator() & 0xff);
    std::string damagedId = kDeviceId;
    // The condition makes sure that the digit really changes while the id keeps its form; here "e"
    // becomes "a".
    damagedId[5] = damagedId[5] == 'a' ? 'b' : 'a';

    enum class Form
    {
        kFile,
        kDirectory,
        kSymlink,
        kPipe,
    };
    struct Case
    {
        const char* name;
        Form form;
        std::string content; // a file's bytes, or where a link points
        const char* cause;
    };
    const char* const kTrailer = "protection trailer does not match";
    const char* const kNotASave = "not a JSON object with a \"data\" map";
    // Truncating or changing the text, or sealing it with another salt, breaks the digest. Three
    // bodies carry a correct digest and fail on their content instead. The upper-case row shows
    // that the digest is compared exactly. The first link points to itself, so it cannot be
    // opened; /proc/self/mem does open, but reading it at its start fails.
    const Case cases[] = {
        {"one flipped byte", Form::kFile, flipped, kTrailer},
        {"truncated", Form::kFile, good.substr(0, good.size() - 7), kTrailer},
        {"truncated to nothing", Form::kFile, "", kTrailer},
        {"garbage", Form::kFile, garbage, kTrailer},
        {"upper-case trailer", Form::kFile,
         newerBody + [&] {
             std::string t = good.substr(newerBody.size());
             for (char& c : t)
                 c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
             return t;
         }(),
         kTrailer},
        {"sealed body that is not JSON", Form::kFile, sealed("this is not json", kDeviceSalt), kNotASave},
        {"sealed JSON array", Form::kFile, sealed("[{\"data\":{}}]", kDeviceSalt), kNotASave},
        {"sealed data that is not a map", Form::kFile, sealed("{\"data\":[1,2]}", kDeviceSalt), kNotASave},
        {"sealed with a damaged device id", Form::kFile, sealed(newerBody, kSalt + damagedId), kTrailer},
        {"sealed without the device id", Form::kFile, sealed(newerBody, kSalt), kTrailer},
        {"sealed with another salt of valid form", Form::kFile, sealed(newerBody, std::string("ZYXWVUTSRQ9876543210") + kDeviceId),
         kTrailer},
        {"a directory", Form::kDirectory, "", "it is a directory"},
        {"a file that cannot be opened", Form::kSymlink, "local_data.json", "it cannot be opened"},
        {"a file whose read fails", Form::kSymlink, "/proc/self/mem", "it cannot be read"},
        {"a pipe", Form::kPipe, "", "it is not a regular file"},
    };
    const std::string previousPath = m_path + ".previous";
    const std::string keptPath = m_path + ".damaged-" + kSetAsideTime;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The rows share one folder and one virtual time, so what the previous row left has to go.
        // The "tmp" folder stays because the file utility writes its temporary files there.
        for (const auto& entry : fs::directory_iterator(m_folder))
            if (entry.path().filename() != "tmp")
                fs::remove_all(entry.path());
        writeFile(previousPath, sealed(previousBody, kDeviceSalt));
        switch (c.form)
        {
        case Form::kFile:
            writeFile(m_path, c.content);
            break;
        case Form::kDirectory:
            fs::create_directory(m_path);
            // This file shows later that the folder was moved whole and not emptied.
            writeFile(m_path + "/inside", "kept");
            break;
        case Form::kSymlink:
            fs::create_symlink(c.content, m_path);
            break;
        case Form::kPipe:
            // A load that opened this pipe for reading in the usual way would wait for a writer
            // and hang, so the kind of file has to be found out first.
            ASSERT_EQ(mkfifo(m_path.c_str(), 0600), 0);
            break;
        }

        // The time is part of the kept file's name, so a fixed clock makes keptPath predictable.
        VirtualClockScope clock(kSetAsideMicros);
        test::LogCapture log;
        auto store = loadedStore(kDeviceSalt);

        // The progress of the previous save, counted as one more session.
        EXPECT_EQ(store->getInt("v", 0), 1);
        EXPECT_EQ(store->getSessionCount(), 5);
        const std::vector<std::string> errors = storeLines(log, platform::log::kError);
        // One error has to tell the whole story: which file, why it was refused and where it went.
        // Its content must not appear, as a save holds the player's data.
        ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
        EXPECT_NE(errors[0].find(m_path), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.cause), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(keptPath), std::string::npos) << errors[0];
        EXPECT_EQ(errors[0].find("progress-marker"), std::string::npos) << "the line shows the file's content";
        const std::vector<std::string> warnings = storeLines(log, platform::log::kWarn);
        // The one warning names the file that was loaded in its place.
        ASSERT_EQ(warnings.size(), 1u) << ::testing::PrintToString(warnings);
        EXPECT_NE(warnings[0].find(previousPath), std::string::npos) << warnings[0];

        // The damaged save is beside it as it was; nothing was deleted.
        struct stat kept;
        // lstat() looks at the link itself; following the link that points to itself would fail
        // although the entry is there. symlink_status() serves the same purpose in the next check.
        ASSERT_EQ(::lstat(keptPath.c_str(), &kept), 0);
        EXPECT_FALSE(fs::exists(fs::symlink_status(m_path)));
        switch (c.form)
        {
        case Form::kFile:
            EXPECT_EQ(readFile(keptPath), c.content);
            break;
        case Form::kDirectory:
            EXPECT_EQ(readFile(keptPath + "/inside"), "kept");
            break;
        case Form::kSymlink:
            EXPECT_TRUE(S_ISLNK(kept.st_mode));
            break;
        case Form::kPipe:
            EXPECT_TRUE(S_ISFIFO(kept.st_mode));
            break;
        }

        // The next save writes a new file and keeps both the previous save and the damaged one.
        ASSERT_TRUE(store->flush(true));
        EXPECT_EQ(readFile(previousPath), sealed(previousBody, kDeviceSalt));
        EXPECT_TRUE(fs::exists(fs::symlink_status(keptPath)));
        auto reader = loadedStore(kDeviceSalt);
        EXPECT_EQ(reader->getInt("v", 0), 1);
    }
}

TEST_F(DataManagerTest, aMissingSaveIsASilentFirstStart)
{
    test::LogCapture log;
    // A missing file is no fault: no session is counted, no key is flagged and neither an error
    // nor a warning is logged, unlike the damaged files above.
    auto store = loadedStore();
    EXPECT_TRUE(store->root().at("data").empty());
    EXPECT_EQ(store->getSessionCount(), 0);
    EXPECT_TRUE(store->dirtyKeys().empty());
    EXPECT_TRUE(storeLines(log, platform::log::kError).empty());
    EXPECT_TRUE(storeLines(log, platform::log::kWarn).empty());
}

TEST_F(DataManagerTest, everySaveKeepsTheFileItReplacesAsThePreviousSave)
{
    const std::string previousPath = m_path + ".previous";
    auto store = loadedStore();
    store->setInt("v", 1);
    ASSERT_TRUE(store->flush(true));
    EXPECT_FALSE(fs::exists(previousPath)) << "the first save replaces nothing";
    const std::string first = readFile(m_path);
    store->setInt("v", 2);
    ASSERT_TRUE(store->flush(true));
    EXPECT_EQ(readFile(previousPath), first);
    const std::string second = readFile(m_path);
    store->setInt("v", 3);
    // This snapshot may reach the disk or be replaced by the one of the waiting flush. The
    // previous save then holds "v" as 3 or as 2, so the checks only rule out the first save.
    EXPECT_TRUE(store->flush(false));
    ASSERT_TRUE(store->flush(true));
    EXPECT_NE(readFile(m_path), second);
    EXPECT_NE(readFile(previousPath), first);

    // A previous save found without the save file (a device that kept only the older name) is loaded,
    // with a warning naming it.
    fs::remove(m_path);
    test::LogCapture log;
    auto reader = loadedStore();
    // Allows both outcomes of the queued flush above: the previous save has 2 or 3.
    EXPECT_GE(reader->getInt("v", 0), 2);
    EXPECT_TRUE(storeLines(log, platform::log::kError).empty());
    const std::vector<std::string> warnings = storeLines(log, platform::log::kWarn);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("missing"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find(previousPath), std::string::npos) << warnings[0];
}

// The device id ends the store's salt: when it changes (a lost or damaged id), neither save verifies.
// Both are set aside, never written over, and verify again with the old id.
TEST_F(DataManagerTest, whenBothSavesFailBothAreKeptAndTheStoreStartsEmpty)
{
    const std::string body = "{\"data\":{\"kDataKeySessionCount\":3,\"v\":7}}";
    const std::string previousBody = "{\"data\":{\"kDataKeySessionCount\":2,\"v\":6}}";
    writeFile(m_path, sealed(body, kDeviceSalt));
    writeFile(m_path + ".previous", sealed(previousBody, kDeviceSalt));

    std::string otherId = kDeviceId;
    // One digit differs from kDeviceId, which is enough to change both expected digests.
    otherId[0] = '0';
    VirtualClockScope clock(kSetAsideMicros);
    test::LogCapture log;
    auto store = loadedStore(kSalt + otherId);
    EXPECT_TRUE(store->root().at("data").empty());
    EXPECT_EQ(store->getSessionCount(), 0);
    const std::vector<std::string> errors = storeLines(log, platform::log::kError);
    // One error per refused file, the main save first. No warning follows, because no older save
    // was loaded in its place.
    ASSERT_EQ(errors.size(), 2u) << ::testing::PrintToString(errors);
    EXPECT_NE(errors[0].find(m_path + " cannot be used"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("the store starts empty"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find(m_path + ".previous"), std::string::npos) << errors[1];
    EXPECT_TRUE(storeLines(log, platform::log::kWarn).empty());

    // Two saves later both are still there, whole.
    const std::string kept = m_path + ".damaged-" + kSetAsideTime;
    store->setInt("fresh", 1);
    // Two saves on purpose: the first fills the save path, and the second moves that file to the
    // previous save's name. Had the refused files stayed under those names, both would be
    // overwritten by now.
    ASSERT_TRUE(store->flush(true));
    ASSERT_TRUE(store->flush(true));
    EXPECT_EQ(readFile(kept), sealed(body, kDeviceSalt));
    // Both files were set aside at the same virtual time, so the second takes the suffix "-2" to
    // avoid overwriting the first.
    EXPECT_EQ(readFile(kept + "-2"), sealed(previousBody, kDeviceSalt));

    // Put back under its name, the kept save loads with the old id.
    fs::rename(kept, m_path);
    auto restored = loadedStore(kDeviceSalt);
    EXPECT_EQ(restored->getInt("v", 0), 7);
}

TEST_F(DataManagerTest, atMostThreeDamagedFilesAreKeptAndSetAsideFoldersAreNeverDeleted)
{
    VirtualClockScope clock(kSetAsideMicros);
    // The folder is set aside first and is the oldest entry, so a limit that counted it would
    // remove it before the files.
    fs::create_directory(m_path);
    loadedStore();
    for (int round = 1; round <= 5; ++round)
    {
        // One second per round gives each kept file a name of its own, in order of time. Five
        // files are set aside and the limit of three drops the two oldest, leaving rounds 3, 4 and
        // 5.
        platform::clock::advance(1000000);
        writeFile(m_path, "damaged " + std::to_string(round));
        loadedStore();
    }
    std::vector<std::string> kept;
    for (const auto& entry : fs::directory_iterator(m_folder))
    {
        const std::string name = entry.path().filename().string();
        // Files are listed by content and folders by name with a slash, so one sorted list shows
        // which rounds were kept and that the folder is still there.
        if (name.rfind("local_data.json.damaged-", 0) == 0)
            kept.push_back(entry.is_directory() ? name + "/" : readFile(entry.path().string()));
    }
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"damaged 3", "damaged 4", "damaged 5",
                                              std::string("local_data.json.damaged-") + kSetAsideTime + "/"}));
}

TEST_F(DataManagerTest, configureWithAnInvalidTokenDoesNothing)
{
    writeFile(m_path, sealed("{\"data\":{\"v\":1}}"));
    auto store = newStore();
    store->setInt("kept", 1);
    EXPECT_FALSE(store->configure(utility::ConfigToken<utility::FileUtil>::invalid(), networkToken()).isValid());
    EXPECT_FALSE(store->configure(fileToken(), utility::ConfigToken<network::HttpClient>::invalid()).isValid());
    // The value set before both calls is still there and "v" from the file is not, so a refused
    // call neither clears the tree nor loads.
    EXPECT_EQ(store->getInt("kept", 0), 1);
    EXPECT_FALSE(store->hasValue("v"));
}

TEST_F(DataManagerTest, withoutASaltTheFileIsNeitherReadNorWritten)
{
    const std::string content = sealed("{\"data\":{\"v\":1}}");
    writeFile(m_path, content);
    test::LogCapture log;
    // Made directly, because newStore() would set a salt.
    auto store = std::make_unique<InspectableStore>();
    EXPECT_EQ(store->getProtectionSalt(), "");
    EXPECT_TRUE(store->configure(fileToken(), networkToken()).isValid());
    EXPECT_FALSE(store->hasValue("v"));
    EXPECT_TRUE(log.contains("no protection salt"));

    store->setInt("memory", 2);
    EXPECT_EQ(store->getInt("memory", 0), 2);
    EXPECT_FALSE(store->flush(true));
    EXPECT_FALSE(store->flush(false));
    // The store is destroyed before the file is compared, so a write on destruction would show as
    // well.
    store.reset();
    EXPECT_EQ(readFile(m_path), content);
}

TEST_F(DataManagerTest, aWaitingFlushLeavesTheLastSnapshotOnDiskWhenItReturns)
{
    auto store = loadedStore();
    for (int i = 1; i <= 5; ++i)
    {
        store->setInt("n", i);
        EXPECT_TRUE(store->flush(false));
    }
    store->setInt("n", 6);
    // Up to five snapshots may still be queued or under way. The waiting flush has to finish after
    // them; an older write landing later would leave a value below 6 on disk.
    ASSERT_TRUE(store->flush(true));
    auto reader = loadedStore();
    EXPECT_EQ(reader->getInt("n", 0), 6);
}

TEST_F(DataManagerTest, snapshotsQueuedBehindAWriteReplaceEachOther)
{
    auto store = loadedStore();
    holdNextWrite();
    store->setInt("n", 0);
    EXPECT_TRUE(store->flush(false));
    waitUntilWriteIsHeld();
    // These five snapshots wait behind the held write, each replacing the one before. With the
    // first and the last there are seven flush() calls, which would take up to 14 temporary names
    // if each led to a write; the limit below is 6.
    for (int i = 1; i <= 5; ++i)
    {
        store->setInt("n", i);
        EXPECT_TRUE(store->flush(false));
    }
    // flush(true) blocks this thread until the held write has ended, so another thread has to read
    // the pipe.
    std::thread releaser([this] { releaseWriter(); });
    store->setInt("n", 6);
    const bool written = store->flush(true);
    // Joined before the result is asserted: leaving the test with a running std::thread object
    // would end the program.
    releaser.join();
    ASSERT_TRUE(written);
    // The held write, perhaps the last queued one if it started before the waiting flush, and the
    // waiting flush's own: never one write per call. Each write that keeps the file it replaces takes
    // two temporary names, the new file's and the old one's second name.
    EXPECT_LE(utility::FileUtil::s_atomicWriteOffset.load(), 60000 + 3 * 2);
    auto reader = loadedStore();
    EXPECT_EQ(reader->getInt("n", 0), 6);
}

TEST_F(DataManagerTest, theWriteUsesTheSaltAndPathOfItsFlush)
{
    auto store = loadedStore();
    holdNextWrite();
    store->setInt("n", 1);
    EXPECT_TRUE(store->flush(false));
    waitUntilWriteIsHeld();
    // This snapshot is queued when the salt and the path change, so it has to carry the values
    // that were set when flush() was called.
    store->setInt("n", 2);
    EXPECT_TRUE(store->flush(false)); // waits behind it
    const std::string otherPath = m_folder + "/other.json";
    store->setProtectionSalt("changed afterwards");
    store->setLocalDataFilePath(otherPath);
    releaseWriter();

    // Nothing waits for a queued write, so the test polls for the file, for about five seconds at
    // least.
    for (int spin = 0; spin < 5000 && !fs::exists(m_path); ++spin)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(fs::exists(m_path));
    EXPECT_FALSE(fs::exists(otherPath));
    // Loads with kSalt, which would fail if the file had been sealed with the later salt.
    auto reader = loadedStore();
    EXPECT_EQ(reader->getInt("n", 0), 2);
}

TEST_F(DataManagerTest, aFailedWaitingWriteIsReported)
{
    auto store = loadedStore();
    // Saving does not create missing folders, so the write fails, and flush(true) passes that on
    // as its return value.
    store->setLocalDataFilePath(m_folder + "/missing/local_data.json");
    store->setInt("n", 1);
    EXPECT_FALSE(store->flush(true));
}

TEST_F(DataManagerTest, aFailedBackgroundSaveIsLoggedAndLeavesTheKeysDirtyAndTheOldFileIntact)
{
    auto store = loadedStore();
    store->setInt("saved", 1);
    ASSERT_TRUE(store->flush(true));
    const std::string before = readFile(m_path);

    // A file where the temporary directory should be makes the writer fail before it touches the
    // target, as a full disk or a lost permission would.
    const std::string tmp = m_folder + "/tmp";
    fs::remove_all(tmp);
    writeFile(tmp, "not a directory");
    store->setInt("later", 2);
    {
        test::LogCapture capture;
        // Without waiting, true means that the snapshot was queued, not that it was written. A
        // later failure can therefore be seen only in the log, which the loop watches.
        EXPECT_TRUE(store->flush(false));
        for (int spin = 0; spin < 100000 && !capture.contains("background save"); ++spin)
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        EXPECT_TRUE(capture.contains("background save"));
    }
    EXPECT_EQ(readFile(m_path), before);
    // The failed save must not lose track of the change: "later" still has to be uploaded and
    // saved.
    const std::vector<std::string> dirty = store->dirtyKeys();
    EXPECT_NE(std::find(dirty.begin(), dirty.end(), "later"), dirty.end());

    // Once the disk is usable again, the next save holds the change and lists the key as dirty.
    fs::remove(tmp);
    fs::create_directory(tmp);
    ASSERT_TRUE(store->flush(true));
    auto reader = loadedStore();
    EXPECT_EQ(reader->getInt("later", 0), 2);
    const std::vector<std::string> reloaded = reader->dirtyKeys();
    EXPECT_NE(std::find(reloaded.begin(), reloaded.end(), "later"), reloaded.end());
}

TEST_F(DataManagerTest, startingRemovesOnlyTheTemporaryFilesOfAbandonedWrites)
{
    const std::string tmp = m_folder + "/tmp/";
    // Of these names, only the first two are the prefix followed by digits alone, as the writer
    // makes them. The others lack the number or have something after it, so they may belong to
    // someone else.
    for (const char* name : {"atomic_write_0", "atomic_write_65535", "atomic_write_", "atomic_write_1x",
                             "other_file", "atomic_write_7.keep"})
        writeFile(tmp + name, "x");
    // The name fits, but it is a folder, and the writer makes files; it has to stay.
    fs::create_directory(tmp + "atomic_write_3");
    // The file utility was configured before these entries were made, so it is the start of the
    // store that removes the leftovers.
    auto store = loadedStore();
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(tmp))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"atomic_write_", "atomic_write_1x", "atomic_write_3",
                                              "atomic_write_7.keep", "other_file"}));
}

TEST(DataManagerFactoryTest, anEmptyCreateFunctionIsRefusedAndTheSingletonIsMadeOnce)
{
    // Static, so the lambda can set it without a capture. The test needs the singleton not to
    // exist yet; otherwise the create function would not run and made would stay null.
    static DataManager* made = nullptr;
    int calls = 0;
    data::DataManagerFactory::setCreateFunc([&calls] {
        ++calls;
        made = new DataManager();
        return made;
    });
    // Outside the scope below, the refused call returns and leaves the earlier function in place,
    // as the single call counted at the end shows.
    data::DataManagerFactory::setCreateFunc(data::DataManagerFactory::CreateFunc());
    {
        // Within this scope a failed assertion throws, which lets the test see that the empty
        // function is reported and not just ignored.
        test::AssertThrowingScope throwing;
        EXPECT_THROW(data::DataManagerFactory::setCreateFunc(data::DataManagerFactory::CreateFunc()),
                     utility::AssertException);
    }
    DataManager* instance = DataManager::getInstance();
    EXPECT_EQ(instance, made);
    EXPECT_EQ(DataManager::getInstance(), instance);
    EXPECT_EQ(calls, 1);
}

namespace {

// The helper's payload rule, copied: each counter has its own length and letter.
std::string payloadFor(int counter)
{
    // Counter 1 gives 8919 times "b", and counter 8 gives 4352 times "i", as 8 * 7919 = 63352
    // leaves 3352 after the modulo. A payload that does not fit its counter shows a file mixed
    // from two saves. The helper's rule has to stay the same as this one.
    return std::string(1000 + (counter * 7919) % 60000, static_cast<char>('a' + counter % 26));
}

std::string helperPath()
{
    // Looks beside the running test program, so the result does not depend on the working
    // directory.
    return (fs::read_symlink("/proc/self/exe").parent_path() / "KVDataManagerFlushLoop").string();
}

// Owns the helper process and the read end of its output pipe. Copying is ruled out because two
// owners would kill the same process and close the same descriptor twice; a move leaves -1 in the
// source, which kill() skips.
struct FlushLoop
{
    pid_t pid = -1;
    int output = -1; // the helper's standard output

    FlushLoop() = default;
    FlushLoop(const FlushLoop&) = delete;
    FlushLoop& operator=(const FlushLoop&) = delete;
    FlushLoop(FlushLoop&& other) noexcept : pid(other.pid), output(other.output)
    {
        other.pid = -1;
        other.output = -1;
    }
    // Also on a failed assertion: no helper outlives its round.
    ~FlushLoop() { kill(); }

    void kill()
    {
        // The check matters beyond tidiness: kill() with -1 would signal all processes this user
        // may signal, and with 0 the test's own process group.
        if (pid > 0)
        {
            ::kill(pid, SIGKILL);
            int status = 0;
            // Waits until the helper is really gone, so that it cannot write to the folder while
            // the test inspects it. It also clears the ended process from the system's table.
            waitpid(pid, &status, 0);
            pid = -1;
        }
        if (output >= 0)
            close(output);
        output = -1;
    }

    // One line of the helper's output without its newline; empty at the end of the output.
    std::string readLine()
    {
        std::string line;
        char c;
        // Reads one byte at a time so that nothing after the newline is taken from the pipe; the
        // next call finds the following line whole.
        while (read(output, &c, 1) == 1 && c != '\n')
            line += c;
        return line;
    }
};

// Starts the helper and returns once it has loaded the file and is about to start saving.
FlushLoop startFlushLoop(const std::string& folder)
{
    // Starts with -1 in both fields. When the pipe or the start fails, pid is still -1 on return,
    // and the test asserts on that.
    FlushLoop loop;
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return loop;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Makes the pipe the helper's standard output. The read end is closed in the helper, as it
    // belongs to this process.
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::vector<std::string> words = korvane::test::programCommand(helperPath());
    words.push_back(folder);
    words.push_back(kSalt);
    // posix_spawn() takes writable pointers ended by a null one. They point into the strings in
    // words, so words must not change after this loop.
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    if (posix_spawn(&loop.pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        loop.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    // The helper has its own copy of the write end. If this one stayed open, readLine() would wait
    // forever after the helper's death instead of seeing the end of the output.
    close(pipeFds[1]);
    loop.output = pipeFds[0];
    if (loop.pid > 0)
        loop.readLine(); // "ready <counter>"
    return loop;
}

} // namespace

TEST_F(DataManagerTest, aSaveFileSurvivesTheWriterBeingKilledAtAnyMoment)
{
    ASSERT_TRUE(fs::exists(helperPath())) << helperPath();
    {
        // A complete save exists before the first round, so even a helper killed before its first
        // write has to leave a file that loads.
        auto store = loadedStore();
        store->setInt("crash/counter", 0);
        store->setString("crash/payload", payloadFor(0));
        ASSERT_TRUE(store->flush(true));
    }

#if defined(__SANITIZE_ADDRESS__)
    const int kills = 100; // an instrumented helper takes ten times as long to start
#else
    const int kills = 300;
#endif
    // The fixed seed repeats the sequence of saves and delays, though the exact moment of a kill
    // still depends on the machine's timing.
    std::mt19937 generator(99);
    std::uniform_int_distribution<int> savesBeforeKill(0, 2);
    std::uniform_int_distribution<int> delayMicros(0, 3000);
    int previous = 0;
    for (int round = 0; round < kills; ++round)
    {
        FlushLoop loop = startFlushLoop(m_folder);
        ASSERT_GT(loop.pid, 0);
        // Some rounds are killed during start-up or the first writes, others after finished saves;
        // either way at a random moment within the writes that follow.
        int reported = previous;
        for (int saves = savesBeforeKill(generator); saves > 0; --saves)
        {
            const std::string line = loop.readLine();
            // An empty line means that the helper ended by itself. The prefix is six characters
            // long, so the counter starts at position 6.
            ASSERT_EQ(line.rfind("saved ", 0), 0u) << line;
            reported = std::stoi(line.substr(6));
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(generator)));
        loop.kill();

        auto store = loadedStore();
        // Loading a save counts a session, so 0 would mean that the store found no usable file and
        // started empty.
        ASSERT_GE(store->getSessionCount(), 1) << "round " << round << ": the file did not load";
        // A killed writer may leave a temporary file, but the load just above removes it, so the
        // folder has to be empty by now.
        for (const auto& entry : fs::directory_iterator(m_folder + "/tmp"))
            ADD_FAILURE() << "round " << round << ": left behind " << entry.path();
        const int counter = store->getInt("crash/counter", -1);
        // The counter may be higher than the last one reported, because further saves can finish
        // between that line and the kill. A lower one would mean that a save reported as finished
        // was not on disk.
        ASSERT_GE(counter, reported) << "round " << round << ": a finished save was lost";
        ASSERT_GE(counter, previous) << "round " << round;
        // Counter and payload are written in the same save, so a match shows that the file comes
        // whole from one save.
        ASSERT_EQ(store->getString("crash/payload", ""), payloadFor(counter)) << "round " << round;
        // The previous save, once there is one, is a whole older save.
        const std::string older = readFile(m_path + ".previous");
        if (!older.empty())
        {
            // The previous save is checked by hand, digest first, because a store would load the
            // main file and not look at this one.
            ASSERT_GT(older.size(), 40u) << "round " << round;
            const std::string body = older.substr(0, older.size() - 40);
            ASSERT_EQ(older.substr(body.size()), test::referenceSha1(body + kSalt)) << "round " << round;
            const Value saved = data::JsonValueFormatter().parseString(body);
            const int olderCounter = saved.at("data").at("crash").at("counter").asInt();
            ASSERT_LE(olderCounter, counter) << "round " << round;
            ASSERT_EQ(saved.at("data").at("crash").at("payload").asString(), payloadFor(olderCounter))
                << "round " << round;
        }
        previous = counter;
    }
    // Without progress over the rounds, every kill would have come before a finished save and the
    // checks above would have tested little.
    EXPECT_GT(previous, 0);
}

TEST_F(DataManagerTest, theSessionCountStopsAtTheIntRangeInsteadOfWrapping)
{
    {
        auto first = loadedStore();
        // Sets the count to its upper limit, 2147483647. The next load would add one, which
        // overflows an int, so the count has to stay where it is.
        first->setInt("kDataKeySessionCount", std::numeric_limits<int>::max());
        ASSERT_TRUE(first->flush(true));
    }
    auto second = loadedStore();
    EXPECT_EQ(second->getSessionCount(), std::numeric_limits<int>::max());
}
