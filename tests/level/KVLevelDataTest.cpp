/*
 * Tests how the level manager checks a master configuration, fetches the level files that are due,
 * and stores and reads them. Most tests use a RecordingLevelManager, which lists its requests
 * instead of sending them, so the test plays the server by calling answer with a URL. What a
 * refresh asks for depends on the updated_at texts kept in the shared DataManager, compared with
 * those in the configuration. A saved file is the received text followed by a trailer, the SHA-1
 * of that text plus a salt. The last test goes through the real HTTP client and a local server.
 */
#include "data/KVDataManager.h"
#include "data/KVJsonValueFormatter.h"
#include "level/KVLevelManager.h"
#include "network/KVHttpClient.h"
#include "tests/level/KVLevelTestSupport.h"
#include "tests/support/KVAssertGuard.h"
#include "tests/support/KVLogCapture.h"
#include "tests/support/KVSha1Reference.h"
#include "tests/support/KVTestServer.h"
#include "utility/KVCallbackList.h"
#include "utility/KVEventDispatcher.h"
#include "utility/KVEventListenerList.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

using namespace korvane;
using data::DataManager;
using data::Value;
using level::LevelId;
using level::LevelManager;
using test::makeLevelEntry;
using test::makeMasterJson;
using test::makeWorldEntry;

namespace {

// Tests build expected trailers by hashing the text followed by this salt; any other salt must
// make the file unreadable.
const char* const kSalt = "level-salt-for-tests";
// A level stored with kOld but listed with kNew is due for download; one stored with the listed
// text is not.
const char* const kOld = "2026-01-01 00:00:00";
const char* const kNew = "2026-02-01 00:00:00";
// A complete JSON object, the only kind of body that a refresh saves. Tests cut it, change it or
// seal it differently to make bad files.
const char* const kLevelFile = R"({"level":{"goal":{"type":"score"},"limit":{"moves":20}},"board":{}})";

// Binary mode keeps the bytes as they are, since the trailer depends on each of them. A file that
// cannot be opened reads as an empty text.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces the whole file. The stream closes on return, so the manager then reads the full
// content.
void writeFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

std::vector<char> bytesOf(const std::string& text)
{
    return std::vector<char>(text.begin(), text.end());
}

// Records the refresh events of the level manager.
struct EventRecorder
{
    // The listeners capture this, so a recorder must stay where it was built and must not be
    // copied or moved. Create it before the refresh under test, or its events are missed.
    EventRecorder()
    {
        for (const std::string& name :
             {LevelManager::kEventKeyRefreshAllLevelDataCompleted, LevelManager::kEventKeyRefreshAllLevelDataNotRequired})
        {
            utility::EventDispatcher::getInstance()->addListener(
                listeners.create([this](const std::string& key, const Value& payload) {
                    names.push_back(key);
                    payloads.push_back(payload);
                }),
                name);
        }
    }
    utility::EventListenerList listeners;
    std::vector<std::string> names;
    std::vector<Value> payloads;
};

class LevelDataTest : public test::LevelFixture
{
protected:
    // The salt has to be set before any file is handled: without one, nothing is saved or
    // accepted.
    std::unique_ptr<test::RecordingLevelManager> makeSaltedManager(const Value& master)
    {
        auto manager = makeManager(master);
        manager->setProtectionSalt(kSalt);
        return manager;
    }

    // The callback writes into the caller's vector, which must therefore outlive the refresh. It
    // receives the number of downloaded files, not of failed ones.
    utility::CallbackFunction<void(int)> recordResult(std::vector<int>& results)
    {
        return callbacks.create<void(int)>([&results](int downloaded) { results.push_back(downloaded); });
    }

    // Takes the URL from the same builder that fills the configurations, so answers match the
    // recorded requests.
    static std::string urlOf(int world, int level)
    {
        return makeLevelEntry(world, level).at("descriptor_file_url").asString();
    }

    // A fixture member, so the callbacks outlive the managers that the test bodies create.
    utility::CallbackList callbacks;
};

} // namespace

TEST_F(LevelDataTest, validatorNamesTheFirstEntryAndKeyThatIsWrong)
{
    // Each change breaks one thing in an otherwise valid configuration, so the message can only
    // come from that.
    struct Case
    {
        const char* name;
        std::function<void(Value&)> change;
        const char* error;
    };
    // Indexes in the messages are positions counted from zero: world[2] is the third world and
    // level[0][7] the eighth level of the first. An entry that is not a map fails at the first key
    // looked up, which is name for a world and id for a level.
    const Case cases[] = {
        {"not a map", [](Value& m) { m = Value(Value::kVector); }, "MasterJson is not a map"},
        {"no worlds", [](Value& m) { m.erase("worlds"); }, "MasterJson Invalid worlds"},
        {"worlds a map", [](Value& m) { m["worlds"] = Value(Value::kMap); }, "MasterJson Invalid worlds"},
        {"third world lacks is_free", [](Value& m) { m["worlds"][2u].erase("is_free"); }, "world[2] Invalid is_free"},
        {"is_live a text", [](Value& m) { m["worlds"][1u]["is_live"] = "true"; }, "world[1] Invalid is_live"},
        {"negative world", [](Value& m) { m["worlds"][0u]["world_number"] = -1; }, "world[0] Invalid world_number"},
        {"world not a map", [](Value& m) { m["worlds"][1u] = Value(7); }, "world[1] Invalid name"},
        {"levels a map", [](Value& m) { m["worlds"][0u]["levels"] = Value(Value::kMap); }, "world[0] Invalid levels"},
        {"empty url", [](Value& m) { m["worlds"][0u]["levels"][7u]["descriptor_file_url"] = ""; },
         "level[0][7] Invalid descriptor_file_url"},
        {"updated_at a number", [](Value& m) { m["worlds"][0u]["levels"][7u]["updated_at"] = 20260101; },
         "level[0][7] Invalid updated_at"},
        {"missing id", [](Value& m) { m["worlds"][1u]["levels"][0u].erase("id"); }, "level[1][0] Invalid id"},
        {"negative level", [](Value& m) { m["worlds"][2u]["levels"][3u]["level_number"] = -4; },
         "level[2][3] Invalid level_number"},
        {"v a double", [](Value& m) { m["worlds"][0u]["levels"][0u]["v"] = 1.5; }, "level[0][0] Invalid v"},
        {"level not a map", [](Value& m) { m["worlds"][0u]["levels"][2u] = Value("x"); }, "level[0][2] Invalid id"},
    };
    test::RecordingLevelManager manager;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Built anew for every case, so changes do not pile up. The level counts of 8, 2 and 4
        // make sure that entries such as [0][7] and [2][3] exist.
        Value master = makeMasterJson({makeWorldEntry(0, 8), makeWorldEntry(1, 2), makeWorldEntry(2, 4)});
        c.change(master);
        // Filled beforehand to show that the message is replaced and not appended to. The valid
        // case below must empty it.
        std::string error = "left over";
        EXPECT_FALSE(manager.verifyMasterJson(master, error));
        EXPECT_EQ(error, c.error);
    }

    test::LogCapture log;
    std::string error = "left over";
    Value master = makeMasterJson({makeWorldEntry(0, 8), makeWorldEntry(1, 2)});
    // These two keys are optional: a configuration without them still passes.
    master["worlds"][0u].erase("minimum_app_version");
    master["worlds"][0u]["levels"][1u].erase("description");
    EXPECT_TRUE(manager.verifyMasterJson(master, error));
    EXPECT_EQ(error, "");
    EXPECT_TRUE(log.contains("LevelManager successfully validated master config."));
}

TEST_F(LevelDataTest, refreshSavesOnlyJsonObjectsAndKeepsTheCachedFileOfAFailedLevel)
{
    // All three levels are listed with kNew. 0-0 and 0-1 have no stored time and 0-2 will have an
    // older one, so all three are requested.
    auto manager = makeSaltedManager(makeMasterJson({makeWorldEntry(0, 3, true, kNew)}));
    // An earlier refresh cached 0-2 at an older time.
    const std::string cached = R"({"level":{"cached":true}})";
    ASSERT_TRUE(manager->saveLevelData(LevelId(0, 2), bytesOf(cached)));
    DataManager::getInstance()->setString("level_progress/0-2/updated_at", kOld);

    EventRecorder events;
    std::vector<int> results;
    manager->refreshAllLevelData(recordResult(results));
    ASSERT_EQ(manager->requests.size(), 3u);
    EXPECT_TRUE(manager->isRefreshRunning());

    manager->answer(urlOf(0, 0), 200, kLevelFile);
    manager->answer(urlOf(0, 1), 404, "not found");
    // Two of three answers are in, but the result is reported only after the last one, failed or
    // not.
    EXPECT_TRUE(results.empty());
    // A success status is not enough: this page is not JSON, so it must not overwrite the cached
    // file of 0-2.
    manager->answer(urlOf(0, 2), 200, "<html><body>Service unavailable</body></html>");

    // One file saved out of three. The callback gives only that number; the two failures show up
    // in the event's payload.
    EXPECT_EQ(results, std::vector<int>{1});
    EXPECT_FALSE(manager->isRefreshRunning());
    ASSERT_EQ(events.names, std::vector<std::string>{LevelManager::kEventKeyRefreshAllLevelDataCompleted});
    EXPECT_EQ(events.payloads[0].at("downloaded"), Value(1));
    EXPECT_EQ(events.payloads[0].at("failed"), Value(2));

    // The saved file is the received bytes followed by the trailer.
    EXPECT_EQ(readFile(manager->getLevelDataFilePath(LevelId(0, 0))),
              kLevelFile + test::referenceSha1(std::string(kLevelFile) + kSalt));
    // Equal to the parsed plain text, so the trailer is checked and taken off before parsing.
    EXPECT_EQ(manager->getLevelData(LevelId(0, 0)), data::JsonValueFormatter().parseString(kLevelFile));
    // The stored time is the one from the configuration, and it is written only for the level that
    // was saved.
    EXPECT_EQ(DataManager::getInstance()->getString("level_progress/0-0/updated_at", ""), kNew);

    // The failed ones keep what they had, so the next refresh tries them again.
    EXPECT_FALSE(DataManager::getInstance()->hasValue("level_progress/0-1/updated_at"));
    EXPECT_EQ(DataManager::getInstance()->getString("level_progress/0-2/updated_at", ""), kOld);
    EXPECT_EQ(manager->getLevelData(LevelId(0, 2)), data::JsonValueFormatter().parseString(cached));

    // Cleared so that the sizes and indexes below count the second refresh alone.
    manager->requests.clear();
    manager->refreshAllLevelData(recordResult(results));
    // 0-0 now has kNew stored and is skipped; the two failed levels are still due.
    ASSERT_EQ(manager->requests.size(), 2u);
    EXPECT_EQ(manager->requests[0].url, urlOf(0, 1));
    EXPECT_EQ(manager->requests[1].url, urlOf(0, 2));
}

TEST_F(LevelDataTest, truncatedBodyWithSuccessStatusCountsAsFailed)
{
    auto manager = makeSaltedManager(makeMasterJson({makeWorldEntry(0, 1)}));
    std::vector<int> results;
    manager->refreshAllLevelData(recordResult(results));
    std::string body = kLevelFile;
    // Half of the object has no closing braces, so it does not parse although the status is 200.
    manager->answer(urlOf(0, 0), 200, body.substr(0, body.size() / 2));
    EXPECT_EQ(results, std::vector<int>{0});
    // No file may be left behind, not even an empty one.
    EXPECT_FALSE(std::ifstream(manager->getLevelDataFilePath(LevelId(0, 0))).good());
}

TEST_F(LevelDataTest, refreshWithNothingChangedCallsBackZeroAndSendsNothing)
{
    auto manager = makeSaltedManager(makeMasterJson({makeWorldEntry(0, 2, true, kOld), makeWorldEntry(1, 1, true, kOld)}));
    // Stores exactly the times that the configuration lists, so no level is due.
    for (const char* level : {"0-0", "0-1", "1-0"})
        DataManager::getInstance()->setString(std::string("level_progress/") + level + "/updated_at", kOld);

    EventRecorder events;
    std::vector<int> results;
    manager->refreshAllLevelData(recordResult(results));
    EXPECT_TRUE(manager->requests.empty());
    // No answer was given, so this callback came from within the refresh call itself. Callers must
    // be ready for that.
    EXPECT_EQ(results, std::vector<int>{0});
    EXPECT_EQ(events.names, std::vector<std::string>{LevelManager::kEventKeyRefreshAllLevelDataNotRequired});
    EXPECT_FALSE(manager->isRefreshRunning());
}

TEST_F(LevelDataTest, configurationsDuringARefreshCauseExactlyOneMoreRefresh)
{
    Value first = makeMasterJson({makeWorldEntry(0, 2, true, kOld)});
    auto manager = makeSaltedManager(first);
    // Makes the manager listen to the source, so the refreshes below start from receive and not
    // from a direct call.
    manager->configure(utility::ConfigToken<utility::FileUtil>::valid(),
                       utility::ConfigToken<network::HttpClient>::valid(),
                       utility::ConfigToken<DataManager>::valid());
    EventRecorder events;

    ASSERT_TRUE(m_source.receive(first));
    ASSERT_EQ(manager->requests.size(), 2u);

    // Level 0-0 changes twice while its old file is still on the way.
    Value second = first;
    // Only 0-0 gets a newer time; 0-1 keeps kOld and must not be fetched twice.
    second["worlds"][0u]["levels"][0u]["updated_at"] = kNew;
    ASSERT_TRUE(m_source.receive(second));
    ASSERT_TRUE(m_source.receive(second));
    // While a refresh runs, new configurations send nothing. They are only remembered until the
    // last answer is in.
    EXPECT_EQ(manager->requests.size(), 2u);

    manager->answer(urlOf(0, 0), 200, kLevelFile);
    // The last answer ends the first refresh and at once starts the one that was put off.
    manager->answer(urlOf(0, 1), 200, kLevelFile);
    // The file that arrived belongs to the older time, so the one more refresh fetches 0-0 again.
    EXPECT_EQ(DataManager::getInstance()->getString("level_progress/0-0/updated_at", ""), kOld);
    ASSERT_EQ(manager->requests.size(), 3u);
    EXPECT_EQ(manager->requests[2].url, urlOf(0, 0));
    EXPECT_TRUE(manager->isRefreshRunning());

    manager->answer(urlOf(0, 0), 200, kLevelFile);
    EXPECT_FALSE(manager->isRefreshRunning());
    // Two configurations came in during the refresh, yet there is no fourth request: they share
    // one more refresh.
    EXPECT_EQ(manager->requests.size(), 3u);
    EXPECT_EQ(DataManager::getInstance()->getString("level_progress/0-0/updated_at", ""), kNew);
    // One event for each of the two refreshes.
    EXPECT_EQ(events.names.size(), 2u);
}

TEST_F(LevelDataTest, levelFilesReadBackOnlyWithTheirOwnSaltAndIntact)
{
    auto manager = makeSaltedManager(makeMasterJson({makeWorldEntry(0, 3)}));
    ASSERT_TRUE(manager->saveLevelData(LevelId(0, 0), bytesOf(kLevelFile)));
    const std::string path = manager->getLevelDataFilePath(LevelId(0, 0));
    EXPECT_EQ(path, m_root + "/leveldata/0-0.json");
    EXPECT_EQ(manager->getLevelData(LevelId(0, 0)).getType(), Value::kMap);

    // Kept so that the intact file can be put back for the part without a salt.
    std::string sealed = readFile(path);
    struct Case
    {
        const char* name;
        std::string content;
    };
    // The tampered case changes a character of the text, so its trailer no longer fits. "{}" is
    // valid JSON but too short to hold a trailer. The two sealed cases carry a correct trailer, so
    // they get past that check and are refused for their content: an array is not a map, and the
    // other text is incomplete.
    const Case cases[] = {
        {"tampered", std::string(sealed).replace(10, 1, "X")},
        {"other salt", kLevelFile + test::referenceSha1(std::string(kLevelFile) + "another-salt")},
        {"shorter than a trailer", "{}"},
        {"empty", ""},
        {"sealed array", std::string("[1,2]") + test::referenceSha1(std::string("[1,2]") + kSalt)},
        {"sealed garbage", std::string("{\"a\":") + test::referenceSha1(std::string("{\"a\":") + kSalt)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        writeFile(path, c.content);
        // A file that is refused gives a null value, so callers have to test the type before they
        // look inside.
        EXPECT_EQ(manager->getLevelData(LevelId(0, 0)).getType(), Value::kNull);
    }
    // Never saved, so there is no file to read. The null id has no path at all and is refused for
    // reading and saving alike.
    EXPECT_EQ(manager->getLevelData(LevelId(0, 1)).getType(), Value::kNull);
    EXPECT_EQ(manager->getLevelData(LevelId::Null).getType(), Value::kNull);
    EXPECT_FALSE(manager->saveLevelData(LevelId::Null, bytesOf(kLevelFile)));
    EXPECT_EQ(manager->getLevelDataFilePath(LevelId::Null), "");

    // Without a salt nothing is written or accepted.
    writeFile(path, sealed);
    manager->setProtectionSalt("");
    EXPECT_EQ(manager->getLevelData(LevelId(0, 0)).getType(), Value::kNull);
    EXPECT_FALSE(manager->saveLevelData(LevelId(0, 1), bytesOf(kLevelFile)));
    // The refused save must not leave a file without a valid trailer.
    EXPECT_FALSE(std::ifstream(manager->getLevelDataFilePath(LevelId(0, 1))).good());
}

// A cache that fails its trailer must not keep the level unplayable for good: its stored time is
// forgotten when it fails, so the next refresh downloads it again.
TEST_F(LevelDataTest, aCachedFileThatFailsItsTrailerIsDownloadedAgainAtTheNextRefresh)
{
    auto manager = makeSaltedManager(makeMasterJson({makeWorldEntry(0, 2, true, kOld)}));
    std::vector<int> results;
    manager->refreshAllLevelData(recordResult(results));
    ASSERT_EQ(manager->requests.size(), 2u);
    manager->answer(urlOf(0, 0), 200, kLevelFile);
    manager->answer(urlOf(0, 1), 200, kLevelFile);
    // From here both levels have a good file and kOld stored, the state that each round of the
    // loop starts from.
    ASSERT_EQ(results, std::vector<int>{2});

    // The tampered case alters only the first character of the trailer; the JSON in front of it
    // stays readable. So the trailer check, not the parser, has to refuse it.
    const struct
    {
        const char* name;
        std::string content;
    } damages[] = {
        {"tampered", std::string(kLevelFile) + test::referenceSha1(std::string(kLevelFile) + kSalt).replace(0, 1, "x")},
        {"other salt", kLevelFile + test::referenceSha1(std::string(kLevelFile) + "another-salt")},
    };
    for (const auto& damage : damages)
    {
        SCOPED_TRACE(damage.name);
        writeFile(manager->getLevelDataFilePath(LevelId(0, 1)), damage.content);
        manager->requests.clear();
        // Nothing is fetched while the damage is not seen.
        manager->refreshAllLevelData(recordResult(results));
        // A refresh compares stored times and does not open the files, so the damaged one goes
        // unnoticed.
        EXPECT_TRUE(manager->requests.empty());

        // This read finds the damage and, besides giving null, removes the stored time of 0-1.
        // That side effect is what makes the level due again.
        EXPECT_EQ(manager->getLevelData(LevelId(0, 1)).getType(), Value::kNull);
        EXPECT_FALSE(DataManager::getInstance()->hasValue("level_progress/0-1/updated_at"));
        // The good file keeps its time.
        EXPECT_EQ(manager->getLevelData(LevelId(0, 0)).getType(), Value::kMap);
        EXPECT_EQ(DataManager::getInstance()->getString("level_progress/0-0/updated_at", ""), kOld);

        manager->refreshAllLevelData(recordResult(results));
        // Only the damaged level is fetched; the good one still has its time.
        ASSERT_EQ(manager->requests.size(), 1u);
        EXPECT_EQ(manager->requests[0].url, urlOf(0, 1));
        manager->answer(urlOf(0, 1), 200, kLevelFile);
        // The new download repairs the file and its time, which the next round relies on.
        EXPECT_EQ(manager->getLevelData(LevelId(0, 1)), data::JsonValueFormatter().parseString(kLevelFile));
        EXPECT_EQ(DataManager::getInstance()->getString("level_progress/0-1/updated_at", ""), kOld);
    }
}

TEST_F(LevelDataTest, configureListensValidatesAndConfiguresOnlyFromAStoredConfiguration)
{
    const auto file = utility::ConfigToken<utility::FileUtil>::valid();
    const auto http = utility::ConfigToken<network::HttpClient>::valid();
    const auto store = utility::ConfigToken<DataManager>::valid();

    // Built directly instead of through makeManager, because the test needs a manager without a
    // source at first.
    test::RecordingLevelManager manager;
    manager.setProtectionSalt(kSalt);
    EXPECT_FALSE(manager.configure(file, http, store).isValid()); // no source
    manager.setMasterConfigSource(&m_source);
    EXPECT_FALSE(manager.configure(utility::ConfigToken<utility::FileUtil>::invalid(), http, store).isValid());
    // Both calls failed a precondition, so neither may have left a validator in the source.
    EXPECT_EQ(m_source.validatorCount(), 0u);

    m_source.setConfig(makeMasterJson({makeWorldEntry(0, 2)}));
    // There is a configuration, but it is not marked as stored on the device, so the returned
    // token is invalid. The validator is installed all the same, which lets a later configuration
    // be checked.
    EXPECT_FALSE(manager.configure(file, http, store).isValid());
    EXPECT_EQ(m_source.validatorCount(), 1u);
    // The refused configuration must not have written any progress.
    EXPECT_FALSE(DataManager::getInstance()->hasValue("level_progress"));

    m_source.setFromFilesystem(true);
    EXPECT_TRUE(manager.configure(file, http, store).isValid());
    EXPECT_TRUE(manager.isLevelUnlocked(LevelId(0, 0)));

    // The installed validator refuses a bad configuration, so the catalogue keeps the old one.
    Value bad = makeMasterJson({makeWorldEntry(0, 2)});
    // The name is a required key of a world, so the validator rejects this and receive returns
    // false.
    bad["worlds"][0u].erase("name");
    EXPECT_FALSE(m_source.receive(bad));
    EXPECT_TRUE(manager.requests.empty());

    // An accepted one configures the catalogue and refreshes the level files.
    ASSERT_TRUE(m_source.receive(makeMasterJson({makeWorldEntry(0, 3)})));
    EXPECT_EQ(manager.getNumberOfLevelsInWorld(0), 3);
    // None of the three levels has a stored time, so each of them is requested.
    EXPECT_EQ(manager.requests.size(), 3u);

    // Reconfiguring replaces the listener instead of adding one.
    manager.setAutoRefreshLevelData(false);
    // Answers everything still open, so the running refresh ends. The loop walks the request list
    // itself and therefore counts on no answer adding to it.
    for (const auto& request : manager.requests)
        manager.answer(request.url, 404, "");
    manager.requests.clear();
    EXPECT_TRUE(manager.configure(file, http, store).isValid());
    // The validator and listener still work after the second configure: the catalogue grows to
    // four levels.
    ASSERT_TRUE(m_source.receive(makeMasterJson({makeWorldEntry(0, 4)})));
    EXPECT_EQ(manager.getNumberOfLevelsInWorld(0), 4);
    EXPECT_TRUE(manager.requests.empty());
}

TEST_F(LevelDataTest, appVersionMustReachTheWorldsMinimumNumberByNumber)
{
    struct Case
    {
        const char* app;
        const char* minimum;
        bool supported;
    };
    // Parts compare as numbers, so 1.10 is above 1.9. When all shared parts are equal, the version
    // with fewer parts is the lower one: "1.2" does not reach "1.2.0", while "1.2.0" reaches
    // "1.2". An empty app version therefore reaches only an empty minimum.
    const Case cases[] = {
        {"1.2", "1.2.0", false}, {"1.3", "1.2.9", true}, {"1.2.0", "1.2", true}, {"1.10", "1.9", true},
        {"1.2.3", "1.2.4", false}, {"2", "1.99.99", true}, {"", "", true}, {"", "0.1", false},
        {"0.0.1", "", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LevelManager::isAppVersionSupported(c.app, c.minimum), c.supported) << c.app << " vs " << c.minimum;
}

TEST_F(LevelDataTest, downloadsThroughTheHttpClientCountServerErrorsAndNonJsonBodiesAsFailed)
{
    test::TestServer server;
    if (!server.running())
        GTEST_SKIP() << "the local test server could not be started";
    network::HttpClient* client = network::HttpClient::getInstance();
    // With no dispatcher set, the responses wait in the client until the loop below hands them out
    // on the test's own thread.
    client->setResposeCallbackDispatcher(nullptr);

    Value world = makeWorldEntry(0, 2);
    // Two kinds of failure: an error status, and a body that is not a JSON object.
    world["levels"][0u]["descriptor_file_url"] = server.httpUrl("/status/404");
    world["levels"][1u]["descriptor_file_url"] = server.httpUrl("/bytes/64");
    m_source.setConfig(makeMasterJson({world}));
    LevelManager manager;
    manager.setMasterConfigSource(&m_source);
    manager.setProtectionSalt(kSalt);

    EventRecorder events;
    std::vector<int> results;
    manager.refreshAllLevelData(recordResult(results));
    // The time limit keeps a lost answer from hanging the test. A steady clock is used because
    // changes to the system time do not affect it.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (results.empty() && std::chrono::steady_clock::now() < deadline)
    {
        // Dispatches only when a response is waiting and otherwise sleeps briefly, so the wait
        // does not keep a core busy.
        if (client->pendingResponseCount() > 0)
            client->dispatchResponseCallbacks();
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(results, std::vector<int>{0});
    // An assertion that stops the test, because the next line reads the first payload.
    ASSERT_EQ(events.payloads.size(), 1u);
    EXPECT_EQ(events.payloads[0].at("failed"), Value(2));
    // A failed download must not store a time, or the level would no longer be due.
    EXPECT_FALSE(DataManager::getInstance()->hasValue("level_progress/0-1/updated_at"));
}
