/*
 * Checks mystery box rewards, card drops for characters, the reading of the character file and the
 * animated character node. Most tests write a small JSON file into a temporary directory that is
 * the one asset root, then let a manager load it by name. Draws are made predictable by handing
 * the reward table or the drop manager a fixed number source. Results are read back from the
 * economy's storage, the data manager or the recorded server requests. These are shared objects,
 * so the fixture clears or rebuilds them around each test.
 */
#include "collapse/KVResources.h"
#include "data/KVDataManager.h"
#include "economy/KVEconomy.h"
#include "game/GZCardDropManager.h"
#include "game/GZCharacterManager.h"
#include "game/GZMysteryBoxManager.h"
#include "game/GZResources.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/stage/FileUtilities.h"
#include "platform/stage/HeadlessHost.h"
#include "tests/support/KVLogCapture.h"
#include "tournament/KVResources.h"
#include "utility/KVAssertHandler.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace korvane::test {
namespace {

namespace fs = std::filesystem;
using economy::ResourceAmount;
using glazons::Resources;

// The box manager with its network seams recorded.
class RecordingBoxManager : public glazons::MysteryBoxManager
{
public:
    // Decides the outcome at the time a box is opened, so a test can change it between two boxes.
    bool online = true;
    std::vector<std::string> serverRequests;

    bool connectedToInternet() const override { return online; }

protected:
    // Keeps the request as id and amount, for example "tournament_tickets:2". The base class is
    // not called, so nothing is sent and the storage is not credited from here.
    void addServerResourceAmount(const ResourceAmount& amount) override
    {
        serverRequests.push_back(amount.getResource().getId() + ":" + std::to_string(amount.getAmount()));
    }
};

class GlazonsMysteryBoxTest : public testing::Test
{
protected:
    void SetUp() override
    {
        data::DataManager::getInstance()->clear();
        economy::Economy::init();
        collapse::Resources::init();
        Resources::init();
        tournament::Resources::init();
        // The process id keeps test programs running side by side out of each other's files; a
        // directory left under the same name is deleted first.
        m_root = fs::path(testing::TempDir()) / ("gz_boxes_" + std::to_string(::getpid()));
        fs::remove_all(m_root);
        fs::create_directories(m_root);
        stage::FileUtilities& files = stage::FileUtilities::getInstance();
        // Saved before reset() and the change below, so that TearDown can put back the roots found
        // here.
        m_savedRoots = files.getAssetRoots();
        files.reset();
        // With a single root, a file that the test did not write cannot be found elsewhere, which
        // the missing file case needs.
        files.setAssetRoots({m_root.string()});
    }
    void TearDown() override
    {
        stage::FileUtilities& files = stage::FileUtilities::getInstance();
        files.reset();
        files.setAssetRoots(m_savedRoots);
        fs::remove_all(m_root);
        // One test makes failed asserts throw. Switching that off here also covers a test that
        // ends early.
        utility::AssertHandler::getInstance()->setAssertThrowsException(false);
        economy::Economy::destroy();
        data::DataManager::getInstance()->clear();
    }

    // The temporary stream is closed at the end of the statement, so a manager can read the file
    // right after the call. An existing file is overwritten.
    void write(const std::string& name, const std::string& text) { std::ofstream(m_root / name) << text; }

    static uint64_t amount(const economy::Resource& resource)
    {
        return economy::Economy::getInstance()->getResourceStorage()->getAmount(resource);
    }
    // Adds the amount through a real transaction. It returns void because ASSERT_TRUE needs that,
    // and a failed assertion leaves this function but not the calling test.
    static void give(const economy::Resource& resource, uint64_t count)
    {
        auto* economy = economy::Economy::getInstance();
        ASSERT_TRUE(economy->getTransactionManager()->perform(economy->getTransactionDatabase()->makeTransaction(
            "give", {}, {ResourceAmount(resource, count)}, economy::TransactionType::Gift)));
    }
    // Maps a share from 0 up to, but not including, 1 onto a 32-bit draw: 0.5 gives 2147483648. A
    // share of 1 would give 4294967296, which no longer fits.
    static uint32_t drawFor(double u) { return static_cast<uint32_t>(u * 4294967296.0); }

    fs::path m_root;
    std::vector<std::string> m_savedRoots;
};

// Rewards take ranges laid end to end from 0, each as wide as its thirdStar. The skipped entry
// takes no room, so 0.25 and 0.5 reach 0.75 and the rest of the scale gives the default.
TEST_F(GlazonsMysteryBoxTest, drawsRewardsByTheirRangesAndTheDefaultBeyondTheSum)
{
    write("boxes.json", R"({"bowlingBalls": [{"amount": 2, "thirdStar": 0.25}],
                            "goldenGlazons": [{"amount": 5, "thirdStar": 0.5}],
                            "unknownThing": [{"amount": 9, "thirdStar": 0.2}]})");
    RecordingBoxManager boxes;
    boxes.init("boxes.json");
    ASSERT_EQ(boxes.getTable().getEntries().size(), 2u); // the unknown id is skipped
    auto& table = boxes.getTable();
    // Members come in the file's key order; find each entry's range from the table itself.
    float sum = 0.0f;
    for (const auto& entry : table.getEntries())
    {
        // Here sum is the lower edge of the entry's range, and that edge belongs to the entry.
        // Both shares are exact in binary, so no rounding moves it.
        EXPECT_EQ(table.pick(sum).getResource().getId(), entry.second.getResource().getId());
        sum += entry.first;
    }
    EXPECT_FLOAT_EQ(sum, 0.75f);
    // 0.75 is the first value past the ranges. The default is 1 golden glazon, which cannot be
    // mistaken for the listed reward of 5.
    EXPECT_EQ(table.pick(0.75f), ResourceAmount(Resources::s_goldenGlazons, 1));
    EXPECT_EQ(table.pick(0.99f), ResourceAmount(Resources::s_goldenGlazons, 1));
}

// A reward file that cannot be used is said in one line naming it and its fault; what can be used of
// it still fills the table, and nothing usable leaves every box the default.
TEST_F(GlazonsMysteryBoxTest, aDamagedRewardFileIsSaidInOneLineNamingItAndItsFault)
{
    struct Case
    {
        const char* file;
        const char* text; // null: no file
        // Entries kept in the table. A reported entry can be among them: a reward without
        // thirdStar stays but is never drawn.
        size_t entries;
        // The expected log line without its newline; null means nothing is logged about the file.
        // In the cut-off case byte 33 is the end of the 33-byte text, where a member name should
        // follow the comma. With several faults the line counts them and describes the first.
        const char* line;
    } cases[] = {
        {"mysteryBoxes.json", nullptr, 0, "mysteryBoxes.json: missing or empty; every mystery box gives one goldenGlazons"},
        {"mysteryBoxesCards.json", "{\"characterCards\": [{\"amount\": 1,", 0,
         "mysteryBoxesCards.json: not JSON: Missing a name for object member. at byte 33; every mystery box gives "
         "one goldenGlazons"},
        {"mysteryBoxes.json", "[1, 2, 3]", 0,
         "mysteryBoxes.json: not an object of rewards by resource; every mystery box gives one goldenGlazons"},
        {"mysteryBoxes.json",
         R"({"goldenGlazons": [{"amount": 5, "thirdStar": 0.5}, 7, {"amount": 0, "thirdStar": 0.1}],
             "unknownThing": 3})",
         1, "mysteryBoxes.json: 2 reward entries cannot be used; the first: \"goldenGlazons\"[1] is not an object"},
        {"mysteryBoxes.json", R"({"bowlingBalls": {"amount": 1}})", 0,
         "mysteryBoxes.json: 1 reward entry cannot be used; the first: \"bowlingBalls\" is not an array of rewards"},
        {"mysteryBoxes.json", R"({"goldenGlazons": [{"amount": 5}]})", 1,
         "mysteryBoxes.json: 1 reward entry cannot be used; the first: \"goldenGlazons\"[0] has no number "
         "\"thirdStar\", so it is never drawn"},
        {"mysteryBoxes.json", R"({"goldenGlazons": [{"amount": 5, "thirdStar": 0.5}]})", 1, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.file) + " " + (c.text != nullptr ? c.text : "(none)"));
        // Rows share a file name, so what the row before wrote has to go. Removing a file that
        // does not exist is no error.
        fs::remove(m_root / c.file);
        if (c.text != nullptr)
            write(c.file, c.text);
        // Capturing starts before init(), which is what writes the line.
        LogCapture log;
        RecordingBoxManager boxes;
        boxes.init(c.file);
        EXPECT_EQ(boxes.getTable().getEntries().size(), c.entries);
        int lines = 0;
        // Counts the lines that begin with the file name, so other log output does not disturb the
        // row.
        for (const LogLine& line : log.lines())
            if (line.text.rfind(c.file, 0) == 0)
            {
                ++lines;
                EXPECT_EQ(line.text, std::string(c.line) + "\n");
            }
        // Saying the fault twice fails the row just as saying nothing does.
        EXPECT_EQ(lines, c.line != nullptr ? 1 : 0);
    }
}

// Opening without a box in the storage must have no effect: no request, the same reward waiting
// and no tickets added.
TEST_F(GlazonsMysteryBoxTest, withoutABoxNothingIsAskedOrChanged)
{
    write("boxes.json", R"({"tournament_tickets": [{"amount": 2, "thirdStar": 1.0}]})");
    RecordingBoxManager boxes;
    // Set before init(), so a draw made while loading uses it too. Draw 0 falls into the single
    // entry, whose share of 1.0 spans the whole scale.
    boxes.getTable().setSource([] { return 0u; });
    boxes.init("boxes.json");
    const ResourceAmount reward = boxes.getReward();
    boxes.openNextMysteryBox();
    EXPECT_TRUE(boxes.serverRequests.empty());
    EXPECT_EQ(boxes.getReward(), reward);
    EXPECT_EQ(amount(tournament::Resources::s_tickets), 0u);
}

// Opens one of two boxes in each state of the connection. Both openings use up a box, but the same
// drawn reward ends as a server request in one and as a golden glazon in the other.
TEST_F(GlazonsMysteryBoxTest, ticketsComeThroughTheServerOnlineAndAsOneGoldenGlazonOffline)
{
    write("boxes.json", R"({"tournament_tickets": [{"amount": 2, "thirdStar": 1.0}]})");
    RecordingBoxManager boxes;
    boxes.getTable().setSource([] { return 0u; });
    boxes.init("boxes.json");
    give(Resources::s_mysteryBoxes, 2);

    boxes.openNextMysteryBox();
    EXPECT_EQ(boxes.serverRequests, (std::vector<std::string>{"tournament_tickets:2"}));
    EXPECT_EQ(amount(Resources::s_mysteryBoxes), 1u);

    boxes.online = false;
    // Read just before the opening, so the check does not rely on a particular starting balance.
    const uint64_t gold = amount(Resources::s_goldenGlazons);
    boxes.openNextMysteryBox();
    // Still the request of the first box, so the offline one asked the server for nothing.
    EXPECT_EQ(boxes.serverRequests.size(), 1u);
    EXPECT_EQ(amount(Resources::s_goldenGlazons), gold + 1);
    EXPECT_EQ(amount(Resources::s_mysteryBoxes), 0u);
}

// Card characters a1..aN (10 cards each), plus one character unlocked otherwise.
std::unique_ptr<glazons::CharacterManager> cardCharacters(const fs::path& root, int count)
{
    // Builds the list as text, with a comma after each card character. The free one comes last and
    // closes the list, so no comma is left over, even for a count of 0. root has to be the asset
    // root, since the manager looks for chars.json by name.
    std::string list = "[";
    for (int i = 1; i <= count; ++i)
        list += R"({"internalName": "a)" + std::to_string(i) +
                R"(", "displayName": "A", "spineDefinition": "a.json", "spineAtlas": "a.atlas", "skin": "s", "order": )" +
                std::to_string(i) + R"(, "unlockType": {"type": "cards", "value": "10"}},)";
    list += R"({"internalName": "free", "displayName": "F", "spineDefinition": "f.json", "spineAtlas": "f.atlas",
               "skin": "s", "order": 0, "unlockType": {"type": "norules", "value": ""}}])";
    // The file is complete and closed here, before the manager is constructed from it.
    std::ofstream(root / "chars.json") << list;
    auto manager = std::make_unique<glazons::CharacterManager>("chars.json");
    manager->initCustomResources();
    return manager;
}

// Holding one of a character's own resource unlocks it. The free character is not in the list, so
// four card characters give four entries.
TEST_F(GlazonsMysteryBoxTest, lockedCardCharactersFillTheHighDropListAndUnlockedOnesLeaveIt)
{
    auto characters = cardCharacters(m_root, 4);
    glazons::CardDropManager drops(characters.get());
    drops.setPickSource([] { return 0L; });
    data::Value high = drops.getHighDropCharacters();
    EXPECT_EQ(high.size(), 4u);

    // Every card character favoured: the weights add up to 0.8 and the rest goes to the last one.
    drops.setDrawSource([] { return drawFor(0.9); });
    // Four favoured characters get 0.2 each, which puts a4 at 0.6 to 0.8. The draw of 0.9 lies
    // past them all and falls to a4 as the last.
    EXPECT_EQ(characters->getCharacterAtIndex(drops.getNextCharacterDrop()).getInternalName(), "a4");
    drops.setDrawSource([] { return drawFor(0.1); });
    // 0.1 lies in the first range, from 0 to 0.2.
    EXPECT_EQ(characters->getCharacterAtIndex(drops.getNextCharacterDrop()).getInternalName(), "a1");

    // An unlocked one leaves the list on the next drop.
    give(*characters->getCharacterAtIndex(characters->getIndexForName("a2")).getCharacterResource(), 1);
    // Called for its effect and not its result: the drop updates the stored list, which is then
    // read straight from the data manager.
    drops.getNextCharacterDrop();
    high = data::DataManager::getInstance()->getValue("highDropCharacters");
    EXPECT_EQ(high.size(), 3u);
    EXPECT_FALSE(high.exists("a2"));
}

// The list holds ten of the twelve characters here, so the two left out keep a share of their own,
// unlike in the test above.
TEST_F(GlazonsMysteryBoxTest, aFullHighDropListLeavesTheOthersTheirShare)
{
    auto characters = cardCharacters(m_root, 12);
    glazons::CardDropManager drops(characters.get());
    drops.setPickSource([] { return 0L; }); // always the first candidate left: a1..a10
    data::Value high = drops.getHighDropCharacters();
    EXPECT_EQ(high.size(), 10u);
    EXPECT_FALSE(high.exists("a11"));
    // 0.8 over ten favoured ones, 0.2 over the two others, in the manager's order a1..a12.
    drops.setDrawSource([] { return drawFor(0.85); });
    // Ten favourites take 0.08 each up to 0.8, and the two others 0.1 each: a11 has 0.8 to 0.9 and
    // a12 has 0.9 to 1.0. So 0.85 gives a11 and 0.95 gives a12.
    EXPECT_EQ(characters->getCharacterAtIndex(drops.getNextCharacterDrop()).getInternalName(), "a11");
    drops.setDrawSource([] { return drawFor(0.95); });
    EXPECT_EQ(characters->getCharacterAtIndex(drops.getNextCharacterDrop()).getInternalName(), "a12");

    // An unlocked favourite leaves the list and a locked one takes its place.
    give(*characters->getCharacterAtIndex(characters->getIndexForName("a3")).getCharacterResource(), 1);
    // Asking for the list is enough to bring it up to date; no drop is needed in between.
    high = drops.getHighDropCharacters();
    EXPECT_EQ(high.size(), 10u);
    EXPECT_FALSE(high.exists("a3"));
    // With a3 gone, a11 is the first locked character outside the list, which is the one a pick of
    // 0 takes.
    EXPECT_TRUE(high.exists("a11"));

    // Without a character manager there is no character to name, so the drop returns -1, which is
    // not a usable index.
    glazons::CardDropManager none(nullptr);
    EXPECT_EQ(none.getNextCharacterDrop(), -1);
}

// Six entries give five characters: enabled set to false drops one, while a missing or null
// enabled keeps it. Positions follow the file and not the order field, so plain with order 3 stays
// ahead of level with order 1.
TEST_F(GlazonsMysteryBoxTest, theCharacterFileIsReadByItsRulesInFileOrder)
{
    write("chars.json", R"([
      {"internalName": "plain", "displayName": "P", "spineDefinition": "p.json", "spineAtlas": "p.atlas",
       "skin": "s", "order": 3, "unlockType": {"type": "norules"}},
      {"enabled": false, "internalName": "off", "unlockType": {"type": "norules"}},
      {"enabled": null, "internalName": "level", "order": 1, "unlockType": {"type": "level", "value": [2, 7]}},
      {"enabled": true, "internalName": "cards", "unlockType": {"type": "cards", "value": "12"}},
      {"internalName": "gold", "unlockType": {"type": "resources", "value": "goldenGlazons:200"}},
      {"internalName": "odd", "unlockType": {"type": "something"}}
    ])");
    glazons::CharacterManager manager("chars.json");
    // Stops the test on a wrong count, because the indexes below would then mean other characters
    // or none.
    ASSERT_EQ(manager.getNumberOfCharacters(), 5);
    std::vector<std::string> names;
    for (const auto& character : manager.getCharacters())
        names.push_back(character.getInternalName());
    EXPECT_EQ(names, (std::vector<std::string>{"plain", "level", "cards", "gold", "odd"}));
    EXPECT_EQ(manager.getCharacterAtIndex(0).getUnlockType(), userinterface::kCharacterUnlockNoRules);
    EXPECT_EQ(manager.getCharacterAtIndex(0).getUIInfo().getSpineDefinitionPath(), "p.json");
    EXPECT_EQ(manager.getCharacterAtIndex(0).getOrder(), 3);
    // The form of value depends on the unlock type: an array of world and level, a number in a
    // string for cards, and id:amount for resources.
    EXPECT_EQ(manager.getCharacterAtIndex(1).getLevelToUnlock(), level::LevelId(2, 7));
    EXPECT_EQ(manager.getCharacterAtIndex(2).getCardsToUnlock(), 12u);
    ASSERT_EQ(manager.getCharacterAtIndex(3).getResourcesToUnlock().size(), 1u);
    EXPECT_EQ(manager.getCharacterAtIndex(3).getResourcesToUnlock().front(), ResourceAmount(Resources::s_goldenGlazons, 200));
    // An unknown unlock type does not drop the character; it is kept and marked as not defined.
    EXPECT_EQ(manager.getCharacterAtIndex(4).getUnlockType(), userinterface::kCharacterUnlockNotDefined);
}

// An accepted price is a single golden glazon item with its amount, such as goldenGlazons:200. The
// rows each break one part of that: a second resource, a missing amount, a different resource.
TEST_F(GlazonsMysteryBoxTest, unlockPricesOtherThanOneGoldenItemFailTheirChecks)
{
    struct Case
    {
        const char* value;
        const char* message;
    };
    const Case cases[] = {
        {"goldenGlazons:200,bowlingBalls:3", "not ready yet to support other resources than golden glazons"},
        {"goldenGlazons", "resource not defined correctly"},
        {"bowlingBalls:3", "only golden glazons are supported"},
    };
    // Makes a failed check throw, so that the test can catch it and read its message. TearDown
    // switches it off again.
    utility::AssertHandler::getInstance()->setAssertThrowsException(true);
    for (const Case& c : cases)
    {
        write("chars.json", std::string(R"([{"internalName": "x", "unlockType": {"type": "resources", "value": ")") +
                                c.value + R"("}}])");
        try
        {
            glazons::CharacterManager manager("chars.json");
            // Reached when the constructor accepted the price without a failed check.
            ADD_FAILURE() << c.value;
        }
        catch (const utility::AssertException& e)
        {
            // Looks for the message as a part of the text, so anything else the exception says
            // around it does not matter.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

// None of the files named in the info is written to the asset root, and the node has to come out
// all the same, with its scale, anchor and animation set.
TEST_F(GlazonsMysteryBoxTest, aCharacterSkippedToTheEndShowsItsLastPoseOnTheFirstFrame)
{
    // Declared before the node, so it is destroyed after it.
    stage::HeadlessHost host;
    userinterface::CharacterInfo info("glazy", userinterface::CharacterUIInfo("g.atlas", "g.json", "blue", "", "", "", "G"));
    stage::Handle<skeleton::SkeletonAnimation> node(
        glazons::createCharacter(&info, "wave", false, true, stage::Rgb{255, 128, 0}));
    ASSERT_TRUE(node);
    EXPECT_EQ(node->getSkeletonScale(), 0.5f);
    // The anchor is the middle of the bottom edge, so a position given to the node is where its
    // bottom centre goes.
    EXPECT_EQ(node->getAnchorPoint().x, 0.5f);
    EXPECT_EQ(node->getAnchorPoint().y, 0.0f);
    skeleton::TrackEntry* entry = node->getCurrent(0);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->getAnimationName(), "wave");
    // Two frames add about 0.033 seconds. A longer animation played from its start could not be
    // over by then, so reaching the duration means the time was moved to the end.
    node->update(1.0f / 60.0f);
    node->update(1.0f / 60.0f);
    EXPECT_GE(entry->getTrackTime(), entry->getDuration());
}

} // namespace
} // namespace korvane::test
