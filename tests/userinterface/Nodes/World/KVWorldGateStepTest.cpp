// World gates: what a click does for each world status (the world-locked, last-world and
// world-unlocked dialogs, opening the world, walking to a playable gate), and the second click that
// the world-unlocked dialog's completion makes.
#include "tests/userinterface/Nodes/World/KVWorldBookTestSupport.h"
#include "userinterface/Modals/Base/KVWorldUnlockedModal.h"

namespace korvane::test {
namespace {

using level::LevelId;
using level::WorldStatus;

class WorldGateStepTest : public WorldFixture
{
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        // A single page holds every step, so no gate is ever unloaded during a test. World 1 is
        // live and world 5 is not, which gives the two gates different rules.
        book = showBook(writeBook({{{{0, 0}}, {"level_0_0", "gate_1", "level_1_0", "gate_5"}}}));
        ASSERT_NE(book, nullptr);
        host().step();
        // This also puts the character on level_0_0, the place from which the tests expect it to
        // walk or not to move. The journal is cleared afterwards, so the lines from entering and
        // placing are not counted.
        book->centerAtButton(LevelId(0, 0), false, userinterface::kCharacterMovementPlace);
        journal.clear();
    }
    // Null when the name is not loaded or belongs to a level step.
    userinterface::WorldGateStep* gate(const std::string& name)
    {
        return dynamic_cast<userinterface::WorldGateStep*>(book->getCharacterStep(name));
    }
    std::vector<std::string> shownDialogs()
    {
        std::vector<std::string> names;
        for (userinterface::Modal* modal : queue().getShownModals(scene))
            names.push_back(modal->getContextName());
        return names;
    }

    userinterface::WorldBook* book = nullptr;
};

TEST_F(WorldGateStepTest, aLockedWorldShowsTheWorldLockedDialogAndTheCharacterStays)
{
    levels()->setWorldStatus(1, WorldStatus::Locked);
    gate("gate_1")->onStepClicked(nullptr);
    // Two seconds give a walk time to show itself; without them the missing "in" lines would prove
    // nothing.
    host().advance(2.0);
    EXPECT_EQ(shownDialogs(), std::vector<std::string>{"WorldLockedModal"});
    EXPECT_EQ(book->getCharacter()->getLastStepName(), "level_0_0");
    EXPECT_TRUE(linesWith("in ").empty());
}

TEST_F(WorldGateStepTest, anUnlockedWorldTheGameCanOpenBecomesPlayableWithItsFirstLevelAndTheGateRedrawsOpenedOnce)
{
    levels()->setWorldStatus(1, WorldStatus::Unlocked);
    TestGateStep::makePlayable = true;
    gate("gate_1")->onStepClicked(nullptr);
    EXPECT_TRUE(levels()->getWorldStatus(1) == WorldStatus::Playable);
    EXPECT_TRUE(levels()->isLevelUnlocked(LevelId(1, 0)));
    // One redraw in all and one with "opened" means that the click redrew the gate once, as just
    // opened.
    EXPECT_EQ(linesWith("gate gate_1").size(), 1u);
    EXPECT_EQ(linesWith("gate gate_1 30 opened").size(), 1u);
    // A later status change redraws the gate with the plain key. The search for "gate gate_1 30"
    // then finds both lines, while "opened" is still found once.
    book->onWorldStatusChanged();
    EXPECT_EQ(linesWith("gate gate_1 30").size(), 2u);
    EXPECT_EQ(linesWith("opened").size(), 1u);
    EXPECT_TRUE(shownDialogs().empty());
}

TEST_F(WorldGateStepTest, theWorldUnlockedDialogsCompletionClicksTheGateAgainUnderTheWorldsNewRules)
{
    levels()->setWorldStatus(1, WorldStatus::Unlocked);
    gate("gate_1")->onStepClicked(nullptr);
    ASSERT_EQ(shownDialogs(), std::vector<std::string>{"WorldUnlockedModal"});
    auto* dialog = dynamic_cast<userinterface::WorldUnlockedModal*>(queue().getShownModals(scene)[0]);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getWorldNumber(), 1);
    EXPECT_TRUE(levels()->getWorldStatus(1) == WorldStatus::Unlocked);

    // The first click found the switch off and showed the dialog, leaving the world Unlocked. With
    // the switch on, running the completion repeats the click, which now opens the world instead
    // of showing a second dialog.
    TestGateStep::makePlayable = true;
    utility::CallbackFunction<void()> completed = dialog->getOnWorldUnlockCompleted();
    completed();
    EXPECT_TRUE(levels()->getWorldStatus(1) == WorldStatus::Playable);
    EXPECT_EQ(linesWith("opened").size(), 1u);
}

TEST_F(WorldGateStepTest, anUnlockedWorldBeyondTheLastLiveWorldShowsTheLastWorldDialog)
{
    // The last live world is 4, so even an unlocked world 5 leads to this dialog.
    levels()->setWorldStatus(5, WorldStatus::Unlocked);
    gate("gate_5")->onStepClicked(nullptr);
    EXPECT_EQ(shownDialogs(), std::vector<std::string>{"LastWorldModal"});
}

TEST_F(WorldGateStepTest, aPlayableWorldsGateIsWalkedToLikeAnyStep)
{
    levels()->setWorldStatus(1, WorldStatus::Playable);
    gate("gate_1")->onStepClicked(nullptr);
    // The clicked name is set at once, but the last step changes only when the character lands, so
    // the test has to run frames before checking it.
    EXPECT_EQ(book->getClickedStepName(), "gate_1");
    ASSERT_TRUE(stepUntil([&] { return book->getCharacter()->getLastStepName() == "gate_1"; }));
    EXPECT_EQ(linesWith("in gate_1").size(), 1u);
    EXPECT_TRUE(shownDialogs().empty());
}

TEST_F(WorldGateStepTest, aGateWhoseNameDoesNotReadActsAsLocked)
{
    // This gate is in no book or scene, so onEnter never runs and the test has to refresh it by
    // hand. "one" is not a number: the world becomes -1 and the gate is drawn with key 10, that of
    // a locked world.
    auto* odd = stage::create<TestGateStep>();
    stage::Handle<TestGateStep> keep(odd);
    odd->setName("gate_one");
    odd->refreshLayout();
    EXPECT_EQ(odd->getWorldNumber(), -1);
    EXPECT_EQ(linesWith("gate gate_one 10").size(), 1u);
    odd->onStepClicked(nullptr);
    EXPECT_EQ(shownDialogs(), std::vector<std::string>{"WorldLockedModal"});
}

} // namespace
} // namespace korvane::test
