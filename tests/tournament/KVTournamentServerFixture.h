// A signed-in game-server session against the local game server, with the economy and the tournament
// routes reset for every test: what the tournament service and manager tests share.
#pragma once

#include "data/KVDataManager.h"
#include "data/KVJsonValueFormatter.h"
#include "data/KVValue.h"
#include "economy/KVEconomy.h"
#include "economy/ResourceStorage/KVSimpleResourceStorage.h"
#include "garden/KVGarden.h"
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
class TournamentTestSession : public network::GameServerSessionManager
{
public:
    std::string gameServerPackageName() const override { return GameServer::kPackageName; }
};

// A test value; the local server is given the same one.
constexpr const char* kTournamentScoreSalt = "test-score-salt-4567";

// The resource is made on the first call and then reused. As the function is inline, every test
// file that includes this header gets the same object.
inline const economy::Resource& goldResource()
{
    static const economy::Resource gold("goldenGlazons");
    return gold;
}

inline data::Value parseJson(const std::string& text)
{
    return data::JsonValueFormatter().parseString(text);
}

// One server process serves the whole suite, while the session, economy, storage and directory are
// made anew for each test. Whatever a test changes on the server must therefore be undone in
// SetUp().
class TournamentServerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_server = new GameServer();
        // The garden is needed only to exist here, so both functions it is given do nothing.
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
        // Skipping returns from SetUp() at once, but googletest still calls TearDown(). That is
        // why TearDown() has to cope with a missing session, economy and directory.
        if (!s_server->running())
            GTEST_SKIP() << "the local game server could not be started (python3 is needed)";
        s_server->clearLog();
        // Faults live in the server and would outlast the test that set them, so sign-in and each
        // route below are put back to "none".
        s_server->fault("signin", "none");
        for (const char* route : {"tournaments", "tournament_state", "leaderboard", "friend_leaderboard",
                                  "start_tournament", "start_level", "tournament_entries", "claim_achievements",
                                  "claim_winnings"})
            s_server->fault(route, "none");
        s_server->command("tournament reset");
        // Sent after the reset, so that the reset cannot undo it.
        s_server->command(std::string("tournament salt ") + kTournamentScoreSalt);
        data::DataManager::getInstance()->clear();

        // mkdtemp() writes the final name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/kv_tournament_test_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        directory = pattern;
        auto fileToken = utility::FileUtil::getInstance()->configure(directory);
        auto httpToken = network::HttpClient::getInstance()->configure();
        network::HttpClient::getInstance()->setResposeCallbackDispatcher(nullptr);

        // The economy has to exist before its resource storage can be asked for, and the gold type
        // is registered before the storage is handed over.
        economy::Economy::init();
        gold = std::make_shared<economy::SimpleResourceStorage>();
        gold->addType(goldResource());
        economy::Economy::getInstance()->getResourceStorage()->addStorage(gold);

        session = std::make_unique<TournamentTestSession>();
        session->setSignInSigning(GameServer::kSignInPrefix, GameServer::kSignInConstant);
        session->configure(fileToken, httpToken, s_server->baseUrl());
        bool done = false;
        // The callback only notes that an answer came, whatever it says; whether the sign-in
        // worked is checked separately after the wait.
        session->connectToGameServer(callbacks.create<void(bool)>([&](bool) { done = true; }));
        ASSERT_TRUE(pumpHttpUntil([&] { return done; }));
        ASSERT_TRUE(session->isConnectedToGameServer());
        // Drops the sign-in requests, so that a test counting requests sees only its own.
        s_server->clearLog();
    }

    void TearDown() override
    {
        // Gives answers still on their way a chance to arrive while the session exists; it is
        // destroyed on the next line.
        pumpHttpFor(20);
        session.reset();
        if (economy::Economy::isInitialized())
            economy::Economy::destroy();
        // With an error code remove_all() reports a failed deletion there instead of throwing out
        // of the teardown.
        std::error_code ignored;
        if (!directory.empty())
            std::filesystem::remove_all(directory, ignored);
    }

    // The logged requests whose path ends with the text.
    std::vector<data::Value> requestsTo(const std::string& pathEnd)
    {
        std::vector<data::Value> found;
        data::Value log = s_server->requestLog();
        for (auto entry = log.vectorConstBegin(); entry != log.vectorConstEnd(); ++entry)
        {
            // The size is checked first because the subtraction is unsigned and would wrap for a
            // short path. Only the end is compared, so "leaderboard" also finds
            // "friend_leaderboard": 18 - 11 = 7 is where the comparison starts. Pass a leading
            // slash to tell such routes apart.
            std::string path = entry->at("path").asString();
            if (path.size() >= pathEnd.size() &&
                path.compare(path.size() - pathEnd.size(), pathEnd.size(), pathEnd) == 0)
                found.push_back(*entry);
        }
        return found;
    }

    std::string command(const std::string& line) { return s_server->command(line); }

    static GameServer* s_server;
    std::string directory;
    std::shared_ptr<economy::SimpleResourceStorage> gold;
    std::unique_ptr<TournamentTestSession> session;
    utility::CallbackList callbacks;
};

// Being inline, the definition can stand in a header that several test files include.
inline GameServer* TournamentServerTest::s_server = nullptr;

} // namespace korvane::test
