// The tournament model's reads of the server's members, its list rules and the pending tournaments.
#include "data/KVDataManager.h"
#include "data/KVJsonValueFormatter.h"
#include "data/KVValue.h"
#include "tests/support/KVAssertGuard.h"
#include "tournament/DataModels/KVStadium.h"
#include "tournament/DataModels/KVTournament.h"
#include "tournament/DataModels/KVTournamentFriend.h"
#include "tournament/DataModels/KVTournamentPlayer.h"
#include "tournament/DataModels/KVTournamentPrize.h"
#include "tournament/DataModels/KVTournamentTicketShopItem.h"
#include "tournament/DataModels/KVTournamentWinnings.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace korvane;
using data::Value;
using tournament::Tournament;

namespace
{

// Messages are written as JSON text so that each value reaches the models with the kind the parser
// gives it: 7, "7" and [7] are three different inputs here.
Value json(const std::string& text)
{
    return data::JsonValueFormatter().parseString(text);
}

class TournamentModelTest : public ::testing::Test
{
protected:
    // The data manager is a singleton, and setUserState() writes pending tournaments into it, so
    // entries left by an earlier test would show up in the next one without this.
    void SetUp() override { data::DataManager::getInstance()->clear(); }

    // Every read below must give its default rather than fail a check.
    test::AssertThrowingScope throwing;
};

} // namespace

TEST_F(TournamentModelTest, membersOfOtherKindsReadByTheValueRulesAndContainersReadAsTheDefault)
{
    // One row is a message, the getter to try on it and the getter's answer as text. Turning every
    // answer into text lets int, bool and string members share one table.
    struct Case
    {
        const char* member;
        std::function<std::string(const Value&)> read;
        std::string expected;
    };
    // Turns a getter on the model into a function from message to text. The model is made anew
    // inside each call, so an expected "0" or "" comes from reading this message and cannot be a
    // value left by the row before.
    auto tournamentRead = [](std::function<std::string(const Tournament&)> read) {
        return [read](const Value& message) {
            Tournament tournament;
            tournament.configure(message);
            return read(tournament);
        };
    };
    auto playerRead = [](std::function<std::string(const tournament::TournamentPlayer&)> read) {
        return [read](const Value& message) {
            tournament::TournamentPlayer player;
            player.configure(message);
            return read(player);
        };
    };
    auto shopRead = [](std::function<std::string(const tournament::TournamentTicketShopItem&)> read) {
        return [read](const Value& message) {
            tournament::TournamentTicketShopItem item;
            item.configure(message);
            return read(item);
        };
    };
    // The five readers below pick one member of each kind: an int and a string of the tournament,
    // an int and a bool of the player, and the shop item's price text.
    auto id = tournamentRead([](const Tournament& t) { return std::to_string(t.getId()); });
    auto name = tournamentRead([](const Tournament& t) { return t.getName(); });
    auto rank = playerRead([](const tournament::TournamentPlayer& p) { return std::to_string(p.getRank()); });
    auto current = playerRead([](const tournament::TournamentPlayer& p) { return p.getIsCurrentUser() ? "yes" : "no"; });
    auto price = shopRead([](const tournament::TournamentTicketShopItem& i) { return i.getResourcePrice(); });

    // Scalars are converted: "42" gives 42, 7.9 is cut to 7, true gives 1 as an int and "true" as
    // a string, and "3rd" gives its leading 3. Lists and maps are never looked into, so [7] and
    // {"v": 7} both give 0. For a bool, the texts "false" and "0" count as no while "yes" counts
    // as yes.
    const std::vector<Case> cases = {
        {R"({"id": 7})", id, "7"},
        {R"({"id": "42"})", id, "42"},
        {R"({"id": 7.9})", id, "7"},
        {R"({"id": true})", id, "1"},
        {R"({"id": [7]})", id, "0"},
        {R"({"id": {"v": 7}})", id, "0"},
        {R"({})", id, "0"},
        {R"({"name": "Cup"})", name, "Cup"},
        {R"({"name": 12})", name, "12"},
        {R"({"name": true})", name, "true"},
        {R"({"name": ["Cup"]})", name, ""},
        {R"({"name": null})", name, ""},
        {R"({"rank": "3rd"})", rank, "3"},
        {R"({"is_current_user": "false"})", current, "no"},
        {R"({"is_current_user": "0"})", current, "no"},
        {R"({"is_current_user": "yes"})", current, "yes"},
        {R"({"is_current_user": 2})", current, "yes"},
        {R"({"is_current_user": {}})", current, "no"},
        {R"({"resource_price": "goldenGlazons:10"})", price, "goldenGlazons:10"},
        {R"({"resource_price": {"goldenGlazons": 10}})", price, ""},
        // A message that is not an object configures nothing but defaults.
        {R"([1, 2])", id, "0"},
    };
    for (const Case& c : cases)
    {
        // The message is the row's only label, so a failure has to print it to show which row went
        // wrong.
        SCOPED_TRACE(c.member);
        EXPECT_EQ(c.read(json(c.member)), c.expected);
    }
}

TEST_F(TournamentModelTest, aLaterConfigureReplacesEveryKnownMemberButListsOnlyByNonEmptyLists)
{
    Tournament tournament;
    // The starting state for the whole table below: two levels, one prize, one achievement, and a
    // name and entry count that the later messages leave out.
    tournament.configure(json(R"({"id":7,"name":"Cup","total_entries":50,
        "tournament_levels":[{"world_number":100001,"level_number":0},{"world_number":100001,"level_number":1}],
        "tournament_prizes":[{"rank_type":"fixed"}],"achievements":[{"id":31}]})"));
    // An assertion that stops the test, because the next line indexes the second level and would
    // read past the end of a shorter list.
    ASSERT_EQ(tournament.getLevels().size(), 2u);
    EXPECT_EQ(tournament.getLevels()[1].getLevelNumber(), 1);

    // The three counts are what the tournament holds after the message, not what the message
    // itself carries.
    struct Case
    {
        const char* name;
        const char* message;
        size_t levels;
        size_t prizes;
        size_t achievements;
    };
    // The rows run on one tournament, so their order matters. The first three must leave 2, 1 and
    // 1 as they were; the last one cuts the levels to 1 and raises the achievements to 2, while
    // the prizes stay at 1 because that message has no prize list. A row added after it starts
    // from 1, 1 and 2.
    const std::vector<Case> cases = {
        {"missing lists keep the old ones", R"({"id":7})", 2, 1, 1},
        {"empty lists keep them too", R"({"id":7,"tournament_levels":[],"tournament_prizes":[],"achievements":[]})", 2, 1, 1},
        {"so do members that are not lists", R"({"id":7,"tournament_levels":{"a":1},"tournament_prizes":3})", 2, 1, 1},
        {"a non-empty list replaces", R"({"id":7,"tournament_levels":[{"level_number":4}],"achievements":[{},{}]})", 1, 1, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        tournament.configure(json(c.message));
        EXPECT_EQ(tournament.getLevels().size(), c.levels);
        EXPECT_EQ(tournament.getPrizes().size(), c.prizes);
        EXPECT_EQ(tournament.getAchievements().size(), c.achievements);
    }
    // A member missing from the last message is copied as null.
    EXPECT_EQ(tournament.getName(), "");
    // The first message gave 50 and the later ones gave no count, so plain members fall back to
    // their defaults where lists would have been kept.
    EXPECT_EQ(tournament.getTotalEntries(), 0);
    // The old first level had number 0. Finding 4 here shows that the new list took the place of
    // the old one and was not appended to it.
    EXPECT_EQ(tournament.getLevels()[0].getLevelNumber(), 4);
}

TEST_F(TournamentModelTest, theUserStateAnswersPerLevelWithDefaultsForLevelsNotPlayed)
{
    Tournament tournament;
    // The entry count matters to this test: it is the rank reported for a player whose own rank is
    // not an int.
    tournament.configure(json(R"({"id":7,"name":"Cup","total_entries":120})"));
    // The position in level_scores is the level's index, so the null in the middle has to keep its
    // place; dropping it would move the third entry to index 1.
    tournament.setUserState(json(R"({"bought_in":true,"total_score":0,"rank":null,"level_scores":[
        {"score":1200,"stars":3,"rank":4,"tickets_required":2,"tier":1},
        null,
        {"score":"900","stars":[3],"rank":"7","tickets_required":0}]})"));

    EXPECT_TRUE(tournament.getIsBoughtIn());
    // The score is handed out as text, and a total of 0 reads as "0", which differs from the empty
    // text of a level that was not played.
    EXPECT_EQ(tournament.getScore(), "0");
    // Not an int: the player is last.
    EXPECT_EQ(tournament.getRank(), 120);

    struct Case
    {
        int index;
        bool completed;
        std::string score;
        int stars;
        int rank;
        int tickets;
        int tier;
    };
    // Index 1 is the null entry, 3 lies past the end and -1 before the start; all three give the
    // same defaults, with 1 ticket rather than 0. At index 2 an explicit 0 tickets is kept and
    // does not become that default, the texts "900" and "7" are converted, the list [3] gives 0
    // stars, and the missing tier gives 0.
    const std::vector<Case> cases = {
        {0, true, "1200", 3, 4, 2, 1},
        {1, false, "", 0, 0, 1, 0},
        {2, true, "900", 0, 7, 0, 0},
        {3, false, "", 0, 0, 1, 0},
        {-1, false, "", 0, 0, 1, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(tournament.getIsLevelCompleted(c.index), c.completed);
        EXPECT_EQ(tournament.getScoreForLevel(c.index), c.score);
        EXPECT_EQ(tournament.getStarsForLevel(c.index), c.stars);
        EXPECT_EQ(tournament.getRankForLevel(c.index), c.rank);
        EXPECT_EQ(tournament.getNumTicketsToStartLevel(c.index), c.tickets);
        EXPECT_EQ(tournament.getTicketTierForLevel(c.index), c.tier);
    }

    // Configuring the tournament again keeps the user state.
    tournament.configure(json(R"({"id":7,"name":"Cup","total_entries":130})"));
    // The stored rank is still null, so the answer follows the new entry count. The last place is
    // therefore not frozen at the 120 that held when the user state was set.
    EXPECT_EQ(tournament.getRank(), 130);
    EXPECT_TRUE(tournament.getIsBoughtIn());
    // A new user state replaces the old one as a whole, unlike the lists of configure(): bought_in
    // is missing and becomes false, and a level_scores that is no list leaves every level asked
    // for below unplayed.
    tournament.setUserState(json(R"({"rank":9,"level_scores":"none"})"));
    EXPECT_EQ(tournament.getRank(), 9);
    EXPECT_FALSE(tournament.getIsBoughtIn());
    EXPECT_FALSE(tournament.getIsLevelCompleted(0));
    EXPECT_EQ(tournament.getNumTicketsToStartLevel(0), 1);
}

TEST_F(TournamentModelTest, aScoredTournamentIsRecordedAsPending)
{
    data::DataManager* store = data::DataManager::getInstance();
    // The pending entry is a map from the tournament's id, written as text, to its name. An entry
    // for another tournament is put there first to show that recording keeps it.
    Value earlier(Value::kMap);
    earlier["5"] = "Old Cup";
    store->setValue(Tournament::kDataKeyPendingTournaments, earlier);

    Tournament tournament;
    tournament.configure(json(R"({"id":7,"name":"Spring Cup"})"));
    tournament.setUserState(json(R"({"total_score":0})"));
    // A total score of 0 counts as not scored, so the stored map must be untouched.
    EXPECT_EQ(store->getValue(Tournament::kDataKeyPendingTournaments), earlier);
    // The score arrives as text here and still counts as above zero.
    tournament.setUserState(json(R"({"total_score":"1"})"));
    Value expected = earlier;
    expected["7"] = "Spring Cup";
    EXPECT_EQ(store->getValue(Tournament::kDataKeyPendingTournaments), expected);

    // A damaged entry is replaced rather than failing.
    store->setValue(Tournament::kDataKeyPendingTournaments, Value("damaged"));
    // The stored value is now a string, which cannot take a key. The result is a fresh map with
    // this tournament alone; the entry for id 5 is gone with the damaged value.
    tournament.setUserState(json(R"({"total_score":40})"));
    EXPECT_EQ(store->getValue(Tournament::kDataKeyPendingTournaments), json(R"({"7":"Spring Cup"})"));
}

TEST_F(TournamentModelTest, aPrizeRankIsFixedOnlyForExactlyFixed)
{
    // The comparison is case-sensitive and wants a string: a list holding "fixed" does not count,
    // and neither does a missing member.
    const std::vector<std::pair<const char*, bool>> cases = {
        {R"({"rank_type":"fixed"})", true},   {R"({"rank_type":"Fixed"})", false},
        {R"({"rank_type":"FIXED"})", false},  {R"({"rank_type":"percent"})", false},
        {R"({})", false},                     {R"({"rank_type":["fixed"]})", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.first);
        tournament::TournamentPrize prize;
        prize.configure(json(c.first));
        EXPECT_EQ(prize.isRankFixed(), c.second);
    }
}

TEST_F(TournamentModelTest, aFriendRowIsReadInOrderAndStopsAtTheFirstMemberOfTheWrongKind)
{
    // The text is compared even where the row is refused, because a refused row still leaves
    // behind the fields read before the stop.
    struct Case
    {
        const char* row;
        bool passed;
        std::string text;  // asString after configuring a fresh friend
    };
    // The fields are read as facebook_uid, highest_level_completed, score, rank, and no kind is
    // converted, unlike the tournament's own members. In the second row the text "4500" stops the
    // reading at the score, so the valid rank 2 after it is never taken. In the third the number
    // 100 stops it at the first field, and all four stay at their defaults.
    const std::vector<Case> cases = {
        {R"({"facebook_uid":"fb-1","highest_level_completed":3,"score":4500,"rank":2})", true,
         "facebook_uid=fb-1, highest_level_completed=3, score=4500, rank=2"},
        {R"({"facebook_uid":"fb-1","highest_level_completed":3,"score":"4500","rank":2})", false,
         "facebook_uid=fb-1, highest_level_completed=3, score=0, rank=0"},
        {R"({"facebook_uid":100,"highest_level_completed":3,"score":4500,"rank":2})", false,
         "facebook_uid=, highest_level_completed=0, score=0, rank=0"},
        {R"({"facebook_uid":"fb-1","highest_level_completed":3,"score":4500})", false,
         "facebook_uid=fb-1, highest_level_completed=3, score=4500, rank=0"},
        {R"([1])", false, "facebook_uid=, highest_level_completed=0, score=0, rank=0"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.row);
        tournament::TournamentFriend entry;
        EXPECT_EQ(entry.configure(json(c.row)), c.passed);
        EXPECT_EQ(entry.asString(), c.text);
    }

    // Fields that are not reached keep their earlier values.
    tournament::TournamentFriend entry;
    ASSERT_TRUE(entry.configure(json(R"({"facebook_uid":"a","highest_level_completed":1,"score":2,"rank":3})")));
    // The list in score stops the reading after two fields. The entry then mixes both rows, "b"
    // and 5 from the new one with 2 and 3 from the old, so a caller that gets false must not take
    // the entry for either row.
    EXPECT_FALSE(entry.configure(json(R"({"facebook_uid":"b","highest_level_completed":5,"score":[9]})")));
    EXPECT_EQ(entry.asString(), "facebook_uid=b, highest_level_completed=5, score=2, rank=3");
}

TEST_F(TournamentModelTest, aStadiumKeepsItsNextTournamentUntilANewOneIsNamedAndCopiesShareIt)
{
    tournament::Stadium stadium;
    // Before any configure() the pointer is empty, so callers have to check it before use.
    EXPECT_FALSE(stadium.getNextTournament());
    // The level requirement comes as the text "2" and is converted. The two empty objects still
    // count as two levels.
    stadium.configure(json(R"({"id":1,"name":"Rookie Arena","required_achievement_level":"2",
        "next_tournament":{"id":9,"name":"Summer Cup","tournament_levels":[{},{}]}})"));
    EXPECT_EQ(stadium.getRequiredAchievementLevel(), 2);
    ASSERT_TRUE(stadium.getNextTournament());
    EXPECT_EQ(stadium.getNextTournament()->getLevels().size(), 2u);

    tournament::Stadium copy = stadium;
    // This compares pointers: copying a stadium copies the handle, not the tournament behind it.
    EXPECT_EQ(copy.getNextTournament(), stadium.getNextTournament());
    std::shared_ptr<Tournament> next = stadium.getNextTournament();
    stadium.configure(json(R"({"id":1,"name":"Rookie Arena II","next_tournament":null})"));
    // A null next_tournament leaves the pointer alone, while the name beside it in the same
    // message is still replaced.
    EXPECT_EQ(stadium.getNextTournament(), next);
    EXPECT_EQ(stadium.getName(), "Rookie Arena II");
    stadium.configure(json(R"({"id":1,"next_tournament":{"id":10}})"));
    EXPECT_EQ(stadium.getNextTournament()->getId(), 10);
    // The stadium got a new tournament object for id 10. Configuring the shared one in place would
    // have changed the copy's tournament to 10 as well.
    EXPECT_EQ(copy.getNextTournament()->getId(), 9);
}
