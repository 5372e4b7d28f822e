// The level start dialog and its booster slots on the headless stage: the slot rules against the
// framework's booster informer, choosing and getting boosters through the pushed sub-dialogs, and
// the start with the held boosters in slot order.
#include "collapse/KVResources.h"
#include "tests/userinterface/KVServicesFixture.h"
#include "userinterface/Modals/Base/KVLevelBuyPowerupModal.h"
#include "userinterface/Modals/Base/KVLevelChoosePowerupModal.h"
#include "userinterface/Modals/Base/KVLevelStartModal.h"
#include "userinterface/Modals/Base/KVLevelStartSlotController.h"
#include "utility/KVCallbackFunction.h"

#include <string>
#include <vector>

namespace korvane::test {
namespace {

using collapse::Resources;
using economy::Resource;
using userinterface::LevelStartModal;
using userinterface::LevelStartSlotController;
using userinterface::SlotStatus;

// What the level was asked; kept by the test, since the dialog is gone once it hid.
struct LevelCalls
{
    // Points to the shared booster objects of Resources, so the tests compare addresses and
    // nothing here is owned.
    std::vector<const Resource*> startedWith;
    // Held back until the test calls it, which lets one test refuse a start, look at the dialog,
    // and then accept the next.
    utility::CallbackFunction<void(bool)> answer;
    int starts = 0;
    int worldReturns = 0;
};

// Stands in for the level controller.
class StartingLevelStartModal : public LevelStartModal
{
public:
    // The base receives no level controller, so the two overrides below take over the calls that
    // would need one.
    explicit StartingLevelStartModal(LevelCalls* calls) : LevelStartModal(nullptr), calls_(calls) {}

protected:
    // Copies the boosters and keeps the callback without answering, so the dialog stays undecided
    // after the tap until the test replies.
    void startLevel(const std::vector<const Resource*>& boosters, utility::CallbackFunction<void(bool)> started) override
    {
        ++calls_->starts;
        calls_->startedWith = boosters;
        calls_->answer = std::move(started);
    }
    void goToWorld() override { ++calls_->worldReturns; }

private:
    // Not owned; the record must outlive the dialog, which writes to it when a button is tapped.
    LevelCalls* calls_;
};

class LevelStartModalTest : public ServicesFixture
{
protected:
    void SetUp() override
    {
        ServicesFixture::SetUp();
        scene = runScene();
    }
    // Returns its argument in its own type, so a test can create, show and keep a derived dialog
    // in one expression.
    template <class T = LevelStartModal>
    T* showStartModal(T* modal)
    {
        EXPECT_NE(modal, nullptr);
        queue().enqueueModal(modal);
        host().advance(1.0);
        return modal;
    }
    // The index must name an existing slot, 0 to 2. For 3 getController gives null, and there
    // would be nothing to refer to.
    LevelStartSlotController& slot(LevelStartModal* modal, int index)
    {
        LevelStartSlotController* controller = modal->getSlots().getController(index);
        EXPECT_NE(controller, nullptr);
        return *controller;
    }
    // Listed by slot index, so the result compares directly with the expected list of a case.
    std::vector<SlotStatus> statuses(LevelStartModal* modal)
    {
        std::vector<SlotStatus> all;
        for (int index = 0; index < LevelStartModal::kSlotCount; ++index)
            all.push_back(slot(modal, index).getStatus());
        return all;
    }
    stage::Button* buttonCaptioned(stage::Node* root, const std::string& caption)
    {
        for (stage::Button* button : buttonsOf(root))
            if (button->getTitleText() == caption)
                return button;
        ADD_FAILURE() << "no button " << caption;
        return nullptr;
    }
    // The top dialog of the queue, as its class.
    template <class T>
    T* topModal()
    {
        // The queue lists dialogs from bottom to top, so the last one is on top. The result is
        // null when nothing is shown and also when the top dialog is of another class, which lets
        // a test check that a sub-dialog has closed.
        const std::vector<userinterface::Modal*> shown = queue().getShownModals(scene);
        return shown.empty() ? nullptr : dynamic_cast<T*>(shown.back());
    }

    RecordingScene* scene = nullptr;
};

// Each case fills the storage, puts boosters into a fresh dialog and compares the three slot
// states.
TEST_F(LevelStartModalTest, theSlotsFollowTheAllowedBoostersAndTheInformersOpenSlots)
{
    struct Case
    {
        const char* name;
        uint64_t linear, colorBomb, secondSlot;
        // Booster put into slots 0, 1 and 2 (null for none).
        const Resource* held[3];
        std::vector<SlotStatus> expected;
    };
    using S = SlotStatus;
    const Resource* linear = &Resources::s_linearStartupBooster;
    const Resource* bomb = &Resources::s_colorBombStartupBooster;
    // A slot without a booster is open for choosing while some booster is left over. With one
    // linear booster placed in slot 0, 1 - 1 = 0 remain and slots 1 and 2 become not available;
    // with one of each and the bomb in slot 2, 2 - 1 = 1 remains and all three are available. Slot
    // 1 is locked without its resource, even when a booster was put into it.
    const Case kCases[] = {
        {"no booster held: nothing to choose", 0, 0, 1, {nullptr, nullptr, nullptr},
         {S::kSlotStatusNotAvailable, S::kSlotStatusNotAvailable, S::kSlotStatusNotAvailable}},
        {"one allowed and used: the other open slots have none left", 1, 0, 1, {linear, nullptr, nullptr},
         {S::kSlotStatusAvailable, S::kSlotStatusNotAvailable, S::kSlotStatusNotAvailable}},
        {"two allowed, one used", 1, 1, 1, {nullptr, nullptr, bomb},
         {S::kSlotStatusAvailable, S::kSlotStatusAvailable, S::kSlotStatusAvailable}},
        {"the second slot is closed without its resource", 2, 0, 0, {nullptr, nullptr, nullptr},
         {S::kSlotStatusAvailable, S::kSlotStatusLocked, S::kSlotStatusAvailable}},
        {"a closed slot is locked whatever it holds", 2, 0, 0, {nullptr, linear, nullptr},
         {S::kSlotStatusAvailable, S::kSlotStatusLocked, S::kSlotStatusAvailable}},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        // The storage lasts through the loop, so exactly what is held is taken out first;
        // otherwise amounts would add up from case to case.
        for (const Resource* resource : {linear, bomb, &Resources::s_startupBoosterSecondSlot})
            storage->substract(economy::ResourceAmount(*resource, held(*resource)));
        give(*linear, c.linear);
        give(*bomb, c.colorBomb);
        give(Resources::s_startupBoosterSecondSlot, c.secondSlot);

        LevelStartModal* modal = showStartModal(LevelStartModal::create(nullptr));
        for (int index = 0; index < 3; ++index)
            if (c.held[index] != nullptr)
                slot(modal, index).onPowerupSelected(c.held[index]);
        // Read after the last selection, because filling one slot changes what is left for the
        // others.
        EXPECT_EQ(statuses(modal), c.expected);
        modal->hideModal(false);
        host().advance(1.0);
    }
}

TEST_F(LevelStartModalTest, theDialogLaysItsPlaceholderOnEnteringOnlyOnce)
{
    LevelStartModal* modal = LevelStartModal::create(nullptr);
    ASSERT_NE(modal, nullptr);
    // Creation alone adds no buttons; the placeholder comes with onEnter, when the dialog is
    // shown.
    EXPECT_TRUE(buttonsOf(modal).empty());
    EXPECT_EQ(modal->getSlots().getController(3), nullptr);
    showStartModal(modal);
    EXPECT_EQ(buttonsOf(modal).size(), 2u);
    // Entering again (as when the queue moves it to another screen) lays nothing more.
    modal->onExit();
    modal->onEnter();
    EXPECT_EQ(buttonsOf(modal).size(), 2u);
}

TEST_F(LevelStartModalTest, choosingTheHeldBoosterThroughTheChooseDialogEmptiesTheSlot)
{
    // Two linear boosters are needed: one goes into the slot, and the second shows that the
    // offered amount drops to one and not to zero.
    give(Resources::s_linearStartupBooster, 2);
    give(Resources::s_colorBombStartupBooster, 1);
    LevelStartModal* modal = showStartModal(LevelStartModal::create(nullptr));
    LevelStartSlotController& first = slot(modal, 0);

    first.onAvailableButtonClicked(nullptr);
    host().advance(1.0);
    auto* choose = topModal<userinterface::LevelChoosePowerupModal>();
    ASSERT_NE(choose, nullptr);
    EXPECT_EQ(choose->getSelected(), nullptr);
    ASSERT_EQ(choose->getAmounts().size(), 3u);
    EXPECT_EQ(choose->getAmounts()[0].getAmount(), 2u);
    // The placeholder's select button picks the linear booster, the first in the list, both times.
    // That is why the second tap hits the booster already in the slot.
    tapButton(buttonCaptioned(choose, "Select powerup"));
    host().advance(1.0);
    ASSERT_EQ(first.getStartupBoosterSelected(), &Resources::s_linearStartupBooster);

    // The held booster is offered one less, and choosing it again takes it out of the slot.
    first.onAvailableButtonClicked(nullptr);
    host().advance(1.0);
    choose = topModal<userinterface::LevelChoosePowerupModal>();
    ASSERT_NE(choose, nullptr);
    EXPECT_EQ(choose->getSelected(), &Resources::s_linearStartupBooster);
    EXPECT_EQ(choose->getAmounts()[0].getAmount(), 1u);
    // The bomb keeps its amount of 1: just the booster held in the slot is deducted, here 2 - 1 =
    // 1 for the linear one.
    EXPECT_EQ(choose->getAmounts()[2].getAmount(), 1u);
    tapButton(buttonCaptioned(choose, "Select powerup"));
    host().advance(1.0);
    EXPECT_EQ(first.getStartupBoosterSelected(), nullptr);
    // The slot is empty again but stays available, since three boosters are left to choose from.
    EXPECT_EQ(first.getStatus(), userinterface::kSlotStatusAvailable);

    // Closing chooses nothing.
    first.onAvailableButtonClicked(nullptr);
    host().advance(1.0);
    choose = topModal<userinterface::LevelChoosePowerupModal>();
    ASSERT_NE(choose, nullptr);
    tapButton(buttonCaptioned(choose, "Close"));
    host().advance(1.0);
    EXPECT_EQ(first.getStartupBoosterSelected(), nullptr);
    // With the start dialog back on top, closing removed the sub-dialog and left its parent shown.
    EXPECT_EQ(topModal<LevelStartModal>(), modal);
}

TEST_F(LevelStartModalTest, aBoosterGotThroughTheBuyDialogGoesIntoTheSlot)
{
    LevelStartModal* modal = showStartModal(LevelStartModal::create(nullptr));
    LevelStartSlotController& last = slot(modal, 2);
    // No booster was given, so there is nothing to choose and the slot offers the way to the buy
    // dialog instead.
    EXPECT_EQ(last.getStatus(), userinterface::kSlotStatusNotAvailable);

    last.onNotAvailableButtonClicked(nullptr);
    host().advance(1.0);
    auto* buy = topModal<userinterface::LevelBuyPowerupModal>();
    ASSERT_NE(buy, nullptr);
    EXPECT_EQ(buy->getBoosters(),
              (std::vector<const Resource*>{&Resources::s_linearStartupBooster,
                                            &Resources::s_secretAgentStartupBooster,
                                            &Resources::s_colorBombStartupBooster}));
    // As in the choose dialog, the placeholder button settles on the first booster of the list,
    // the linear one.
    tapButton(buttonCaptioned(buy, "Buy powerup"));
    host().advance(1.0);
    EXPECT_EQ(last.getStartupBoosterSelected(), &Resources::s_linearStartupBooster);
    EXPECT_EQ(last.getStatus(), userinterface::kSlotStatusAvailable);
    EXPECT_EQ(topModal<LevelStartModal>(), modal);
}

TEST_F(LevelStartModalTest, anAnswerAfterTheStartDialogIsGoneIsDropped)
{
    give(Resources::s_linearStartupBooster, 1);
    LevelStartModal* modal = showStartModal(LevelStartModal::create(nullptr));
    slot(modal, 0).onAvailableButtonClicked(nullptr);
    host().advance(1.0);
    auto* choose = topModal<userinterface::LevelChoosePowerupModal>();
    ASSERT_NE(choose, nullptr);
    // The start dialog and its slots go first; the sub-dialog answers afterwards.
    journal.clear();
    modal->hideModal(false);
    host().advance(1.0);
    ASSERT_EQ(linesWith("hideFinished LevelStartModal").size(), 1u);
    // The sub-dialog outlives the dialog that opened it, so its pointer may still be used here,
    // while the start dialog's may not.
    ASSERT_EQ(topModal<userinterface::LevelChoosePowerupModal>(), choose);
    // The answer is meant for a slot that no longer exists. It has to be dropped without touching
    // that slot, and the sub-dialog must still hide normally.
    tapButton(buttonCaptioned(choose, "Select powerup"));
    host().advance(1.0);
    EXPECT_EQ(linesWith("hideFinished LevelChoosePowerupModal").size(), 1u);
}

TEST_F(LevelStartModalTest, beginPassesTheHeldBoostersInSlotOrderAndHidesOnlyOnceStarted)
{
    give(Resources::s_linearStartupBooster, 1);
    give(Resources::s_colorBombStartupBooster, 1);
    LevelCalls calls;
    auto* modal = showStartModal(stage::create<StartingLevelStartModal>(&calls));
    ASSERT_NE(modal, nullptr);
    // Slot 2 is filled before slot 0, so the expected order, linear then bomb, can come only from
    // the slots and not from the order of choosing. The empty slot 1 adds no null entry: three
    // slots give two boosters.
    slot(modal, 2).onPowerupSelected(&Resources::s_colorBombStartupBooster);
    slot(modal, 0).onPowerupSelected(&Resources::s_linearStartupBooster);

    journal.clear();
    tapButton(buttonCaptioned(modal, "Begin"));
    // Fatal on failure, because without a start there is no callback to answer below.
    ASSERT_EQ(calls.starts, 1);
    EXPECT_EQ(calls.startedWith, (std::vector<const Resource*>{&Resources::s_linearStartupBooster,
                                                                &Resources::s_colorBombStartupBooster}));
    calls.answer(false);
    host().advance(1.0);
    EXPECT_TRUE(linesWith("hideStarted").empty()) << "a refused start keeps the dialog";

    // A second tap must reach the level again, so a refusal may not leave the button or the dialog
    // stuck in a started state.
    tapButton(buttonCaptioned(modal, "Begin"));
    ASSERT_EQ(calls.starts, 2);
    calls.answer(true);
    host().advance(1.0);
    EXPECT_EQ(linesWith("hideFinished LevelStartModal").size(), 1u);
    EXPECT_EQ(calls.worldReturns, 0);
}

TEST_F(LevelStartModalTest, backAndTheBackKeyHideAndGoBackToTheWorld)
{
    for (bool key : {false, true})
    {
        SCOPED_TRACE(key ? "back key" : "back button");
        // A new record per pass keeps the counts at one each. The dialog has finished hiding
        // before the pass ends, so it does not write to a record that is gone.
        LevelCalls calls;
        auto* modal = showStartModal(stage::create<StartingLevelStartModal>(&calls));
        ASSERT_NE(modal, nullptr);
        journal.clear();
        // The key pass calls the dialog's handler directly, without going through the host, so
        // both passes differ in nothing but how the request arrives.
        if (key)
            modal->onDeviceBackClicked();
        else
            tapButton(buttonCaptioned(modal, "Back"));
        host().advance(1.0);
        EXPECT_EQ(calls.worldReturns, 1);
        EXPECT_EQ(calls.starts, 0);
        EXPECT_EQ(linesWith("hideFinished LevelStartModal").size(), 1u);
    }
}

} // namespace
} // namespace korvane::test
