// A game-server session against the local stand-in of the game server, with a social manager that
// uses that session, for the tests of the social service and the social manager.
#pragma once

#include "data/KVJsonValueFormatter.h"
#include "data/KVValue.h"
#include "garden/KVGarden.h"
#include "native/KVSocialManager.h"
#include "network/KVGameServerSessionManager.h"
#include "network/KVHttpClient.h"
#include "tests/support/KVGameServer.h"
#include "utility/KVCallbackList.h"
#include "utility/KVFileUtil.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace korvane::test
{

// The package name comes from the Java side, which these tests do not run.
class SocialTestSession : public network::GameServerSessionManager
{
public:
    std::string gameServerPackageName() const override { return GameServer::kPackageName; }
};

class SocialServerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_server = new GameServer();
        garden::Garden::init([](std::function<void(float)>) {}, [] {});
    }
    static void TearDownTestSuite()
    {
        garden::Garden::destroy();
        delete s_server;
        s_server = nullptr;
    }

    void SetUp() override
    {
        if (!s_server->running())
            GTEST_SKIP() << "the local game server could not be started (python3 is needed)";
        s_server->clearLog();
        char pattern[] = "/tmp/kv_social_test_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_directory = pattern;
        auto fileToken = utility::FileUtil::getInstance()->configure(m_directory);
        auto httpToken = network::HttpClient::getInstance()->configure();
        network::HttpClient::getInstance()->setResposeCallbackDispatcher(nullptr);
        session = std::make_unique<SocialTestSession>();
        session->setSignInSigning(GameServer::kSignInPrefix, GameServer::kSignInConstant);
        // No stored configuration here: only the base URL is needed.
        session->configure(fileToken, httpToken, s_server->baseUrl());
        social = std::make_unique<native::SocialManager>(session.get());
        social->setGraphEndpoint(s_server->baseUrl() + "/graph");
    }

    void TearDown() override
    {
        pumpHttpFor(20);
        social.reset();
        session.reset();
        std::error_code ignored;
        if (!m_directory.empty())
            std::filesystem::remove_all(m_directory, ignored);
    }

    bool signIn()
    {
        bool done = false;
        bool result = false;
        EXPECT_TRUE(session->connectToGameServer(callbacks.create<void(bool)>(
            [&](bool ok)
            {
                done = true;
                result = ok;
            })));
        EXPECT_TRUE(pumpHttpUntil([&] { return done; }));
        return result;
    }

    static std::shared_ptr<native::SocialUser> user(const std::string& id, bool installed = true,
                                                    native::KVSocialNetwork network = native::KVSocialNetworkFacebook)
    {
        return std::make_shared<native::SocialUser>(false, id, "Name " + id, "First " + id, "Last " + id, "", "", "",
                                                    installed, network);
    }

    // Facebook connected and synced with the current user and friends, as the Java side reports them.
    void connectFacebook(const std::string& current, const std::vector<std::shared_ptr<native::SocialUser>>& friends)
    {
        social->connectToNetworkCompleted(native::KVSocialNetworkFacebook, true, false);
        social->setCurrentUser(native::KVSocialNetworkFacebook, user(current));
        social->setFriends(native::KVSocialNetworkFacebook, friends);
        pumpHttpFor(50);
        // The connect signs in again; a slow machine (or an emulated one) may need longer than the
        // pump above for that answer.
        EXPECT_TRUE(pumpHttpUntil([&] { return session->isConnectedToGameServer(); }));
    }

    // The requests of the server's log whose path contains the text.
    std::vector<data::Value> requestsTo(const std::string& part)
    {
        std::vector<data::Value> found;
        data::Value log = s_server->requestLog();
        for (auto entry = log.vectorConstBegin(); entry != log.vectorConstEnd(); ++entry)
        {
            if (entry->at("path").asString().find(part) != std::string::npos)
                found.push_back(*entry);
        }
        return found;
    }

    static data::Value json(const std::string& text) { return data::JsonValueFormatter().parseString(text); }

    static GameServer* s_server;
    std::unique_ptr<SocialTestSession> session;
    std::unique_ptr<native::SocialManager> social;
    utility::CallbackList callbacks;

private:
    std::string m_directory;
};

inline GameServer* SocialServerTest::s_server = nullptr;

} // namespace korvane::test
