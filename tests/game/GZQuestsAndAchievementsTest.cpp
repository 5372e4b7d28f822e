// The game's quests and achievements on the platform services: quest rewards, the quest class the
// quest manager makes, and the store-purchase achievement.
#include "data/KVDataManager.h"
#include "data/KVJsonValueFormatter.h"
#include "economy/KVEconomy.h"
#include "economy/Transactions/KVTransactionType.h"
#include "game/GZAchievements.h"
#include "game/GZQuest.h"
#include "game/GZQuestEvents.h"
#include "game/GZResources.h"
#include "native/Achievements/KVAchievementManager.h"
#include "native/Quests/KVQuestManager.h"
#include "platform/stage/FileUtilities.h"
#include "tests/support/KVAssertGuard.h"
#include "tests/support/KVLogCapture.h"
#include "utility/KVEventDispatcher.h"
#include "utility/KVEventListenerList.h"
#include "utility/KVLocalize.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace korvane::test {
namespace {

namespace fs = std::filesystem;
using data::Value;

// What the listener in SetUp keeps of each transaction event. The type stays an int, as the
// payload delivers it, and is compared with the enum by a cast.
struct Performed
{
    std::string conceptText;
    int type;
};

// A fresh economy with the game's resources, an empty data store and an asset folder of its own;
// every performed transaction is recorded.
class GlazonsQuestsTest : public testing::Test
{
protected:
    // The order matters: the asset folder and the data store are emptied before the economy
    // starts, so no balance or file from an earlier test can leak in, and the listener comes last,
    // when the economy is ready to report.
    void SetUp() override
    {
        // The process id in the name keeps test processes that run at the same time out of each
        // other's folder.
        m_root = fs::path(testing::TempDir()) / ("gz_quests_" + std::to_string(::getpid()));
        fs::remove_all(m_root);
        fs::create_directories(m_root);
        stage::FileUtilities& files = stage::FileUtilities::getInstance();
        // Read before the roots are replaced below, as TearDown needs the previous ones.
        m_savedRoots = files.getAssetRoots();
        files.reset();
        files.setAssetRoots({m_root.string()});
        data::DataManager::getInstance()->clear();
        economy::Economy::init();
        glazons::Resources::init();
        // The callback captures this fixture, so it must not outlive it; m_listeners holds the
        // registration until TearDown clears it.
        utility::EventDispatcher::getInstance()->addListener(
            m_listeners.create([this](const std::string&, const Value& payload) {
                m_performed.push_back({payload.at(economy::Economy::kEventParamTransactionConcept).asString(),
                                       payload.at(economy::Economy::kEventParamTransactionType).asInt()});
            }),
            economy::Economy::kEventKeyEconomyTransaction);
    }

    // The services are singletons that outlive the fixture, so each one touched here is destroyed,
    // emptied or given back its old roots.
    void TearDown() override
    {
        // Goes first, so that nothing done during the rest of the clean-up can call back into the
        // fixture.
        m_listeners.clear();
        economy::Economy::destroy();
        data::DataManager::getInstance()->clear();
        utility::Localize::destroy();
        stage::FileUtilities& files = stage::FileUtilities::getInstance();
        files.reset();
        files.setAssetRoots(m_savedRoots);
        fs::remove_all(m_root);
    }

    void writeAsset(const std::string& name, const std::string& content)
    {
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before the code under test reads it. Binary mode keeps the bytes as given.
        std::ofstream(m_root / name, std::ios::binary) << content;
    }

    // Takes the reward as a Value of any kind, so that malformed rewards go through the same
    // configure call as good ones. The id q7 is what the log line of a claim is checked for.
    static glazons::Quest questWithReward(const Value& reward)
    {
        Value definition(Value::kMap);
        definition["id"] = Value("q7");
        definition["name"] = Value("Seven");
        definition["reward"] = reward;
        glazons::Quest quest;
        quest.configure(definition);
        return quest;
    }

    uint64_t amount(const economy::Resource& resource)
    {
        return economy::Economy::getInstance()->getResourceStorage()->getAmount(resource);
    }

    fs::path m_root;
    std::vector<std::string> m_savedRoots;
    utility::EventListenerList m_listeners;
    std::vector<Performed> m_performed;
};

TEST_F(GlazonsQuestsTest, aQuestRewardsAndDescribesTheKindsItsRewardTextNames)
{
    utility::Localize::init({});
    // The key has to match the text the quest looks up letter for letter. The golden text gets no
    // translation here and therefore comes out as its own English key, which shows the two parts
    // being localized separately.
    std::string line = "\"Claim %@ Bolwing Balls!\" = \"Prends %@ boules !\";";
    utility::Localize::getInstance()->addKeyValueLine(line);

    struct Case
    {
        const char* name;
        Value reward;
        int golden;
        int balls;
        std::string description;
        std::vector<std::string> concepts;
    };
    // The getters and the effects are expected to differ: a count of -4 is still returned by the
    // getter, but only counts above 0 are described and awarded. The golden part ends in a space
    // even when no second part follows. A reward may also be a text that contains a JSON object;
    // lists, numbers, other texts and a missing reward count as 0 for both kinds.
    const Case cases[] = {
        {"both", data::JsonValueFormatter().parseString(R"({"goldenGlazons": 5, "bowlingBalls": 2})"), 5, 2,
         "Claim 5 Golden Glazons! Prends 2 boules !", {"award 5 goldenGlazons", "award 2 bowlingBalls"}},
        {"balls only", data::JsonValueFormatter().parseString(R"({"bowlingBalls": 3, "other": 9})"), 0, 3,
         "Prends 3 boules !", {"award 3 bowlingBalls"}},
        {"nothing above 0", data::JsonValueFormatter().parseString(R"({"goldenGlazons": 0, "bowlingBalls": -4})"), 0,
         -4, "", {}},
        {"text of an object", Value(R"({"goldenGlazons": 7})"), 7, 0, "Claim 7 Golden Glazons! ",
         {"award 7 goldenGlazons"}},
        {"a list", data::JsonValueFormatter().parseString(R"([{"goldenGlazons": 5}])"), 0, 0, "", {}},
        {"a number", Value(5), 0, 0, "", {}},
        {"not JSON", Value("five gold"), 0, 0, "", {}},
        {"no reward", Value(), 0, 0, "", {}},
    };
    for (const Case& c : cases)
    {
        m_performed.clear();
        // The economy lives through all cases and the balances add up, so each case compares the
        // difference and not the total.
        const uint64_t goldenBefore = amount(glazons::Resources::s_goldenGlazons);
        const uint64_t ballsBefore = amount(glazons::Resources::s_bowlingBalls);
        glazons::Quest quest = questWithReward(c.reward);
        EXPECT_EQ(quest.getRewardGoldenGlazons(), c.golden) << c.name;
        EXPECT_EQ(quest.getRewardBowlingBalls(), c.balls) << c.name;
        EXPECT_EQ(quest.getRewardDescription(), c.description) << c.name;

        LogCapture log;
        quest.provideReward();
        std::vector<std::string> concepts;
        for (const Performed& performed : m_performed)
        {
            concepts.push_back(performed.conceptText);
            EXPECT_EQ(performed.type, static_cast<int>(economy::TransactionType::Reward)) << c.name;
        }
        EXPECT_EQ(concepts, c.concepts) << c.name;
        // Counts below 0 are raised to 0 before the cast, since -4 as a uint64_t would be a huge
        // number, while the balance is expected not to move.
        EXPECT_EQ(amount(glazons::Resources::s_goldenGlazons) - goldenBefore, static_cast<uint64_t>(std::max(0, c.golden)))
            << c.name;
        EXPECT_EQ(amount(glazons::Resources::s_bowlingBalls) - ballsBefore, static_cast<uint64_t>(std::max(0, c.balls)))
            << c.name;
        // The claim is logged even when nothing is awarded, and with the raw counts, such as "0
        // goldenGlazons, -4 bowlingBalls".
        EXPECT_TRUE(log.contains("Quest q7 claimed. " + std::to_string(c.golden) + " goldenGlazons, " +
                                 std::to_string(c.balls) + " bowlingBalls"))
            << c.name;
    }
}

TEST_F(GlazonsQuestsTest, questsStoredAsCompletedComeBackAsTheGamesQuestsWithOrWithoutTheEventFile)
{
    for (const bool withFile : {true, false})
    {
        // Removing a file that does not exist is no error, so this also works in the first round.
        // In the second round it takes away the file written by the first.
        fs::remove(m_root / glazons::QuestEvents::kQuestsFile);
        if (withFile)
            writeAsset(glazons::QuestEvents::kQuestsFile, R"({"events": [{"id": "useBowlingBall", "googlePlusId": "g1"}]})");
        Value stored(Value::kVector);
        Value quest(Value::kMap);
        quest["id"] = Value("q1");
        // The reward is stored as text and not as a map; the 4 read below shows that it is still
        // parsed after coming back from the data store.
        quest["reward"] = Value(R"({"goldenGlazons": 4})");
        stored.pushBack(quest);
        // Has to be in place before configure and the first look at the manager, which gets its
        // completed quests from this key.
        data::DataManager::getInstance()->setValue(native::QuestManager::kDataKeyCompletedQuests, stored);

        LogCapture log;
        {
            // The manager is handed a definition it accepts, file or not.
            AssertThrowingScope throwing;
            EXPECT_NO_THROW(glazons::QuestEvents::configure("")) << withFile;
        }
        EXPECT_EQ(log.contains("quests.json is missing"), !withFile);
        native::QuestManager* manager = native::QuestManager::getInstance();
        ASSERT_TRUE(manager->hasCompletedQuest()) << withFile;
        // The cast gives null for a plain platform quest, so a non-null result proves that the
        // restored quest was built as the game's own class.
        auto game = std::dynamic_pointer_cast<glazons::Quest>(manager->nextCompletedQuest());
        ASSERT_TRUE(game) << withFile;
        EXPECT_EQ(game->getRewardGoldenGlazons(), 4);
        // Taking the only completed quest also removed it from the queue.
        EXPECT_FALSE(manager->hasCompletedQuest());
        // A fresh quest from the network is the game's class too.
        EXPECT_TRUE(std::dynamic_pointer_cast<glazons::Quest>(manager->getQuestFactory().createQuest()));
    }
    // The event file's ids are known to the manager.
    writeAsset(glazons::QuestEvents::kQuestsFile, R"({"events": [{"id": "useBowlingBall", "googlePlusId": "g1"}]})");
    glazons::QuestEvents::configure("");
    LogCapture log;
    native::QuestManager::getInstance()->reportEvent("useBowlingBall", 1);
    EXPECT_FALSE(log.contains("Unknown quest event"));
}

TEST_F(GlazonsQuestsTest, onlyAStorePurchaseCompletesTheStorePurchaseAchievement)
{
    // The second achievement serves as a control: it has to stay incomplete when the purchase
    // completes the first.
    writeAsset(glazons::Achievements::kAchievementsFile,
               R"({"achievements": [{"type": "bool", "id": "buyGoldenGlazons"}, {"type": "bool", "id": "other"}]})");
    glazons::Achievements::configure("");
    auto achievement = native::AchievementManager::getInstance()->getAchievement(
        glazons::Achievements::s_storePurchaseAchievementId);
    ASSERT_TRUE(achievement);
    utility::EventListenerList listeners;
    // Registered before any transaction is performed, because it reacts to the events sent out
    // while they run.
    glazons::Achievements::listenForStorePurchases(listeners);

    auto* economy = economy::Economy::getInstance();
    // Goes through the type values 0 to 6 and leaves out Purchase. Every transaction grants the
    // same resource as the purchase below, so the resource alone cannot be what completes the
    // achievement.
    for (int type = 0; type <= 6; ++type)
    {
        if (type == static_cast<int>(economy::TransactionType::Purchase))
            continue;
        auto transaction = economy->getTransactionDatabase()->makeTransaction(
            "t", {}, {economy::ResourceAmount(glazons::Resources::s_goldenGlazons, 1)},
            static_cast<economy::TransactionType>(type));
        // Must succeed, or the next check would pass merely because no transaction had taken
        // place.
        ASSERT_TRUE(economy->getTransactionManager()->perform(transaction));
        EXPECT_FALSE(achievement->isComplete()) << type;
    }
    // The same event without any transaction details must not count as a purchase either.
    utility::EventDispatcher::getInstance()->notify(economy::Economy::kEventKeyEconomyTransaction);
    EXPECT_FALSE(achievement->isComplete());

    auto pack = economy->getTransactionDatabase()->makeTransaction(
        "currencypack1", {}, {economy::ResourceAmount(glazons::Resources::s_goldenGlazons, 100)},
        economy::TransactionType::Purchase);
    // Performing the purchase sends the economy's event, the listener sees the Purchase type and
    // completes the achievement before perform returns.
    ASSERT_TRUE(economy->getTransactionManager()->perform(pack));
    EXPECT_TRUE(achievement->isComplete());
    EXPECT_FALSE(native::AchievementManager::getInstance()->getAchievement("other")->isComplete());
}

TEST_F(GlazonsQuestsTest, aMissingOrMalformedAchievementFileIsLoggedAndConfiguresNothing)
{
    // The empty text means that no file is written, "not json" cannot be parsed, and "[1, 2]" is
    // valid JSON but no object. All three are expected to end in the same log line.
    for (const char* content : {"", "not json", "[1, 2]"})
    {
        fs::remove(m_root / glazons::Achievements::kAchievementsFile);
        if (*content != '\0')
            writeAsset(glazons::Achievements::kAchievementsFile, content);
        LogCapture log;
        glazons::Achievements::configure("");
        EXPECT_TRUE(log.contains("achievements.json is missing or not an object")) << content;
    }
}

} // namespace
} // namespace korvane::test
