// The resources configuration service against the local game server: download, validation, the
// protected stored copy and the announcement.
#include "data/KVJsonValueFormatter.h"
#include "data/KVValue.h"
#include "network/KVHttpClient.h"
#include "network/RequestService/KVGameServerResourcesService.h"
#include "tests/support/KVAssertGuard.h"
#include "tests/support/KVGameServer.h"
#include "tests/support/KVLogCapture.h"
#include "utility/KVAssertException.h"
#include "utility/KVCallbackList.h"
#include "utility/KVEventDispatcher.h"
#include "utility/KVEventListenerList.h"
#include "utility/KVFileUtil.h"
#include "utility/KVSha1ContentProtector.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

using namespace korvane;
using data::Value;
using network::GameServerResourcesService;
using test::GameServer;

namespace
{

// Drives the resources configuration service through real HTTP transfers against one local game
// server that the whole suite shares. Each fixture test gets a new temporary directory, so a
// stored resources.json can only come from that test. A test first sets what the server answers,
// then builds a service, which reads a stored copy while it is being configured, and then pumps
// the HTTP client until the download callback has run. The salt has to be set before the service
// is configured, because the stored copy is unlocked with it. The last test calls the static
// validator directly and needs neither server nor directory.
const char* const kSalt = "test-resources-salt";

// The package name comes from the Java side, which these tests do not run.
class TestResourcesService : public GameServerResourcesService
{
protected:
    std::string packageName() const override { return GameServer::kPackageName; }
};

// Reads the bytes unchanged, line ends and white space included, so stored files can be compared
// exactly. A file that cannot be opened gives an empty string and no error.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Replaces the whole content. The stream is a temporary that closes at the end of the statement,
// so the bytes are in the file before the next statement reads it.
void writeFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

Value parseJson(const std::string& text)
{
    return data::JsonValueFormatter().parseString(text);
}

std::string json(const Value& value)
{
    return data::JsonValueFormatter().serializeToString(value);
}

// The Android version is the one member that varies, so that two valid configurations can be told
// apart: "1.5" as the one to keep, "2.0" as the one to refuse. The "packs" member is not required
// by the validator and shows that further content passes through unchanged.
Value validResources(const char* android = "2.0")
{
    Value resources = parseJson(R"({"lastest_ios_version":null,"min_ios_version":null,"min_android_version":"1.0",)"
                                R"("force_update_ios":false,"force_update_android":false,"packs":{"gold":[1,2]}})");
    resources["lastest_android_version"] = Value(android);
    return resources;
}

class GameServerResourcesServiceTest : public ::testing::Test
{
protected:
    // The server is started once for the suite, so its request log, faults and served content
    // outlast a single test and have to be reset in SetUp.
    static void SetUpTestSuite() { s_server = new GameServer(); }
    static void TearDownTestSuite()
    {
        delete s_server;
        s_server = nullptr;
    }

    void SetUp() override
    {
        // A skip ends SetUp here, but TearDown still runs. The directory name is still empty then,
        // which is why TearDown tests for that before removing anything.
        if (!s_server->running())
            GTEST_SKIP() << "the local game server could not be started (python3 is needed)";
        s_server->clearLog();
        s_server->fault("resources", "none");
        // mkdtemp writes the chosen name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/kv_resources_test_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        directory = pattern;
        // The path of the stored file is built from this directory, so it has to be set before a
        // service is made.
        utility::FileUtil::getInstance()->configure(directory);
        network::HttpClient::getInstance()->configure();
        network::HttpClient::getInstance()->setResposeCallbackDispatcher(nullptr);
        received = 0;
        utility::EventDispatcher::getInstance()->addListener(
            listeners.create([this](const std::string&, const Value&) { ++received; }),
            GameServerResourcesService::kEventKeyResourcesConfigReceived);
    }

    void TearDown() override
    {
        // Work still under way in the client gets a moment to end while its directory exists. The
        // removal below takes an error code, so a failed clean-up does not throw.
        test::pumpHttpFor(20);
        std::error_code ignored;
        if (!directory.empty())
            std::filesystem::remove_all(directory, ignored);
    }

    // The order matters: salt and validator first, then configure, which already tries the stored
    // file. An empty salt makes the service read and write plain JSON.
    std::unique_ptr<TestResourcesService> makeService(const std::string& salt = kSalt)
    {
        auto service = std::make_unique<TestResourcesService>();
        service->setProtectionSalt(salt);
        service->addResourcesConfigValidator(&GameServerResourcesService::validateGameServerResourcesConfig);
        service->configure(s_server->baseUrl());
        return service;
    }

    // Returns what the callback reported and copies the configuration it was handed, also when the
    // download was refused. The callback writes to locals of this call, so the pump has to wait
    // for it before the function returns. If it never comes, the expectation fails and the result
    // is false.
    bool fetch(GameServerResourcesService& service, Value* answer = nullptr)
    {
        bool done = false;
        bool result = false;
        service.receiveResourcesConfig(callbacks.create<void(bool, const Value&)>([&](bool ok, const Value& config) {
            done = true;
            result = ok;
            if (answer != nullptr)
                *answer = config;
        }));
        EXPECT_TRUE(test::pumpHttpUntil([&] { return done; }));
        return result;
    }

    // A failed ASSERT in here leaves only this helper, not the test that called it.
    void serve(const Value& resources) { ASSERT_EQ(s_server->command("resources " + json(resources)), "OK"); }

    static GameServer* s_server;
    std::string directory;
    utility::CallbackList callbacks;
    utility::EventListenerList listeners;
    int received = 0;
};

GameServer* GameServerResourcesServiceTest::s_server = nullptr;

TEST_F(GameServerResourcesServiceTest, downloadsValidatesStoresAndAnnouncesTheConfiguration)
{
    serve(validResources());
    auto service = makeService();
    // With no stored file and no download the configuration is null, which differs from the empty
    // map left by a failed unlock.
    EXPECT_EQ(service->getCurrentResourcesJson().getType(), Value::kNull);
    EXPECT_EQ(service->getResourcesConfigPath(), directory + "/resources.json");

    Value answer;
    ASSERT_TRUE(fetch(*service, &answer));
    EXPECT_EQ(answer, validResources());
    EXPECT_EQ(service->getCurrentResourcesJson(), validResources());
    EXPECT_EQ(received, 1);
    Value log = s_server->requestLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log.at(0u).at("method").asString(), "GET");
    EXPECT_EQ(log.at(0u).at("path").asString(), std::string("/games/") + GameServer::kPackageName + "/resources.json");

    // Stored as compact JSON with the trailer of the salt.
    std::string stored = readFile(service->getResourcesConfigPath());
    // Unlocking checks the trailer and takes it off the string in place, so what remains can be
    // parsed as JSON.
    ASSERT_TRUE(utility::Sha1ContentProtector(kSalt).unlock(stored));
    EXPECT_EQ(parseJson(stored), validResources());

    // A later start reads the stored copy back.
    auto restarted = makeService();
    EXPECT_EQ(restarted->getCurrentResourcesJson(), validResources());

    // Without a salt the file is plain JSON.
    auto plain = makeService("");
    ASSERT_TRUE(fetch(*plain));
    EXPECT_EQ(parseJson(readFile(plain->getResourcesConfigPath())), validResources());
}

TEST_F(GameServerResourcesServiceTest, aRefusedDownloadKeepsTheConfigurationAndTheStoredFile)
{
    serve(validResources("1.5"));
    auto service = makeService();
    ASSERT_TRUE(fetch(*service));
    std::string storedBefore = readFile(service->getResourcesConfigPath());
    // The download that set up the kept configuration was announced too. Counting from zero again
    // makes the final check cover the refused ones only.
    received = 0;

    Value wrongFlag = validResources();
    // The answer arrives whole and parses; only the type of this one flag is wrong, so the refusal
    // must come from the validator.
    wrongFlag["force_update_android"] = Value("yes");
    const struct
    {
        const char* fault;
        Value served;
        // Null where the test does not check the log text.
        const char* logged;
    } cases[] = {
        {"status 500", validResources(), nullptr},
        {"malformed", validResources(), nullptr},
        {"truncated", validResources(), nullptr},
        {"reset", validResources(), nullptr},
        {"nonobject", validResources(), "Could not validate resources JSON! ResourceJson is not a map"},
        {"none", wrongFlag, "Could not validate resources JSON! ResourceJson Invalid force_update_android"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.fault);
        serve(c.served);
        // Each round sets the fault anew, so the last case, "none", also lifts the one before it
        // and lets the wrong flag through to the validator.
        s_server->fault("resources", c.fault);
        test::LogCapture log;
        Value answer;
        EXPECT_FALSE(fetch(*service, &answer));
        // A refused download hands the kept configuration to the callback, not the refused one and
        // not null.
        EXPECT_EQ(answer, validResources("1.5"));
        EXPECT_EQ(service->getCurrentResourcesJson(), validResources("1.5"));
        if (c.logged != nullptr)
        {
            EXPECT_TRUE(log.contains(c.logged));
        }
    }
    EXPECT_EQ(received, 0);
    EXPECT_EQ(readFile(service->getResourcesConfigPath()), storedBefore);
}

TEST_F(GameServerResourcesServiceTest, validatorsRunInOrderAndTheFirstRefusalStops)
{
    serve(validResources());
    auto service = std::make_unique<TestResourcesService>();
    service->configure(s_server->baseUrl());
    std::vector<int> calls;
    // These validators are added after configure and still judge the download that follows.
    service->addResourcesConfigValidator([&](const Value&, std::string& error) {
        calls.push_back(1);
        error = "first says no";
        return false;
    });
    service->addResourcesConfigValidator([&](const Value&, std::string&) {
        calls.push_back(2);
        return true;
    });
    test::LogCapture log;
    EXPECT_FALSE(fetch(*service));
    EXPECT_EQ(calls, std::vector<int>{1});
    EXPECT_TRUE(log.contains("WARNING! Could not validate resources JSON! first says no"));
    EXPECT_EQ(service->getCurrentResourcesJson().getType(), Value::kNull);
    EXPECT_FALSE(std::filesystem::exists(service->getResourcesConfigPath()));

    // With no validator anything that parses is taken.
    auto open = std::make_unique<TestResourcesService>();
    open->configure(s_server->baseUrl());
    EXPECT_TRUE(open->validateResourcesConfig(parseJson("[1]")));
}

TEST_F(GameServerResourcesServiceTest, aTamperedOrForeignStoredFileIsNotTakenAsTheConfiguration)
{
    serve(validResources());
    // The service is a temporary that lives until the end of this statement. Only the file it
    // stored remains for the steps below.
    ASSERT_TRUE(fetch(*makeService()));
    std::string path = directory + "/resources.json";
    std::string stored = readFile(path);

    {
        // One changed byte of the content: the trailer no longer matches.
        std::string tampered = stored;
        // "2.0" becomes "9.0". The text is still JSON and still a valid configuration, so nothing
        // but the trailer can reveal the change.
        tampered[tampered.find("2.0")] = '9';
        writeFile(path, tampered);
        test::LogCapture log;
        auto service = makeService();
        EXPECT_EQ(service->getCurrentResourcesJson(), Value(Value::kMap));
        EXPECT_TRUE(log.contains("WARNING! Failed to unlock protected resources config!"));
    }
    {
        // Locked with another salt.
        writeFile(path, stored);
        auto service = makeService("another-salt");
        EXPECT_EQ(service->getCurrentResourcesJson(), Value(Value::kMap));
    }

    const struct
    {
        // Null stands for no file at all. The services here have no salt, so the content goes to
        // the parser without an unlock step.
        const char* content;
        const char* logged;
    } unusable[] = {
        {nullptr, "WARNING! Could not configure resources from filesystem!"},
        {"not json", "WARNING! Could not configure resources from filesystem!"},
        {"[1,2]", "Resources config file is not a JSON object!"},
    };
    for (const auto& c : unusable)
    {
        SCOPED_TRACE(c.content == nullptr ? "missing" : c.content);
        std::filesystem::remove(path);
        if (c.content != nullptr)
            writeFile(path, c.content);
        test::LogCapture log;
        auto service = makeService("");
        EXPECT_EQ(service->getCurrentResourcesJson().getType(), Value::kNull);
        EXPECT_TRUE(log.contains(c.logged));
    }

    std::filesystem::remove(path);
    writeFile(path, "[1,2]");
    // While this scope lives, a failed assertion throws. The same "[1,2]" content above was only
    // logged and left the configuration null.
    test::AssertThrowingScope throwing;
    EXPECT_THROW(makeService(""), utility::AssertException);
}

TEST(GameServerResourcesConfigValidatorTest, checksTheVersionTextsAndTheForceUpdateFlags)
{
    // A version may be a text or null, but the number 2 is refused, and so is a missing key. A
    // flag must be a real boolean: "true" as a text fails. Each refused map breaks one member
    // only, so the expected message names the member at fault.
    const struct
    {
        const char* json;
        bool valid;
        const char* error;
    } cases[] = {
        {R"({"lastest_ios_version":null,"lastest_android_version":"2","min_ios_version":"1","min_android_version":null,)"
         R"("force_update_ios":false,"force_update_android":true})",
         true, ""},
        {"[]", false, "ResourceJson is not a map"},
        {R"({"lastest_android_version":"2","min_ios_version":"1","min_android_version":null,)"
         R"("force_update_ios":false,"force_update_android":true})",
         false, "ResourceJson Invalid lastest_ios_version"},
        {R"({"lastest_ios_version":null,"lastest_android_version":2,"min_ios_version":"1","min_android_version":null,)"
         R"("force_update_ios":false,"force_update_android":true})",
         false, "ResourceJson Invalid lastest_android_version"},
        {R"({"lastest_ios_version":null,"lastest_android_version":"2","min_ios_version":"1","min_android_version":null,)"
         R"("force_update_android":true})",
         false, "ResourceJson Invalid force_update_ios"},
        {R"({"lastest_ios_version":null,"lastest_android_version":"2","min_ios_version":"1","min_android_version":null,)"
         R"("force_update_ios":false,"force_update_android":"true"})",
         false, "ResourceJson Invalid force_update_android"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.json);
        // The first case expects an empty text, which shows that a passing check clears an old
        // message.
        std::string error = "stale";
        EXPECT_EQ(GameServerResourcesService::validateGameServerResourcesConfig(parseJson(c.json), error), c.valid);
        EXPECT_EQ(error, c.error);
    }
}

} // namespace
