// Malformed answers of the game server and malformed stored copies of its master configuration,
// handed to the session without a server: each is refused and leaves what the session had.
#include "data/KVJsonValueFormatter.h"
#include "data/KVValue.h"
#include "network/KVGameServerSessionManager.h"
#include "network/KVHttpClient.h"
#include "network/KVHttpRequest.h"
#include "network/KVHttpResponse.h"
#include "tests/support/KVLogCapture.h"
#include "utility/KVConfigToken.h"
#include "utility/KVFileUtil.h"
#include "utility/KVSha1ContentProtector.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

using namespace korvane;
using data::Value;

namespace
{

const char* const kSalt = "malformed-answer-salt";

class OfflineSession : public network::GameServerSessionManager
{
public:
    std::string gameServerPackageName() const override { return "com.example.offline"; }

    void answerSignIn(const std::string& body)
    {
        complete(body, [this](network::HttpResponse* r) { connectToGameServerCompleted(r); });
    }
    void answerMasterConfig(const std::string& body)
    {
        complete(body, [this](network::HttpResponse* r) { receiveMasterConfigCompleted(r); });
    }

private:
    template <typename Handler>
    static void complete(const std::string& body, Handler handler)
    {
        network::HttpRequest request;
        network::HttpResponse response(&request);
        response.setSuccess(true);
        response.setStatusCode(200);
        response.body().assign(body.begin(), body.end());
        handler(&response);
    }
};

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

const char* const kGoodMaster =
    "{\"lastest_ios_version\":\"1.0\",\"lastest_android_version\":\"1.0\",\"min_ios_version\":\"1.0\","
    "\"min_android_version\":\"1.0\",\"force_update_ios\":false,\"force_update_android\":false,\"worlds\":[]}";

// JSON texts that parse to something other than an object.
const char* const kNotAnObject[] = {"[1,2,3]", "[]", "5", "-1.5", "\"a text\"", "true", "false"};

class MalformedServerAnswerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/kv_malformed_answer_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        directory = pattern;
        fileToken = utility::FileUtil::getInstance()->configure(directory);
    }

    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(directory, ignored);
    }

    std::unique_ptr<OfflineSession> makeSession(const std::string& salt)
    {
        auto session = std::make_unique<OfflineSession>();
        session->setProtectionSalt(salt);
        return session;
    }

    bool store(OfflineSession& session, std::string text)
    {
        if (!session.getProtectionSalt().empty())
            utility::Sha1ContentProtector(session.getProtectionSalt()).lock(text);
        return utility::FileUtil::getInstance()->atomicWrite(session.getMasterConfigPath(), text);
    }

    utility::ConfigToken<network::HttpClient> httpToken = utility::ConfigToken<network::HttpClient>::valid();
    utility::ConfigToken<utility::FileUtil> fileToken;
    std::string directory;
};

TEST_F(MalformedServerAnswerTest, aStoredConfigurationThatIsNoObjectIsRefusedWithOrWithoutSalt)
{
    for (const char* salt : {"", kSalt})
    {
        for (const char* text : kNotAnObject)
        {
            SCOPED_TRACE(std::string("salt '") + salt + "', stored " + text);
            auto session = makeSession(salt);
            ASSERT_TRUE(store(*session, text));
            EXPECT_FALSE(session->configure(fileToken, httpToken, std::string()).isValid());
            EXPECT_FALSE(session->didConfigureFromFilesystem());
            EXPECT_NE(session->getCurrentMasterJson().getType(), Value::kVector);
            EXPECT_TRUE(session->getCurrentMasterJson().isNull() ||
                        session->getCurrentMasterJson().getType() == Value::kMap);
        }
    }
}

TEST_F(MalformedServerAnswerTest, aStoredObjectStillConfiguresTheSession)
{
    auto session = makeSession(kSalt);
    ASSERT_TRUE(store(*session, kGoodMaster));
    EXPECT_TRUE(session->configure(fileToken, httpToken, std::string()).isValid());
    EXPECT_TRUE(session->didConfigureFromFilesystem());
    EXPECT_EQ(session->getCurrentMasterJson(), data::JsonValueFormatter().parseString(kGoodMaster));
}

TEST_F(MalformedServerAnswerTest, malformedMasterConfigAnswersKeepTheStoredConfiguration)
{
    const char* answers[] = {"[1,2,3]", "5", "\"a text\"", "{\"worlds\":", "<html>", "",
                             "{\"force_update_ios\":false}"};
    auto session = makeSession(kSalt);
    ASSERT_TRUE(store(*session, kGoodMaster));
    ASSERT_TRUE(session->configure(fileToken, httpToken, std::string()).isValid());
    const std::string stored = readFile(session->getMasterConfigPath());
    const Value before = session->getCurrentMasterJson();
    for (const char* answer : answers)
    {
        SCOPED_TRACE(answer);
        session->answerMasterConfig(answer);
        EXPECT_EQ(session->getCurrentMasterJson(), before);
        EXPECT_EQ(readFile(session->getMasterConfigPath()), stored);
    }
}

TEST_F(MalformedServerAnswerTest, signInAnswersThatAreNoObjectKeepTheSession)
{
    auto session = makeSession(kSalt);
    session->answerSignIn("{\"id\":17,\"authentication_token\":\"abc\"}");
    ASSERT_TRUE(session->isConnectedToGameServer());
    for (const char* answer : {"[1,2,3]", "5", "\"a text\"", "{\"id\":", "<html>", "", "null"})
    {
        SCOPED_TRACE(answer);
        session->answerSignIn(answer);
        EXPECT_EQ(session->gameServerAuthToken(), "17:abc");
    }
}

// An answer that lacks the id or the token is kept as it came, and the log says the session is not
// connected instead of naming it connected.
TEST_F(MalformedServerAnswerTest, aSignInAnswerWithoutIdOrTokenIsLoggedAsNotConnected)
{
    struct Case
    {
        const char* answer;
        bool connected;
        const char* userId;
        const char* line;
    };
    const Case cases[] = {
        {"{\"id\":99}", false, "99",
         "Not connected to game server: the sign-in answer for user 99 holds no authentication token"},
        {"{\"id\":99,\"authentication_token\":\"\"}", false, "99",
         "Not connected to game server: the sign-in answer for user 99 holds no authentication token"},
        {"{\"authentication_token\":\"secret-token\"}", false, "",
         "Not connected to game server: the sign-in answer holds no user id"},
        {"{\"id\":99,\"authentication_token\":\"secret-token\"}", true, "99",
         "Connected to game server as user 99"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.answer);
        auto session = makeSession(kSalt);
        test::LogCapture log;
        session->answerSignIn(c.answer);
        EXPECT_EQ(session->isConnectedToGameServer(), c.connected);
        EXPECT_EQ(session->gameServerUserId(), c.userId);
        EXPECT_TRUE(log.contains(c.line));
        EXPECT_EQ(log.contains("Connected to game server as user"), c.connected);
        EXPECT_FALSE(log.contains("secret-token"));
    }
}

} // namespace
