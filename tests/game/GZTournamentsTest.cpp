// The choice of the tournament to offer, over the tournament manager filled with server answers, the
// level catalogue and the held world keys on the virtual clock; and prize codes turned into amounts.
#include "collapse/KVResources.h"
#include "data/KVDataManager.h"
#include "data/KVJsonValueFormatter.h"
#include "economy/KVEconomy.h"
#include "economy/ResourceStorage/KVSimpleResourceStorage.h"
#include "game/GZResources.h"
#include "game/GZTournamentPrizes.h"
#include "game/GZTournaments.h"
#include "level/KVLevelManager.h"
#include "platform/system/Clock.h"
#include "tests/level/KVLevelTestSupport.h"
#include "tournament/DataModels/KVTournament.h"
#include "tournament/DataModels/KVTournamentPrize.h"
#include "tournament/DataModels/KVTournamentWinnings.h"
#include "tournament/KVResources.h"
#include "tournament/KVTournamentManager.h"
#include "utility/KVFileUtil.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace korvane::test {
namespace {

using data::Value;
using economy::ResourceAmount;
using glazons::TournamentPrizes;
using glazons::Tournaments;
using level::LevelId;
using tournament::TournamentManager;

constexpr int64_t kNow = 1782864000; // Unix seconds
constexpr const char* kCharacter = "char_dino";

// Storages keep the address of the resource they hold.
const economy::Resource& characterResource()
{
    // A function static lives until the process ends, so its address outlasts each economy that
    // the tests create and destroy.
    static const economy::Resource resource(kCharacter);
    return resource;
}

Value parseJson(const std::string& text) { return data::JsonValueFormatter().parseString(text); }

// The singleton keeps what earlier answers brought; every test uses tournament and stadium ids of its
// own, so that nothing an earlier test left matches.
class TournamentsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Half a second into the current second: whole seconds are truncated.
        platform::clock::setVirtual(kNow * 1000000 + 500000);
        // Stored data is cleared before the economy is set up, so that nothing an earlier test
        // saved is there when the new one starts. Both resource sets and the storage below need
        // the economy to exist first.
        data::DataManager::getInstance()->clear();
        economy::Economy::init();
        glazons::Resources::init();
        tournament::Resources::init();
        // Registers the character with the economy. Without a storage that holds it, "char_dino"
        // would be one more unknown id, and the prize code tests would see it dropped.
        auto characters = std::make_shared<economy::SimpleResourceStorage>();
        characters->addType(characterResource());
        economy::Economy::getInstance()->getResourceStorage()->addStorage(characters);
    }

    void TearDown() override
    {
        // Only tests that load the catalogue set this pointer. The source is a member of the
        // fixture while the level manager outlives it, so the manager must let go of the source
        // before the fixture is destroyed.
        if (levels != nullptr)
            levels->setMasterConfigSource(nullptr);
        // Each test gets a new economy, so world keys given in one test are not held in the next.
        economy::Economy::destroy();
        data::DataManager::getInstance()->clear();
        platform::clock::useSystem();
        // With an error code the removal does not throw, so a folder that cannot be deleted does
        // not fail the test. The check for an empty root skips tests that made no folder.
        std::error_code ignored;
        if (!root.empty())
            std::filesystem::remove_all(root, ignored);
    }

    static TournamentManager& manager() { return *TournamentManager::getInstance(); }

    // Gives the keys as a gift: the list of costs is empty and the keys stand in the second list,
    // that of what is received. An ASSERT in a helper returns from the helper only, so a failed
    // gift is reported but the calling test still runs on.
    static void holdWorldKeys(uint64_t keys)
    {
        auto* economy = economy::Economy::getInstance();
        ASSERT_TRUE(economy->getTransactionManager()->perform(economy->getTransactionDatabase()->makeTransaction(
            "keys", {}, {ResourceAmount(glazons::Resources::s_worldKey, keys)}, economy::TransactionType::Gift)));
    }

    // Builds one entry in the shape of a server answer. By default it started an hour ago, so the
    // end time alone decides whether it is still running. The times are narrowed to int, which
    // holds up to 2147483647, so kNow plus the offsets used here fits.
    static Value tournament(int id, int stadium, int64_t endTime, int64_t startTime = kNow - 3600)
    {
        Value value(Value::kMap);
        value["id"] = Value(id);
        value["name"] = Value("T" + std::to_string(id));
        value["stadium_id"] = Value(stadium);
        value["start_time"] = Value(static_cast<int>(startTime));
        value["end_time"] = Value(static_cast<int>(endTime));
        return value;
    }

    // The entries are wrapped in a map under "running_tournaments", whereas setStadiums() hands
    // over its list bare. The manager is a singleton, so the entries outlast the call and also the
    // test.
    static void runTournaments(const std::vector<Value>& tournaments)
    {
        Value answer(Value::kMap);
        answer["running_tournaments"] = Value(Value::kVector);
        for (const Value& entry : tournaments)
            answer["running_tournaments"].pushBack(entry);
        manager().setActiveTournaments(answer);
    }

    // The required level is the number of world keys that opens the stadium. Without a next
    // tournament the key is left out altogether instead of being written as null.
    static Value stadium(int id, int requiredLevel, const Value& next = Value())
    {
        Value value(Value::kMap);
        value["id"] = Value(id);
        value["internal_name"] = Value("stadium_" + std::to_string(id));
        value["required_achievement_level"] = Value(requiredLevel);
        if (next.getType() != Value::kNull)
            value["next_tournament"] = next;
        return value;
    }

    static void setStadiums(const std::vector<Value>& stadiums)
    {
        Value list(Value::kVector);
        for (const Value& entry : stadiums)
            list.pushBack(entry);
        manager().setStadiums(list);
    }

    // Two worlds of ten levels: absolute numbers 1 to 10, then 11 to 20.
    void loadCatalogue()
    {
        // mkdtemp writes the final name over the six X characters, so the pattern has to be a
        // writable array and not a pointer to a literal.
        char pattern[] = "/tmp/gz-tournaments-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        // Set only after the folder exists, so TearDown has a path to delete just when there is
        // something to delete.
        root = pattern;
        utility::FileUtil::getInstance()->configure(root);
        source.setConfig(makeMasterJson({makeWorldEntry(0, 10), makeWorldEntry(1, 10)}));
        levels = level::LevelManager::getInstance();
        // The manager keeps a pointer to the fixture's source, which TearDown takes back. The
        // source must have its config before this, since the master JSON is read in the next step.
        levels->setMasterConfigSource(&source);
        ASSERT_TRUE(levels->configureFromMasterJson(levels->getMasterJson()));
    }

    // Every level up to the one unlocked, that one with the stars.
    void unlockUpTo(const LevelId& highest, int stars)
    {
        // For (1, 2) this unlocks all ten levels of world 0 and then 1-0, 1-1 and 1-2, thirteen in
        // all. The lower levels get three stars each, so a star condition can fail only on the
        // highest one.
        for (int world = 0; world <= highest.getWorldNumber(); ++world)
            for (int number = 0; number < 10; ++number)
            {
                const LevelId id(world, number);
                if (world == highest.getWorldNumber() && number > highest.getLevelNumber())
                    break;
                levels->setLevelUnlocked(id, true);
                levels->setStarsAchieved(id, id == highest ? stars : 3);
            }
        // Checks the level manager's own view of the progress, since levels left unlocked from
        // before would otherwise make the case test a different level.
        ASSERT_EQ(levels->getHighestUnlockedLevel(), highest);
    }

    std::string root;
    FakeMasterConfigSource source;
    level::LevelManager* levels = nullptr;
};

TEST_F(TournamentsTest, theStarterTournamentRunsUntilOneWholeSecondBeforeItsEndAndOnlyWithTheStarterStadium)
{
    // Without a stadium of id 1 there is no starter tournament to play, even while it runs.
    runTournaments({tournament(9101, 1, kNow + 1)});
    // The manager cannot be emptied between tests, so this test needs to be the first in its
    // process to bring a stadium of id 1. It stops here if it is not.
    ASSERT_FALSE(manager().getStarterStadium()) << "an earlier test of this process brought the starter stadium";
    ASSERT_TRUE(manager().getStarterTournament());
    EXPECT_FALSE(Tournaments::canPlayStarterTournament());
    // The running tournament is found without its stadium; only the question whether it can be
    // played needs both.
    EXPECT_EQ(Tournaments::findActiveStarterTournament(), manager().getStarterTournament());

    setStadiums({stadium(1, 0)});
    // The clock stands at kNow plus half a second and is cut down to kNow, so an end at kNow + 1
    // is still one whole second away.
    EXPECT_TRUE(Tournaments::canPlayStarterTournament());

    // The end time equal to the current second: it has ended.
    runTournaments({tournament(9102, 1, kNow)});
    EXPECT_EQ(manager().getStarterTournament()->getId(), 9102);
    EXPECT_FALSE(Tournaments::findActiveStarterTournament());
    EXPECT_FALSE(Tournaments::canPlayStarterTournament());
    // Half a second before the next whole second still counts as the same second.
    platform::clock::advance(499999);
    // The clock now stands at kNow plus 999999 microseconds, the last instant that still truncates
    // to kNow, and the answer is the same as at half a second.
    EXPECT_FALSE(Tournaments::canPlayStarterTournament());
}

TEST_F(TournamentsTest, theMostAdvancedOpenedStadiumWinsWhateverTheEndTimes)
{
    // Five keys open the stadiums of levels 0, 2 and 5 and leave the one of level 9 shut.
    holdWorldKeys(5);
    // Stadium 9202 (level 2) ends last, 9205 (level 5) soonest; 9209 needs more keys than held and
    // 9200 is of level 0, which is never chosen.
    setStadiums({stadium(9200, 0), stadium(9202, 2), stadium(9205, 5), stadium(9209, 9)});
    // The stadiums alone give nothing: none of them has a running tournament yet.
    EXPECT_FALSE(Tournaments::findActiveTournamentEndingSoonest());
    runTournaments({tournament(92021, 9202, kNow + 90000), tournament(92001, 9200, kNow + 100),
                    tournament(92051, 9205, kNow + 10), tournament(92091, 9209, kNow + 5)});
    std::shared_ptr<tournament::Tournament> picked = Tournaments::findActiveTournamentEndingSoonest();
    ASSERT_TRUE(picked);
    // 92091 ends even sooner, in five seconds, but its stadium needs nine keys. Among the opened
    // ones level 5 beats level 2.
    EXPECT_EQ(picked->getId(), 92051);

    // With four keys the level-5 stadium closes and the level-2 one is left.
    setStadiums({stadium(9200, 0), stadium(9202, 2), stadium(9205, 5)});
    auto* economy = economy::Economy::getInstance();
    // The key stands in the first list, the costs, and nothing is received, which takes the five
    // held down to four.
    ASSERT_TRUE(economy->getTransactionManager()->perform(economy->getTransactionDatabase()->makeTransaction(
        "spend", {ResourceAmount(glazons::Resources::s_worldKey, 1)}, {}, economy::TransactionType::Exchange)));
    picked = Tournaments::findActiveTournamentEndingSoonest();
    ASSERT_TRUE(picked);
    // 92001 ends far sooner than 92021, but it belongs to the stadium of level 0, so the one of
    // level 2 is picked. The running tournaments are still those set above.
    EXPECT_EQ(picked->getId(), 92021);
}

TEST_F(TournamentsTest, theNextTournamentIsTheEarliestToStartAmongOpenedStadiumsAndTiesKeepTheFirst)
{
    holdWorldKeys(2);
    // Makes a tournament that lasts an hour from its start. Its own stadium id is 0 because the
    // stadium it is nested in already ties it to one.
    const auto next = [](int id, int64_t start) { return tournament(id, 0, start + 3600, start); };
    setStadiums({stadium(9301, 1, next(93011, kNow + 500)), stadium(9302, 2, next(93021, kNow + 200)),
                 stadium(9303, 2, next(93031, kNow + 200)), stadium(9304, 3, next(93041, kNow + 10)),
                 stadium(9305, 0)});
    std::shared_ptr<tournament::Tournament> picked = Tournaments::findNextActiveTournament();
    ASSERT_TRUE(picked);
    // The earliest start, kNow + 10, needs three keys and only two are held. Of the rest, 93011
    // starts at +500 while 93021 and 93031 tie at +200, and the one listed first is kept.
    EXPECT_EQ(picked->getId(), 93021) << "the stadium of three keys is not opened; 9302 comes before 9303";

    setStadiums({stadium(9305, 0), stadium(9306, 4, next(93061, kNow))});
    // One stadium has no next tournament and the other needs four keys, so there is no candidate
    // and the result is empty.
    EXPECT_FALSE(Tournaments::findNextActiveTournament());
}

TEST_F(TournamentsTest, theStarterStadiumOpensFromLevelThirteenWithStars)
{
    loadCatalogue();
    struct Case
    {
        LevelId highest;
        int stars;
        bool enabled;
    };
    // Absolute level 12 is 1-1, 13 is 1-2.
    const Case kCases[] = {
        {LevelId(1, 2), 1, true},
        {LevelId(1, 2), 0, false},
        {LevelId(1, 1), 3, false},
        {LevelId(1, 9), 2, true},
    };
    // Both conditions have to hold. Level 13 with one star is enough, the same level without stars
    // is not, and three stars do not help level 12.
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.highest.asString() + " stars " + std::to_string(c.stars));
        // Progress is wiped and the catalogue configured again for each case. Without that, the
        // third case, whose highest level is 1-1, would still find 1-2 unlocked by the cases
        // before it.
        data::DataManager::getInstance()->clear();
        ASSERT_TRUE(levels->configureFromMasterJson(levels->getMasterJson()));
        unlockUpTo(c.highest, c.stars);
        // Numbers in a LevelId start at zero and absolute ones at one: ten levels of world 0, then
        // 1-0 as 11, 1-1 as 12 and 1-2 as 13.
        EXPECT_EQ(levels->getAbsoluteLevelNumber(LevelId(1, 2)), Tournaments::s_starterStadiumLevelThreshold);
        EXPECT_EQ(Tournaments::canEnableStarterTournament(), c.enabled);
    }
}

TEST_F(TournamentsTest, tournamentsOpenWithTheSecondLevel)
{
    loadCatalogue();
    // A freshly configured catalogue is not enough. Unlocking 0-1 is what opens the tournaments,
    // and no stars are given to any level here.
    EXPECT_FALSE(Tournaments::canPlayTournaments());
    levels->setLevelUnlocked(LevelId(0, 1), true);
    EXPECT_TRUE(Tournaments::canPlayTournaments());
}

TEST_F(TournamentsTest, prizeCodesBecomeAmountsPerResource)
{
    using Amounts = TournamentPrizes::PrizeAmounts;
    struct Case
    {
        const char* code;
        Amounts amounts;
    };
    // Amounts of the same resource are added up, 3 and 2 tickets making 5, and an entry that comes
    // to zero is left out of the map. A character is either won or not, so 4, or 4 and 7 together,
    // still count as 1. The last code shows the 32-bit limit: 4294967297 is 2^32 + 1 and wraps to
    // 1.
    const Case kCases[] = {
        {"tournament_tickets:3,tournament_tickets:2", {{"tournament_tickets", 5}}},
        {"char_dino:4", {{kCharacter, 1}}},
        {"char_dino:4,char_dino:7", {{kCharacter, 1}}},
        {"goldenGlazons:0", {}},
        {"goldenGlazons:0,mysteryBoxes:2", {{"mysteryBoxes", 2}}},
        {"characterCards:7,goldenGlazons:50,bowlingBalls:1",
         {{"characterCards", 7}, {"goldenGlazons", 50}, {"bowlingBalls", 1}}},
        // Ids the economy does not know are dropped, and so is what does not parse.
        {"unknownThing:5,goldenGlazons:3", {{"goldenGlazons", 3}}},
        {"garbage", {}},
        {"", {}},
        // Sums are kept as 32 bits.
        {"goldenGlazons:4294967297", {{"goldenGlazons", 1}}},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(TournamentPrizes::getPrizeAmountsFromPrizeCode(c.code), c.amounts);
    }

    tournament::TournamentPrize prize;
    prize.configure(parseJson(R"({"prize_code_internal":"tournament_tickets:3,char_dino:2"})"));
    // Prizes and winnings read the same "prize_code_internal" field and follow the same rules as a
    // bare code, so the character's 2 becomes 1 here too.
    EXPECT_EQ(TournamentPrizes::getPrizeAmounts(prize), (Amounts{{"tournament_tickets", 3}, {kCharacter, 1}}));
    tournament::TournamentWinnings winnings;
    winnings.configure(parseJson(R"({"prize_code_internal":"goldenGlazons:5,goldenGlazons:5"})"));
    EXPECT_EQ(TournamentPrizes::getPrizeAmounts(winnings), (Amounts{{"goldenGlazons", 10}}));

    // Before the economy exists there is nothing to parse against.
    economy::Economy::destroy();
    EXPECT_TRUE(TournamentPrizes::getPrizeAmountsFromPrizeCode("goldenGlazons:5").empty());
    // Sets the economy up again so that TearDown has one to destroy, as after the other tests.
    economy::Economy::init();
}

TEST_F(TournamentsTest, theFivePrizeResourcesHavePicturesAndEverythingElseIsACharacter)
{
    struct Case
    {
        std::string id;
        const char* award;
        const char* big;
        const char* small;
    };
    // Being a character is decided by elimination: whatever is not one of the five picture
    // resources counts as one. That includes the empty id and "worldKey", a resource that is no
    // character at all.
    const Case kCases[] = {
        {"goldenGlazons", "award-gold-glazon.png", "big-gold-glazon.png", "small-golden-glazon.png"},
        {"tournament_tickets", "award-pink-tickets.png", "big-pink-tickets.png", "small-pink-ticket.png"},
        {"mysteryBoxes", "award-mystery-box.png", "big-mystery-box.png", "small-mystery-box.png"},
        {"bowlingBalls", "award-bowling-ball.png", "big-bowling-ball.png", "small-bowling-ball.png"},
        {"characterCards", "award-card-back.png", "big-card-back.png", "small-card-back.png"},
        {kCharacter, "", "", ""},
        {"", "", "", ""},
        {"worldKey", "", "", ""},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.id);
        // The expected answer is derived from the table: a row without an award picture is a
        // character row.
        const bool character = std::string(c.award).empty();
        EXPECT_EQ(TournamentPrizes::isCharacterPrize(c.id), character);
        EXPECT_EQ(TournamentPrizes::getAwardTexturePathForResource(c.id), c.award);
        EXPECT_EQ(TournamentPrizes::getBigTexturePathForResource(c.id), c.big);
        EXPECT_EQ(TournamentPrizes::getSmallTexturePathForResource(c.id), c.small);
    }
}

} // namespace
} // namespace korvane::test
