#include "collapse/KVResources.h"
#include "data/KVDataManager.h"
#include "economy/KVEconomy.h"
#include "game/GZCharacterManager.h"
#include "game/GZEconomy.h"
#include "game/GZResourceProducers.h"
#include "game/GZResources.h"
#include "garden/KVGarden.h"
#include "platform/stage/FileUtilities.h"
#include "platform/system/Clock.h"
#include "tests/support/KVLogCapture.h"
#include "userinterface/KVUserInterfaceServiceLocator.h"
#include "userinterface/Utility/KVAssetConfig.h"
#include "utility/KVSha1ContentProtector.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace korvane::test {
namespace {

namespace fs = std::filesystem;
using economy::ResourceAmount;
using glazons::ResourceProducers;
using glazons::Resources;

constexpr int64_t kSecond = 1000000;
constexpr int64_t kMinute = 60 * kSecond;
constexpr int64_t kHour = 60 * kMinute;
constexpr int64_t kStart = int64_t{1782864000} * kSecond;
constexpr const char* kSalt = "economy-test-salt";

const char* const kTransactions = R"({
  "simple": {
    "worldKey": {"income": "goldenGlazons:12", "outcome": "worldKey:1"},
    "levelBuyLives": {"income": "goldenGlazons:9", "outcome": "collapse_lives:5"}
  },
  "tiered": {
    "levelBuyMoves": [
      {"income": "goldenGlazons:9", "outcome": "collapse_moves:5"},
      {"income": "goldenGlazons:14", "outcome": "collapse_moves:5"},
      {"income": "goldenGlazons:19", "outcome": "collapse_moves:5"}
    ]
  }
})";
const char* const kStartupResources = R"({"goldenGlazons": 20, "collapse_lives": 5, "bowlingBalls": 3, "noSuchThing": 4})";
const char* const kProducers = R"({"lives": "30:00", "worldKeys": ["1:00:00", "2:00:00"],
  "unlimited_lives": {"unlimited_lives_3": "3:00:00", "unlimited_lives_24": "24:00:00"}})";

// The game's economy on a virtual clock, with protected data files in an asset folder of its own.
class GlazonsEconomyTest : public testing::Test
{
protected:
    void SetUp() override
    {
        platform::clock::setVirtual(kStart);
        m_root = fs::path(testing::TempDir()) / ("gz_economy_" + std::to_string(::getpid()));
        fs::remove_all(m_root);
        fs::create_directories(m_root);
        stage::FileUtilities& files = stage::FileUtilities::getInstance();
        m_savedRoots = files.getAssetRoots();
        files.reset();
        files.setAssetRoots({m_root.string()});
        userinterface::AssetConfig::getInstance()->setContentProtectedSalt(kSalt);
        writeProtected("transactions.json", kTransactions, kSalt);
        writeProtected("startupResources.json", kStartupResources, kSalt);
        writeProtected("resourceProducers.json", kProducers, kSalt);
        data::DataManager::getInstance()->clear();
        garden::Garden::init([](std::function<void(float)>) {}, [] {});
    }

    void TearDown() override
    {
        stopGame();
        garden::Garden::destroy();
        data::DataManager::getInstance()->clear();
        userinterface::AssetConfig::getInstance()->setContentProtectedSalt("");
        stage::FileUtilities& files = stage::FileUtilities::getInstance();
        files.reset();
        files.setAssetRoots(m_savedRoots);
        fs::remove_all(m_root);
        platform::clock::useSystem();
    }

    void writeProtected(const std::string& name, std::string content, const std::string& salt)
    {
        utility::Sha1ContentProtector(salt).lock(content);
        std::ofstream(m_root / name, std::ios::binary) << content;
    }

    // One start of the app: a fresh economy with the engine's and the game's set-up.
    void startGame()
    {
        economy::Economy::init();
        collapse::Resources::init();
        glazons::Economy::init();
        ResourceProducers::init();
        m_started = true;
    }

    void stopGame()
    {
        if (m_started)
            ResourceProducers::destroy();
        m_started = false;
        if (economy::Economy::isInitialized())
            economy::Economy::destroy();
    }

    void restart()
    {
        ResourceProducers::getInstance()->saveProducers();
        economy::Economy::getInstance()->saveResources();
        stopGame();
        startGame();
    }

    uint64_t amount(const economy::Resource& resource)
    {
        return economy::Economy::getInstance()->getResourceStorage()->getAmount(resource);
    }

    bool perform(const char* conceptText, economy::Price income, economy::Price outcome)
    {
        auto* economy = economy::Economy::getInstance();
        auto transaction = economy->getTransactionDatabase()->makeTransaction(conceptText, income, outcome,
                                                                             economy::TransactionType::Gift);
        return economy->getTransactionManager()->perform(transaction);
    }

    void advance(int64_t micros)
    {
        platform::clock::advance(micros);
        garden::Garden::getInstance()->run(0.0f);
    }

    bool m_started = false;
    fs::path m_root;
    std::vector<std::string> m_savedRoots;
};

TEST_F(GlazonsEconomyTest, aFirstStartHoldsTheFileAmountsAndALaterOneTheSavedAmountsWhateverTheFile)
{
    startGame();
    EXPECT_EQ(amount(Resources::s_goldenGlazons), 20u);
    EXPECT_EQ(amount(Resources::s_bowlingBalls), 3u);
    EXPECT_EQ(amount(collapse::Resources::s_lives), 5u);
    EXPECT_EQ(amount(Resources::s_worldKey), 0u);
    EXPECT_EQ(Resources::getGoldenGlazonCount(), 20u);
    EXPECT_EQ(Resources::getTicketCount(), 0u);

    ASSERT_TRUE(perform("spend", {ResourceAmount(Resources::s_goldenGlazons, 8)}, {}));
    economy::Economy::getInstance()->saveResources();

    struct Case
    {
        const char* name;
        std::function<void()> damage;
    };
    const Case cases[] = {
        {"intact", [] {}},
        {"missing", [this] { fs::remove(m_root / "startupResources.json"); }},
        {"tampered", [this] { writeProtected("startupResources.json", kStartupResources, kSalt);
                              std::fstream f(m_root / "startupResources.json", std::ios::in | std::ios::out);
                              f.seekp(3);
                              f.put('9'); }},
        {"another salt", [this] { writeProtected("startupResources.json", kStartupResources, "other"); }},
    };
    for (const Case& c : cases)
    {
        c.damage();
        LogCapture log;
        restart();
        EXPECT_EQ(amount(Resources::s_goldenGlazons), 12u) << c.name;
        EXPECT_EQ(amount(Resources::s_bowlingBalls), 3u) << c.name;
        EXPECT_EQ(log.contains("Corrupted resource startupResources.json"), std::string(c.name) != "intact") << c.name;
    }
}

TEST_F(GlazonsEconomyTest, readsSimpleAndTieredTransactionsAndRefusesAFileThatFailsItsTrailer)
{
    startGame();
    auto database = economy::Economy::getInstance()->getTransactionDatabase();
    ASSERT_TRUE(database->getTransaction("worldKey"));
    EXPECT_EQ(database->getTransaction("worldKey")->getConcept(), "worldKey");
    EXPECT_EQ(database->getTierGroupSize("levelBuyMoves"), 3);
    for (int tier = 0; tier < 3; ++tier)
        EXPECT_EQ(database->getTieredTransaction("levelBuyMoves", tier)->getConcept(),
                  "levelBuyMoves_" + std::to_string(tier));
    EXPECT_EQ(database->getTieredTransaction("levelBuyMoves", 1)->getIncome().front().getAmount(), 14u);

    stopGame();
    writeProtected("transactions.json", kTransactions, "other");
    LogCapture log;
    startGame();
    EXPECT_TRUE(log.contains("Corrupted resource transactions.json"));
    EXPECT_FALSE(economy::Economy::getInstance()->getTransactionDatabase()->getTransaction("worldKey"));
}

TEST_F(GlazonsEconomyTest, worldKeysComeOneAfterAnotherAndTheThreeHourItemIsSpentFirst)
{
    startGame();
    EXPECT_TRUE(Resources::hasWorldKey(0));
    EXPECT_FALSE(Resources::hasWorldKey(1));
    EXPECT_FALSE(Resources::awardWorldKey(0));
    EXPECT_TRUE(Resources::awardWorldKey(1));
    EXPECT_EQ(amount(Resources::s_worldKey), 1u);
    EXPECT_FALSE(Resources::awardWorldKey(1)); // already held
    EXPECT_FALSE(Resources::awardWorldKey(3)); // the key of world 2 is missing
    EXPECT_EQ(amount(Resources::s_worldKey), 1u);

    EXPECT_FALSE(Resources::startUnlimitedLives());
    ASSERT_TRUE(perform("items", {}, {ResourceAmount(Resources::s_unlimitedLives3, 1),
                                      ResourceAmount(Resources::s_unlimitedLives24, 1)}));
    EXPECT_TRUE(Resources::startUnlimitedLives());
    EXPECT_EQ(amount(Resources::s_unlimitedLives3), 0u);
    EXPECT_EQ(amount(Resources::s_unlimitedLives24), 1u);
    EXPECT_EQ(ResourceProducers::getInstance()->getUnlimitedLivesItemId(), "unlimited_lives_3");
    EXPECT_EQ(ResourceProducers::getInstance()->getTimeForUnlimitedLives(), 3 * kHour);

    // Before the producers exist (a server gift at start-up) the item stays where it is.
    ResourceProducers::destroy();
    LogCapture log;
    EXPECT_FALSE(Resources::startUnlimitedLives());
    EXPECT_EQ(amount(Resources::s_unlimitedLives24), 1u);
    EXPECT_TRUE(log.contains("no resource producers yet"));
    // A key is still awarded then: no production of it can be running.
    EXPECT_TRUE(Resources::awardWorldKey(2));
    EXPECT_EQ(amount(Resources::s_worldKey), 2u);
    ResourceProducers::init();
}

TEST_F(GlazonsEconomyTest, livesComeBackOneAtATimeUntilTheStorageIsFull)
{
    startGame();
    ResourceProducers* producers = ResourceProducers::getInstance();
    EXPECT_FALSE(producers->isProducingLives()); // full lives at start
    EXPECT_EQ(producers->getTimeForFullLives(), 0);

    ASSERT_TRUE(perform("lose", {ResourceAmount(collapse::Resources::s_lives, 3)}, {}));
    // Three missing, none in production: three whole life times.
    EXPECT_EQ(producers->getTimeForFullLives(), 90 * kMinute);
    producers->startProducingLives();
    advance(20 * kMinute);
    // Ten minutes to the next life, then two more of thirty.
    EXPECT_EQ(producers->getTimeForNextLive(), 10 * kMinute);
    EXPECT_EQ(producers->getTimeForFullLives(), 70 * kMinute);

    advance(10 * kMinute);
    EXPECT_EQ(amount(collapse::Resources::s_lives), 3u);
    advance(30 * kMinute);
    EXPECT_EQ(amount(collapse::Resources::s_lives), 4u);
    EXPECT_TRUE(producers->isProducingLives());
    advance(30 * kMinute);
    EXPECT_EQ(amount(collapse::Resources::s_lives), 5u);
    EXPECT_FALSE(producers->isProducingLives());
    advance(2 * kHour);
    EXPECT_EQ(amount(collapse::Resources::s_lives), 5u);
}

TEST_F(GlazonsEconomyTest, aSavedKeyProductionComesBackOnlyForTheWorldAfterTheHeldKeys)
{
    struct Case
    {
        int keysHeld;
        bool restored;
    };
    const Case cases[] = {{2, true}, {1, false}, {3, false}};
    for (const Case& c : cases)
    {
        data::DataManager::getInstance()->clear();
        startGame();
            ASSERT_TRUE(perform("keys", {}, {ResourceAmount(Resources::s_worldKey, 2)}));
        ResourceProducers::getInstance()->startProducingWorldKey(3);
        advance(30 * kMinute);
        ResourceProducers::getInstance()->saveProducers();
        const int64_t left = ResourceProducers::getInstance()->getTimeForNextWorldKey();
        EXPECT_EQ(left, 90 * kMinute); // the last waiting time serves worlds past the list
        if (c.keysHeld > 2)
        {
            ASSERT_TRUE(perform("more", {}, {ResourceAmount(Resources::s_worldKey, 1)}));
        }
        else if (c.keysHeld < 2)
        {
            ASSERT_TRUE(perform("fewer", {ResourceAmount(Resources::s_worldKey, 1)}, {}));
        }
        restart();
        EXPECT_EQ(ResourceProducers::getInstance()->isProducingWorldKey(), c.restored) << c.keysHeld;
        if (c.restored)
        {
            EXPECT_EQ(ResourceProducers::getInstance()->getWorldInProduction(), 3);
            EXPECT_EQ(ResourceProducers::getInstance()->getTimeForNextWorldKey(), left);
        }
        stopGame();
    }
}

TEST_F(GlazonsEconomyTest, anEndedUnlimitedPeriodAnswersFalseOnceAndIsNoLongerSaved)
{
    startGame();
    ResourceProducers* producers = ResourceProducers::getInstance();
    producers->startUnlimitedLives("unlimited_lives_24");
    producers->startUnlimitedLives("unlimited_lives_3"); // replaces the first period
    EXPECT_EQ(producers->getTimeForUnlimitedLives(), 3 * kHour);
    EXPECT_TRUE(producers->isUnlimitedLives());
    EXPECT_TRUE(data::DataManager::getInstance()->getValue("resourceProducers").exists("unlimitedLives"));

    platform::clock::advance(3 * kHour);
    EXPECT_FALSE(producers->isUnlimitedLives());
    EXPECT_EQ(producers->getUnlimitedLivesItemId(), "");
    EXPECT_FALSE(data::DataManager::getInstance()->getValue("resourceProducers").exists("unlimitedLives"));
    EXPECT_FALSE(producers->isUnlimitedLives());

    // An item the timing file does not know starts no period.
    LogCapture log;
    producers->startUnlimitedLives("unlimited_lives_7");
    EXPECT_FALSE(producers->isUnlimitedLives());
    EXPECT_TRUE(log.contains("unlimited_lives_7"));
}

TEST_F(GlazonsEconomyTest, unreadableOrEmptyTimingsStartNoProducer)
{
    writeProtected("resourceProducers.json", R"({"lives": "soon", "worldKeys": []})", kSalt);
    LogCapture log;
    startGame();
    ASSERT_TRUE(perform("lose", {ResourceAmount(collapse::Resources::s_lives, 1)}, {}));
    ResourceProducers* producers = ResourceProducers::getInstance();
    producers->startProducingLives();
    producers->startProducingWorldKey(1);
    EXPECT_FALSE(producers->isProducingLives());
    EXPECT_FALSE(producers->isProducingWorldKey());
    EXPECT_TRUE(log.contains("no world key times"));
}

TEST_F(GlazonsEconomyTest, theCharactersGetTheirResourcesAndTheSavedSelectionBack)
{
    std::ofstream(m_root / "availableCharacters.json")
        << R"([{"internalName": "glazy", "unlockType": {"type": "norules"}, "order": 2},
               {"internalName": "frosty", "unlockType": {"type": "level", "value": [1, 5]}, "order": 1}])";
    auto startWithCharacters = [this] {
        userinterface::UserInterfaceServiceLocator::init(nullptr, nullptr, new glazons::CharacterManager(), nullptr);
        startGame();
    };
    auto stopWithCharacters = [this] {
        stopGame();
        userinterface::UserInterfaceServiceLocator::destroy();
    };
    startWithCharacters();
    auto* characters = userinterface::UserInterfaceServiceLocator::getInstance()->getCharactersManager();
    const economy::Resource* glazy = economy::Economy::getInstance()->getResourceStorage()->getResource("character_glazy");
    ASSERT_NE(glazy, nullptr); // the characters' storage was added
    EXPECT_FALSE(data::DataManager::getInstance()->hasValue("kCharacter")); // none usable yet
    ASSERT_TRUE(perform("unlock", {}, {ResourceAmount(*glazy, 1)}));
    economy::Economy::getInstance()->saveResources();
    stopWithCharacters();

    startWithCharacters();
    characters = userinterface::UserInterfaceServiceLocator::getInstance()->getCharactersManager();
    // The usable one sorts first and becomes the saved selection.
    EXPECT_EQ(characters->getCharacterAtIndex(0).getInternalName(), "glazy");
    EXPECT_EQ(characters->getCurrentCharacter().getInternalName(), "glazy");
    EXPECT_EQ(data::DataManager::getInstance()->getString("kCharacter", ""), "glazy");
    stopWithCharacters();
}

} // namespace
} // namespace korvane::test
