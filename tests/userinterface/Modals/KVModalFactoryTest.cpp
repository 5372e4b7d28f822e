// The base modal factory's products and their placeholder look: every creator gives its dialog,
// which shows and hides through the queue; the builder's grey list; the level-lost reasons; and
// the generic dialogs' texts and buttons.
#include "platform/layout/ObjectFactory.h"
#include "platform/stage/Label.h"
#include "tests/userinterface/KVServicesFixture.h"
#include "userinterface/Modals/Base/KVDummyModalBuilder.h"
#include "userinterface/Modals/Base/KVGenericMessageModal.h"
#include "userinterface/Modals/Base/KVGenericYesNoModal.h"
#include "userinterface/Modals/Base/KVLevelGoalExclaimModal.h"
#include "userinterface/Modals/Base/KVLevelLimitReachedModal.h"
#include "userinterface/Modals/Base/KVLevelLostModal.h"
#include "userinterface/Modals/Base/KVNotEnoughResourcesModal.h"
#include "userinterface/Modals/Base/KVSettingsModal.h"
#include "userinterface/Modals/Base/KVTournamentLobbyModal.h"
#include "userinterface/Modals/Base/KVWorldUnlockedModal.h"

#include <functional>
#include <typeinfo>

namespace korvane::test {
namespace {

using economy::ResourceAmount;
using userinterface::Modal;
using userinterface::ModalFactory;

// Builds dialogs through the modal factory or their own createDummy, reads captions, label texts
// and fields back from the node tree, and drives some of them through the shared queue on the test
// host. A dialog enters the queue by enqueueModal or pushModal, host().advance gives its show or
// hide the time to run, and the journal lines then tell what happened. Dialogs that are merely
// inspected stay out of the queue, and the test ends them with a direct onDispose. Tests that
// queue something start a scene first, so that there is a context to show it in.
class ModalFactoryTest : public ServicesFixture
{
protected:
    // Casts at run time from the modal interface to the node that the same dialog also is. A modal
    // that is no node gives null, so check the result before walking its children.
    static stage::Node* nodeOf(Modal* modal) { return dynamic_cast<stage::Node*>(modal); }
    // The texts of the placeholder's titles and texts, in order.
    static std::vector<std::string> labelsOf(stage::Node* node)
    {
        // Walks depth first: a child's own text comes before the texts found beneath it. The walk
        // starts at the children, so a label passed in as the node itself adds nothing.
        std::vector<std::string> texts;
        for (stage::Node* child : node->getChildren())
        {
            if (auto* label = dynamic_cast<stage::Label*>(child))
                texts.push_back(label->getString());
            for (const std::string& text : labelsOf(child))
                texts.push_back(text);
        }
        return texts;
    }
    static std::vector<std::string> captionsOf(stage::Node* node)
    {
        // Keeps the order of buttonsOf, so an index into these captions is also the index of the
        // button to press. The press field in the closing test relies on that.
        std::vector<std::string> captions;
        for (stage::Button* button : buttonsOf(node))
            captions.push_back(button->getTitleText());
        return captions;
    }
};

TEST_F(ModalFactoryTest, everyCreatorGivesItsDialogWhichShowsAndHidesThroughTheQueue)
{
    // The scene has to run first: the loop expects each dialog to be showing after one enqueue and
    // one advance, which needs an active context.
    runScene();
    struct Case
    {
        const char* name;
        std::function<Modal*()> create;
        // Compared for every row, so 0 is a real expectation of a dialog without buttons and not a
        // way to skip the check.
        int buttons;
    };
    // Three of the creators below capture this price by reference, so it has to be declared before
    // the table and outlive the loop.
    const economy::Price lacking{ResourceAmount(kGold, 5)};
    // NotEnoughResourcesModal stands twice because two creators give a dialog of that context
    // name. The goal announcement is absent, as it hides by itself and has its own test below.
    const Case kCases[] = {
        {"LevelLimitReachedModal", [] { return factory().createLevelLimitReachedModal(nullptr); }, 2},
        {"LevelGoalReachedModal", [] { return factory().createLevelGoalReachedModal(nullptr); }, 5},
        {"LevelLostModal", [] { return factory().createLevelLostModal(nullptr, false); }, 3},
        {"LevelPauseModal", [] { return factory().createLevelPauseModal(nullptr); }, 4},
        {"LevelStartModal", [] { return factory().createLevelStartModal(nullptr); }, 2},
        {"LevelVideoForPowerupsModal", [] { return factory().createLevelVideoForPowerupsModal(nullptr); }, 0},
        {"CannotAffordToPlayModal", [] { return factory().createCannotAffordToPlayModal(); }, 3},
        {"GenericMessageModal", [] { return factory().createGenericMessageModal("T", "X", "B"); }, 1},
        {"GetMoreLivesModal", [] { return factory().createGetMoreLivesModal(); }, 3},
        {"LevelBuyPowerupModal", [] { return factory().createBuyPowerupModal(); }, 2},
        {"LevelChoosePowerupModal", [&] { return factory().createChoosePowerupModal(nullptr, lacking); }, 2},
        {"WorldLockedModal", [] { return factory().createWorldLockedModal(); }, 1},
        {"WorldUnlockedModal", [] { return factory().createWorldUnlockedModal(3); }, 1},
        {"NotEnoughResourcesModal", [&] { return factory().createNotEnoughResourcesModal(lacking); }, 2},
        {"NotEnoughResourcesModal", [&] { return factory().createCantAffordTransactionModal(lacking); }, 2},
        {"MysteryBoxesModal", [] { return factory().createMysteryBoxesModal(); }, 0},
        {"SettingsModal", [] { return factory().createSettingsModal(); }, 0},
        {"TournamentLobbyModal", [] { return factory().createTournamentLobbyModal(); }, 1},
        {"BuyMoreMovesModal", [] { return factory().createBuyMoreMovesModal(nullptr); }, 2},
        {"LastWorldModal", [] { return factory().createLastWorldModal(); }, 1},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        Modal* modal = c.create();
        ASSERT_NE(modal, nullptr);
        EXPECT_EQ(modal->getContextName(), c.name);
        stage::Node* node = nodeOf(modal);
        ASSERT_NE(node, nullptr);
        // Counted before the dialog is queued, so the number is what the creator built.
        EXPECT_EQ(buttonsOf(node).size(), static_cast<size_t>(c.buttons));
        // Cleared for each row so that the count of one hide at the end belongs to this dialog.
        // Without it the second NotEnoughResourcesModal row would count two.
        journal.clear();
        queue().enqueueModal(modal);
        host().advance(1.0);
        EXPECT_EQ(queue().getActiveContextName(), c.name);
        modal->hideModal(false);
        // After this advance the dialog has hidden and been disposed, so neither modal nor node
        // may be used any more; the remaining checks go by the name in the table.
        host().advance(1.0);
        EXPECT_EQ(queue().getActiveContextName(), "");
        EXPECT_EQ(linesWith("hideFinished " + std::string(c.name)).size(), 1u);
    }
}

TEST_F(ModalFactoryTest, theGoalAnnouncementHidesItselfAfterItsDisplayTime)
{
    auto* scene = runScene();
    // Matches the announcement's own mask of 2. A modal of mask 2 does not fit a context of kind 1
    // and would wait there, so the display time would not start.
    scene->bitmask = 2;
    Modal* modal = factory().createLevelGoalExclaimModal(nullptr);
    auto* exclaim = dynamic_cast<userinterface::LevelGoalExclaimModal*>(modal);
    ASSERT_NE(exclaim, nullptr);
    EXPECT_FLOAT_EQ(exclaim->getDisplayTime(), 1.5f);
    EXPECT_EQ(exclaim->getModalBitmask(), 2);
    EXPECT_EQ(labelsOf(exclaim), (std::vector<std::string>{"", "NOT DEFINED"}));
    queue().enqueueModal(modal);
    // 1.4 and then 1.6 in total bracket the display time of 1.5, so the hide has to start between
    // the two checks. That leaves about a tenth of a second of slack on either side.
    host().advance(1.4);
    EXPECT_TRUE(linesWith("hideStarted").empty());
    host().advance(0.2);
    EXPECT_EQ(linesWith("hideStarted LevelGoalExclaimModal").size(), 1u);
}

TEST_F(ModalFactoryTest, theLevelLostDialogCarriesItsReasonAndTheLimitDialogItsText)
{
    struct Case
    {
        bool noReshuffle;
        const char* reason;
    };
    // The flag alone picks the reason: true gives the reshuffle text, false the watermelon text.
    // The three buttons are the same for both.
    for (const Case& c : {Case{true, "NO RESHUFFLE POSSIBLE"}, Case{false, "YOU DIDN'T LAUNCH ALL THE WATERMELONS!"}})
    {
        auto* lost = dynamic_cast<userinterface::LevelLostModal*>(factory().createLevelLostModal(nullptr, c.noReshuffle));
        ASSERT_NE(lost, nullptr);
        EXPECT_EQ(lost->getReason(), c.reason);
        // The line feeds are part of the captions of the first two buttons, so a search for plain
        // "Back" or "Retry" would not match them.
        EXPECT_EQ(captionsOf(lost), (std::vector<std::string>{"Back\n", "Retry\n", "See friends scores"}));
        // The dialog was not queued, so no hide will dispose it and the test has to do so itself.
        lost->onDispose();
    }
    auto* limit = dynamic_cast<userinterface::LevelLimitReachedModal*>(factory().createLevelLimitReachedModal(nullptr));
    ASSERT_NE(limit, nullptr);
    // Nothing was set on the dialog, so the flag and the text read here are what it starts out
    // with.
    EXPECT_FALSE(limit->getFlag());
    EXPECT_EQ(limit->getText(), "TextDescription");
    limit->onDispose();
}

TEST_F(ModalFactoryTest, anEmptyBuilderGivesAGreyListOfItsSizeAndButtonsArePlainWithoutAReader)
{
    // A reader of this name is registered, so the plain button found further down is not the
    // result of an empty registry.
    ASSERT_FALSE(layout::ObjectFactory::getInstance().findReader("ButtonReader") == nullptr);
    userinterface::DummyModalBuilder builder({300, 500});
    // The list is built before anything is added and stays the builder's live list: the later add
    // calls appear in this same object, taking its count from 0 to 3.
    stage::ListView* list = builder.build();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getContentSize(), stage::Size(300, 500));
    EXPECT_EQ(list->getAnchorPoint(), stage::Vector2(0.5f, 0.5f));
    EXPECT_EQ(list->getBackgroundColor(), (stage::Rgb{166, 166, 166}));
    EXPECT_EQ(list->getItemCount(), 0u);

    int clicks = 0;
    // Each call in the chain appends one item, so the title is item 0, the body item 1 and the
    // button item 2. The last argument, 7, becomes the button's tag.
    builder.addTitle("Title").addText("Body").addButton("Go", [&](stage::Node*) { ++clicks; }, 7);
    ASSERT_EQ(list->getItemCount(), 3u);
    auto* button = dynamic_cast<stage::Button*>(list->getItem(2));
    ASSERT_NE(button, nullptr);
    // typeid compares the exact dynamic type. The dynamic_cast above would also accept a class
    // derived from Button, which is what must not turn up here.
    EXPECT_EQ(typeid(*button), typeid(stage::Button)) << "the engine's built-in reader is not one of ours";
    EXPECT_EQ(button->getTag(), 7);
    EXPECT_FLOAT_EQ(button->getTitleFontSize(), 28.0f);
    EXPECT_TRUE(button->isTouchEnabled());
    EXPECT_EQ(button->getLayoutParameter().getGravity(), stage::LinearLayoutParameter::Gravity::CenterHorizontal);
    // The caption "Go" is missing from the list because labelsOf collects Label nodes, and the
    // button's caption is not found as one.
    EXPECT_EQ(labelsOf(list), (std::vector<std::string>{"Title", "Body"}));
    // The list item is a wrapper around the label, so the label is fetched as the item's first
    // child.
    auto* title = dynamic_cast<stage::Label*>(list->getItem(0)->getChildren().at(0));
    ASSERT_NE(title, nullptr);
    EXPECT_FLOAT_EQ(title->getFontSize(), 50.0f);
    // The text wraps at the width given to the builder, 300, and not at a fixed one.
    EXPECT_FLOAT_EQ(title->getMaxWidth(), 300.0f);
}

class GenericModalsTest : public ModalFactoryTest
{
};

TEST_F(GenericModalsTest, theMissingResourcesAreListedInFullOneLineEach)
{
    const economy::Resource lives("collapse_lives");
    struct Case
    {
        economy::Price amounts;
        std::string message;
    };
    // An empty price gives an empty message, without the heading line. The amount 5000000000 does
    // not fit 32 bits: cut down to them it would read 705032704.
    const Case kCases[] = {
        {{}, ""},
        {{ResourceAmount(kGold, 5), ResourceAmount(lives, 2)}, "You need at least:\n5 goldenGlazons\n2 collapse_lives"},
        {{ResourceAmount(kGold, 5000000000ULL)}, "You need at least:\n5000000000 goldenGlazons"},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.message);
        // Made through the dialog's own createDummy and not queued, so no scene is needed and the
        // dialog is disposed at the end of the round.
        auto* dialog = userinterface::NotEnoughResourcesModal::createDummy(c.amounts);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->getText(), c.message);
        // The dialog's fields and its placeholder are checked apart, because they differ: the
        // title field is empty while a label shows a heading, and the button text is "OK" while
        // the button reads "Ok".
        EXPECT_EQ(dialog->getTitle(), "");
        EXPECT_EQ(dialog->getButtonText(), "OK");
        // The message is found as a button caption with a line feed added, not as a label. With
        // the empty price the first caption is therefore just the line feed.
        EXPECT_EQ(captionsOf(dialog), (std::vector<std::string>{c.message + "\n", "Ok"}));
        EXPECT_EQ(labelsOf(dialog), std::vector<std::string>{"Not enough resources!"});
        dialog->onDispose();
    }
}

TEST_F(GenericModalsTest, okRunsTheCallbackBeforeTheHideAndWithoutOneOnlyCloses)
{
    runScene();
    for (bool withCallback : {false, true})
    {
        SCOPED_TRACE(withCallback);
        // Created anew in each round, since the dialog of the round before is gone after its hide.
        auto* message = userinterface::GenericMessageModal::createDummy("Oops!", "Try again", "OK");
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(labelsOf(message), (std::vector<std::string>{"Oops!", "Try again"}));
        std::vector<std::string> order;
        // Asks the dialog at the moment of the call whether it is already hiding. "callback" thus
        // proves that the callback ran before the hide began, while a hide that came first would
        // leave "late". The callback reads the dialog, so it has to run while the dialog still
        // exists.
        if (withCallback)
            message->setOkCallback([&] { order.push_back(message->isHiding() ? "late" : "callback"); });
        queue().pushModal(message);
        host().advance(1.0);
        // Drops the lines of the show, so that what is counted below comes from the tap.
        journal.clear();
        const std::vector<stage::Button*> buttons = buttonsOf(message);
        ASSERT_EQ(buttons.size(), 1u);
        EXPECT_EQ(buttons[0]->getTitleText(), "OK");
        tapButton(buttons[0]);
        host().advance(1.0);
        // Without a callback the list stays empty, yet the two checks after it still expect
        // exactly one hide: closing does not depend on a callback being set.
        EXPECT_EQ(order, withCallback ? std::vector<std::string>{"callback"} : std::vector<std::string>{});
        EXPECT_EQ(linesWith("hideFinished GenericMessageModal").size(), 1u);
        EXPECT_EQ(queue().getActiveContextName(), "");
    }
}

TEST_F(GenericModalsTest, everyButtonOfTheGenericDialogsCloses)
{
    runScene();
    struct Case
    {
        const char* name;
        std::function<Modal*()> create;
        std::vector<std::string> captions;
        // Index into buttonsOf(node), which has the order of the captions beside it.
        int press;
    };
    // The yes-no dialog has a row for each of its two buttons. The settings dialog comes from its
    // createDummy, which builds a Back button, while the factory's settings dialog has no buttons
    // at all. Of the three buttons of CannotAffordToPlayModal the row presses Quit, at index 2.
    const Case kCases[] = {
        {"GenericYesNoModal", [] { return userinterface::GenericYesNoModal::createDummy("Sure?"); }, {"Yes", "No"}, 0},
        {"GenericYesNoModal", [] { return userinterface::GenericYesNoModal::createDummy("Sure?"); }, {"Yes", "No"}, 1},
        {"WorldLockedModal", [] { return factory().createWorldLockedModal(); }, {"Close"}, 0},
        {"WorldUnlockedModal", [] { return factory().createWorldUnlockedModal(2); }, {"Close"}, 0},
        {"LastWorldModal", [] { return factory().createLastWorldModal(); }, {"Close"}, 0},
        {"SettingsModal", [] { return userinterface::SettingsModal::createDummy(); }, {"Back"}, 0},
        {"CannotAffordToPlayModal", [] { return factory().createCannotAffordToPlayModal(); },
         {"Get More Lives Now!", "Ask Friends For Lives!", "Quit"}, 2},
    };
    for (const Case& c : kCases)
    {
        // The pressed index is part of the trace because the two yes-no rows share one name.
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.press));
        Modal* modal = c.create();
        ASSERT_NE(modal, nullptr);
        stage::Node* node = nodeOf(modal);
        EXPECT_EQ(captionsOf(node), c.captions);
        queue().pushModal(modal);
        host().advance(1.0);
        journal.clear();
        // The at call throws on an index beyond the dialog's buttons, so a wrong row fails instead
        // of reading past the end.
        tapButton(buttonsOf(node).at(static_cast<size_t>(c.press)));
        host().advance(1.0);
        EXPECT_EQ(linesWith(std::string("hideFinished ") + c.name).size(), 1u);
    }
}

TEST_F(GenericModalsTest, theWorldUnlockedDialogKeepsItsWorldAndLeavesTheCompletionToItsDerivedDialog)
{
    auto* dialog = dynamic_cast<userinterface::WorldUnlockedModal*>(factory().createWorldUnlockedModal(4));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getWorldNumber(), 4);
    utility::CallbackList owner;
    int completions = 0;
    // The dialog keeps the callback and hands it out again by its getter. The two checks below
    // tell storing it apart from running it.
    dialog->setOnWorldUnlockCompleted(owner.create<void()>([&] { ++completions; }));
    // A null sender is enough to close. The dialog was not queued, so it still exists after the
    // advance and has to be disposed at the end.
    dialog->onCloseClicked(nullptr);
    host().advance(1.0);
    // Closing this base dialog leaves the callback unrun; a derived dialog has to fetch it through
    // the getter and call it.
    EXPECT_EQ(completions, 0);
    dialog->getOnWorldUnlockCompleted()();
    EXPECT_EQ(completions, 1);
    dialog->onDispose();
}

TEST_F(GenericModalsTest, theLobbyBuildsItsListInItsInitialisation)
{
    auto* lobby = dynamic_cast<userinterface::TournamentLobbyModal*>(factory().createTournamentLobbyModal());
    ASSERT_NE(lobby, nullptr);
    // The list is present straight after creation, with no scene and no queue involved, so it
    // cannot depend on the dialog being shown.
    auto* list = dynamic_cast<stage::ListView*>(lobby->getListNode());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getContentSize(), stage::Size(400, 500));
    // The title is the one label: without tournaments no slot adds its text to the list.
    EXPECT_EQ(labelsOf(lobby), std::vector<std::string>{"Tournament Lobby"});
    lobby->onDispose();
}

} // namespace
} // namespace korvane::test
