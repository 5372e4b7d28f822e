/*
 * Checks how characters are unlocked, sorted and selected, and how a probability table turns
 * random draws into items. Character state is kept as resource amounts in the economy: a test
 * registers characters with a manager, lets it create their resources, grants amounts through
 * transactions and reads the effect back. The selection is saved by name in the data manager.
 * Resources must be initialised before anything is granted, and both singletons are emptied around
 * each character test.
 */
#include "data/KVDataManager.h"
#include "economy/KVEconomy.h"
#include "economy/ResourceStorage/KVSimpleResourceStorage.h"
#include "userinterface/Character/KVCharactersManager.h"
#include "userinterface/Character/KVProbabilityTable.h"
#include "platform/system/Random.h"
#include "utility/KVEventDispatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvane::test {
namespace {

using economy::ResourceAmount;
using userinterface::CharacterInfo;
using userinterface::CharactersManager;
using userinterface::CharacterUIInfo;

const economy::Resource kGold("goldenGlazons");

// Gives each test an economy with nothing but a gold wallet; character and card resources are
// added by the manager's initCustomResources.
class CharactersManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        data::DataManager::getInstance()->clear();
        economy::Economy::init();
        auto wallet = std::make_shared<economy::SimpleResourceStorage>();
        wallet->addType(kGold);
        economy::Economy::getInstance()->getResourceStorage()->addStorage(wallet);
    }
    void TearDown() override
    {
        // The economy goes first, so anything it might still store is wiped by the clear that
        // follows.
        economy::Economy::destroy();
        data::DataManager::getInstance()->clear();
    }

    // Sets no unlock rule; each test adds its own before handing the character to a manager, which
    // holds a copy.
    static CharacterInfo character(const std::string& name, int order)
    {
        CharacterInfo info(name, CharacterUIInfo("a.atlas", "a.json", "skin", "", "", "", "The " + name));
        info.setOrder(order);
        return info;
    }

    // Grants through a transaction with no cost and one reward, the same route the economy uses
    // for real gifts. A failed ASSERT leaves only this helper, not the calling test.
    static void give(const economy::Resource& resource, uint64_t amount)
    {
        auto* economy = economy::Economy::getInstance();
        auto transaction = economy->getTransactionDatabase()->makeTransaction("give", {}, {ResourceAmount(resource, amount)},
                                                                             economy::TransactionType::Gift);
        ASSERT_TRUE(economy->getTransactionManager()->perform(transaction));
    }

    static uint64_t amount(const economy::Resource& resource)
    {
        return economy::Economy::getInstance()->getResourceStorage()->getAmount(resource);
    }
};

TEST_F(CharactersManagerTest, aCardCharacterCollectsCardsThenUnlocksAndIsShownOnce)
{
    CharactersManager manager;
    CharacterInfo cards = character("sprinkles", 1);
    cards.setUnlockWithCards(10);
    manager.addCharacter(cards);
    manager.initCustomResources();
    const CharacterInfo& sprinkles = manager.getCharacterAtIndex(0);
    EXPECT_EQ(sprinkles.getCharacterResourceName(), "character_sprinkles");
    EXPECT_EQ(sprinkles.getCardResource()->getId(), "character_card_sprinkles");

    // Of 10 cards 7 are given, so 3 remain; the copy's 3 below complete the set.
    give(*sprinkles.getCardResource(), 7);
    EXPECT_EQ(sprinkles.getRemainingCards(), 3);
    CharacterInfo copy = sprinkles; // copies share the resources
    copy.giveCards({}, 3);
    EXPECT_EQ(sprinkles.getCurrentCards(), 10u);
    // A full set of cards does not unlock by itself; the unlock is a separate step.
    EXPECT_FALSE(sprinkles.isUsable());

    int completions = 0;
    // Trades the 10 cards for one unit of the character resource and runs the completion before
    // returning, so the count can be checked at once.
    copy.unlockWithCards([&] { ++completions; });
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(amount(*sprinkles.getCharacterResource()), 1u);
    EXPECT_EQ(sprinkles.getCurrentCards(), 0u);
    EXPECT_TRUE(sprinkles.isUsable());
    // The amount encodes progress: 1 means usable but not yet shown, and characterShown raises it
    // to 2. A further call leaves it at 2, so showing twice does no harm.
    EXPECT_FALSE(sprinkles.isUnlocked());
    copy.unlockWithCards([&] { ++completions; }); // already usable: nothing
    EXPECT_EQ(completions, 1);

    copy.characterShown();
    EXPECT_EQ(amount(*sprinkles.getCharacterResource()), 2u);
    copy.characterShown();
    EXPECT_EQ(amount(*sprinkles.getCharacterResource()), 2u);
}

TEST_F(CharactersManagerTest, anUnaffordableUnlockNeverCallsTheCompletion)
{
    CharacterInfo royal = character("royal", 1);
    // Set before the manager copies the character. The test goes on with this local object, which
    // works because copies share their resources.
    royal.setUnlockWithResources({ResourceAmount(kGold, 200)});
    CharactersManager manager;
    manager.addCharacter(royal);
    manager.initCustomResources();
    int completions = 0;
    give(kGold, 150);
    royal.unlocksWithResources([&] { ++completions; });
    // With 150 of 200 the attempt takes nothing and drops its completion instead of keeping it for
    // later: after the second attempt the count is 1, not 2. Exactly 200 is enough and leaves 0.
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(royal.isUsable());
    EXPECT_EQ(amount(kGold), 150u);
    give(kGold, 50);
    royal.unlocksWithResources([&] { ++completions; });
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(royal.isUsable());
    EXPECT_EQ(amount(kGold), 0u);
}

TEST_F(CharactersManagerTest, usableCharactersSortFirstAndTheSelectionIsRestoredSafely)
{
    CharactersManager manager;
    // Added in the order two, one, three, so neither insertion order nor the order value alone
    // gives the expected result.
    CharacterInfo two = character("two", 2), one = character("one", 1), three = character("three", 3);
    for (CharacterInfo* info : {&two, &one, &three})
    {
        info->setUnlockWithNoRules();
        manager.addCharacter(*info);
    }
    manager.initCustomResources();
    give(*two.getCharacterResource(), 1);
    give(*three.getCharacterResource(), 1);

    // Nothing saved and one usable: it is selected and saved.
    manager.sortCharacters();
    std::vector<std::string> order;
    for (const CharacterInfo& info : manager.getCharacters())
        order.push_back(info.getInternalName());
    // The usable ones come first by their order values 2 and 3; "one" has the lowest value but is
    // locked and goes last.
    EXPECT_EQ(order, (std::vector<std::string>{"two", "three", "one"}));
    EXPECT_EQ(manager.getCurrentIndex(), 0);
    EXPECT_EQ(data::DataManager::getInstance()->getString("kCharacter", ""), "two");

    // A locked character is refused: nothing saved, the selection stays.
    manager.setCurrentCharacter(2);
    // Index 2 is "one" after sorting, which was never granted; index 1 below is the usable
    // "three".
    EXPECT_EQ(manager.getCurrentIndex(), 0);
    EXPECT_EQ(data::DataManager::getInstance()->getString("kCharacter", ""), "two");
    manager.setCurrentCharacter(1);
    EXPECT_EQ(manager.getCurrentCharacter().getInternalName(), "three");

    // A saved name of a character that no longer exists leaves no selection, and reads stay safe.
    data::DataManager::getInstance()->setString("kCharacter", "removed");
    manager.recoverSelectedCharacter();
    // An unknown saved name gives -1 and does not fall back to the first usable character. Reads
    // at -1 or past the end return a character with an empty name.
    EXPECT_EQ(manager.getCurrentIndex(), -1);
    EXPECT_EQ(manager.getCurrentCharacter().getInternalName(), "");
    EXPECT_EQ(manager.getCharacterAtIndex(99).getInternalName(), "");
    manager.setCurrentCharacter(-1);
    EXPECT_EQ(manager.getCurrentIndex(), -1);
}

TEST_F(CharactersManagerTest, withNoUsableCharacterTheFirstIsCurrentWithoutBeingSaved)
{
    CharactersManager manager;
    CharacterInfo a = character("a", 1), b = character("b", 2);
    a.setUnlockWithLevel(level::LevelId(1, 5));
    b.setUnlockWithLevel(level::LevelId(2, 0));
    manager.addCharacter(a);
    manager.addCharacter(b);
    manager.initCustomResources();
    manager.recoverSelectedCharacter();
    // Index 0 is only a fallback for display, so saving it would record a choice of a locked
    // character.
    EXPECT_EQ(manager.getCurrentIndex(), 0);
    EXPECT_FALSE(data::DataManager::getInstance()->hasValue("kCharacter"));
    EXPECT_EQ(manager.getCharacterIndexForLevel(level::LevelId(2, 0)), 1);
    EXPECT_EQ(manager.getIndexForResourceName("character_b"), 1);
    give(*b.getCharacterResource(), 1);
    EXPECT_EQ(manager.getCharacterIndexForLevel(level::LevelId(2, 0)), -1); // usable ones are skipped
}

// A mystery box's or a card drop's table draws from the program's seeded randomness: the same seed
// draws the same items again, as a replayed session needs.
TEST(ProbabilityTableTest, aSeededProgramDrawsTheSameItemsAgain)
{
    // Builds a new table on each call, so equal results can only come from the shared generator.
    // Eight entries of 0.125 add up to exactly 1, which leaves the default -1 practically no
    // share.
    auto draws = []() {
        userinterface::ProbabilityTable<int> table(-1);
        for (int item = 0; item < 8; ++item)
            table.addEntry(0.125f, item);
        std::vector<int> drawn;
        for (int i = 0; i < 16; ++i)
            drawn.push_back(table.getNext());
        return drawn;
    };
    platform::random::seedAll(12);
    const std::vector<int> first = draws();
    const std::vector<int> second = draws();
    // Seeding again rewinds the generator to where the first run began; without it the draws would
    // continue after the second.
    platform::random::seedAll(12);
    EXPECT_EQ(draws(), first);
    EXPECT_NE(second, first) << "a second table of one run draws on from the program's generator";
}

TEST(ProbabilityTableTest, eachEntryOwnsItsRangeAndTheRestGoesToTheDefault)
{
    userinterface::ProbabilityTable<std::string> table("default");
    table.addEntry(0.25f, "first");
    table.addEntry(0.5f, "second");
    struct Case
    {
        uint32_t draw;
        const char* item;
    };
    // A draw is scaled by 2 to the power of 32, so 1073741824 is 0.25. Lower bounds belong to
    // their entry: "first" covers 0 up to 0.25, "second" 0.25 up to 0.75. The values below a bound
    // end in 00 because 0x3FFFFFFF would round up to 0.25 in single precision.
    const Case cases[] = {
        {0u, "first"},
        {0x3FFFFF00u, "first"},   // just under 0.25 (in single precision)
        {1073741824u, "second"},  // 0.25
        {0xBFFFFF00u, "second"},  // just under 0.75
        {3221225472u, "default"}, // 0.75
        {4294967295u, "default"}, // rounds to 1 in single precision
    };
    for (const Case& c : cases)
    {
        // Replaces the random source, so the table sees exactly the draw of the case.
        table.setSource([&c] { return c.draw; });
        EXPECT_EQ(table.getNext(), c.item) << c.draw;
    }
}

} // namespace
} // namespace korvane::test
