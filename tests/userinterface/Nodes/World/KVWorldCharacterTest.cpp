// The character's walks: hop by hop along the loaded steps with jump-outs and jump-ins, turning to
// face the way it goes, arriving at once on the step it stands on, starting from the nearest step
// when its last one is gone, and jumping back near the screen first when it is far off.
#include "tests/userinterface/Nodes/World/KVWorldBookTestSupport.h"

namespace korvane::test {
namespace {

using level::LevelId;

class WorldCharacterTest : public WorldFixture
{
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        give(collapse::Resources::s_lives, 5);
        unlockUpTo(LevelId(1, 5));
        std::vector<std::string> first;
        for (int i = 0; i <= 6; ++i)
            first.push_back("level_0_" + std::to_string(i));
        book = showBook(writeBook({{{{0, 0}}, first}, {{{1, 0}}, {"level_1_0"}}, {{{1, 1}}, {}}}));
        ASSERT_NE(book, nullptr);
        host().step();
        character = book->getCharacter();
        ASSERT_NE(character, nullptr);
        journal.clear();
    }
    userinterface::WorldCharacterStep* step(const std::string& name) { return book->getCharacterStep(name); }
    void walkTo(const std::string& name)
    {
        character->moveToButton(0.0f, step(name), book->getLoadedCharacterSteps());
    }
    bool arrived() { return !linesWith("open").empty(); }
    // The hop lines, without the arrival.
    std::vector<std::string> hops() const
    {
        std::vector<std::string> out;
        for (const std::string& line : journal.lines)
            if (line.rfind("in ", 0) == 0 || line.rfind("out ", 0) == 0)
                out.push_back(line);
        return out;
    }

    userinterface::WorldBook* book = nullptr;
    userinterface::WorldCharacter* character = nullptr;
};

TEST_F(WorldCharacterTest, walksHopByHopFromItsStepToTheTargetAndArrivesThere)
{
    character->setAtButton(step("level_0_2"));
    walkTo("level_0_5");
    EXPECT_EQ(character->getDestinationStepName(), "level_0_5");
    ASSERT_TRUE(stepUntil([&] { return arrived(); }));
    const std::vector<std::string> expected{"out level_0_2",      "in level_0_3 sx=1", "out level_0_3",
                                            "in level_0_4 sx=1", "out level_0_4",      "in level_0_5 sx=1"};
    EXPECT_EQ(hops(), expected);
    EXPECT_EQ(character->getLastStepName(), "level_0_5");
    EXPECT_EQ(linesWith("open").size(), 1u);
    EXPECT_EQ(character->getPosition(), character->convertButonToPos(step("level_0_5")));
}

TEST_F(WorldCharacterTest, turnsToFaceLeftOnEveryHopBack)
{
    character->setAtButton(step("level_0_5"));
    walkTo("level_0_2");
    ASSERT_TRUE(stepUntil([&] { return arrived(); }));
    const std::vector<std::string> expected{"out level_0_5",       "in level_0_4 sx=-1", "out level_0_4",
                                            "in level_0_3 sx=-1", "out level_0_3",       "in level_0_2 sx=-1"};
    EXPECT_EQ(hops(), expected);
    EXPECT_FLOAT_EQ(character->getScaleX(), -1.0f);
}

TEST_F(WorldCharacterTest, sentToTheStepItStandsOnItArrivesAtOnceWithoutMoving)
{
    character->setAtButton(step("level_0_3"));
    const stage::Vector2 before = character->getPosition();
    walkTo("level_0_3");
    EXPECT_TRUE(arrived());
    EXPECT_TRUE(hops().empty());
    EXPECT_EQ(character->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(character->getPosition(), before);
}

TEST_F(WorldCharacterTest, withItsLastStepGoneItStartsFromTheNearestStepWithoutAJumpOut)
{
    // As if its step's page had been unloaded: the name is no longer among the steps.
    userinterface::WorldCharacterStep* gone = stage::create<TestLevelStep>();
    gone->setName("level_9_9");
    stage::Handle<userinterface::WorldCharacterStep> keep(gone);
    character->setAtButton(gone);
    character->setPosition(character->convertButonToPos(step("level_0_3")) + stage::Vector2(5.0f, 0.0f));
    walkTo("level_0_5");
    ASSERT_TRUE(stepUntil([&] { return arrived(); }));
    const std::vector<std::string> expected{"in level_0_3 sx=-1", "out level_0_3", "in level_0_4 sx=1",
                                            "out level_0_4",      "in level_0_5 sx=1"};
    EXPECT_EQ(hops(), expected);
}

TEST_F(WorldCharacterTest, farLeftOfTheScreenItFirstLandsOnTheNearestStepBeyondTheEdge)
{
    character->setAtButton(step("level_0_0"));
    book->centerAtPos(-640.0f, false);
    ASSERT_TRUE(character->isOffscreen());
    walkTo("level_1_0");
    // Page 0's steps are at 100..460 in the book, so -540..-180 on screen: the rightmost beyond -50
    // is level_0_6.
    ASSERT_TRUE(stepUntil([&] { return arrived(); }));
    const std::vector<std::string> expected{"out level_0_6", "in level_1_0 sx=1"};
    EXPECT_EQ(hops(), expected);
}

TEST_F(WorldCharacterTest, aTargetAmongNoLoadedStepEndsTheWalkAtOnce)
{
    character->setAtButton(step("level_0_2"));
    userinterface::WorldCharacterStep* elsewhere = stage::create<TestLevelStep>();
    stage::Handle<userinterface::WorldCharacterStep> keep(elsewhere);
    elsewhere->setName("level_4_4");
    character->moveToButton(0.0f, elsewhere, book->getLoadedCharacterSteps());
    EXPECT_EQ(character->getNumberOfRunningActions(), 0u);
    EXPECT_TRUE(hops().empty());
    EXPECT_FALSE(arrived());
}

TEST_F(WorldCharacterTest, aStepUnloadedDuringAWalkIsHeldUntilTheWalkIsDone)
{
    character->setAtButton(step("level_0_4"));
    walkTo("level_1_0");
    host().step();
    // The page of the steps behind goes while the character is still hopping over them.
    book->centerAtPos(-1280.0f, false);
    ASSERT_TRUE(stepUntil([&] { return arrived(); }));
    EXPECT_EQ(character->getLastStepName(), "level_1_0");
}

} // namespace
} // namespace korvane::test
