// The game's message box, waiting spinner and world-locked notice, and the steps every game dialog
// shares: its layout, buttons wired by name, the spinner it shows while waiting, the busy flag.
#include "game/GZButton.h"
#include "game/Nodes/Modals/GZGenericModal.h"
#include "game/Nodes/Modals/GZModalPattern.h"
#include "game/Nodes/Modals/GZWaitingModal.h"
#include "game/Nodes/Modals/GZWorldLockedModal.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/stage/Texture.h"
#include "tests/game/Nodes/Modals/GZGameModalFixture.h"

#include <gtest/gtest.h>

namespace korvane::test {
namespace {

using glazons::GenericModal;
using glazons::WaitingModal;

class GameModalsTest : public GameModalFixture
{
};

// Pairs a title with the name of the button to tap. The two cases cover the shown and the hidden
// header and both ways out of the box, without running the full cross product.
struct MessageCase
{
    const char* title;
    const char* button;
};

// The parameter comes in through WithParamInterface because the fixture is already a gtest Test;
// TestWithParam would bring in a second Test base and make the calls ambiguous.
class GenericMessageTest : public GameModalsTest, public ::testing::WithParamInterface<MessageCase>
{
};

// Either button runs the OK callback once and closes the box; an empty title hides the header.
TEST_P(GenericMessageTest, eitherButtonRunsOkOnceAndCloses)
{
    const MessageCase& c = GetParam();
    GenericModal* box = GenericModal::create(c.title, "We could not reach the server.", "OK");
    ASSERT_NE(box, nullptr);
    // The handle keeps the box alive after it has left the scene, so its parent can still be read
    // at the end.
    stage::Handle<GenericModal> held(box);
    int oks = 0;
    box->setOkCallback([&oks]() { ++oks; });
    queue().pushModal(box);
    settle();

    stage::Node* title = find(box, "titleLabel");
    // The header's visibility is compared for both cases, but its text only when there is a title,
    // since a hidden label may hold anything.
    EXPECT_EQ(title->isVisible(), std::string(c.title) != "");
    if (std::string(c.title) != "")
    {
        EXPECT_EQ(textOf(title), c.title);
    }
    EXPECT_EQ(textOf(find(box, "bodyLabel")), "We could not reach the server.");
    EXPECT_EQ(textOf(find(box, "buttonLabel")), "OK");
    EXPECT_EQ(find(box, "layout")->getPosition(), stage::Vector2(0, 0));
    // The character is the anchor's first child. at(0) throws on an empty anchor, and a child of
    // another type gives null, which the next assertion stops on.
    auto* nerd = dynamic_cast<skeleton::SkeletonAnimation*>(find(box, "spineAnchor")->getChildren().at(0));
    ASSERT_NE(nerd, nullptr);
    // The character must not start in its loop. The two opening animations play first, and the
    // later check finds "loop" on the same track 0.
    EXPECT_NE(nerd->getCurrent(0)->getAnimationName(), "loop");
    settle(2.5); // past "1st_animation" and "2nd_animation"
    EXPECT_EQ(nerd->getCurrent(0)->getAnimationName(), "loop");
    for (const char* sheet : {GenericModal::kButtonsTexture, GenericModal::kModalsTexture})
        EXPECT_NE(stage::TextureCache::getInstance().findTexture(sheet), nullptr) << sheet;

    // The count is checked before the box has settled, so the callback has to run with the tap and
    // not after the closing animation.
    tap(find(box, c.button));
    EXPECT_EQ(oks, 1);
    // The second tap comes while the box is still closing. It must neither run the callback again
    // nor disturb the close.
    tap(find(box, c.button));
    settle();
    EXPECT_EQ(oks, 1);
    EXPECT_EQ(box->getParent(), nullptr);
    EXPECT_TRUE(queue().getShownModals(scene.get()).empty());
}

INSTANTIATE_TEST_SUITE_P(Boxes, GenericMessageTest,
                         ::testing::Values(MessageCase{"Oops!", "submitButton"}, MessageCase{"", "closeButton"}),
                         [](const ::testing::TestParamInfo<MessageCase>& info) {
                             // gtest needs unique suffixes made of letters, digits and
                             // underscores. The button names qualify, and a failure then reads as
                             // ".../closeButton" rather than ".../1".
                             return std::string(info.param.button);
                         });

TEST_F(GameModalsTest, aHideAskedBeforeTheBoxEnteredIsDoneWhenItEnters)
{
    GenericModal* box = GenericModal::create("Oops!", "text", "OK");
    ASSERT_NE(box, nullptr);
    stage::Handle<GenericModal> held(box);
    // The box has no scene yet, so the hide cannot be carried out here. It has to be remembered
    // until the push brings the box in, or the box would stay on screen.
    box->hideModal(false);
    queue().pushModal(box);
    settle(2.0);
    EXPECT_EQ(box->getParent(), nullptr);
    EXPECT_TRUE(queue().getShownModals(scene.get()).empty());
}

TEST_F(GameModalsTest, twoWaitsLeaveOneSpinnerAndTheOwnersHideAfterTheBackKeyDoesNothing)
{
    {
        glazons::WaitingModalHolder waiting;
        ASSERT_TRUE(waiting.show());
        WaitingModal* first = waiting.get();
        // A second show replaces the spinner instead of stacking another one. The old pointer is
        // only compared afterwards, never followed, because its spinner may be gone.
        ASSERT_TRUE(waiting.show());
        settle();
        EXPECT_EQ(countOf<WaitingModal>(scene.get()), 1u);
        EXPECT_NE(waiting.get(), first);
        // The animation is expected as the spinner's last child.
        auto* spinner = dynamic_cast<skeleton::SkeletonAnimation*>(waiting.get()->getChildren().back());
        ASSERT_NE(spinner, nullptr);
        EXPECT_EQ(spinner->getCurrent(0)->getAnimationName(), "LoopFast");

        // The back key closes the spinner without telling its holder. The holder still counts as
        // waiting and still has the hidden spinner, so an owner can safely call hide later.
        host.backKey();
        settle();
        EXPECT_EQ(countOf<WaitingModal>(scene.get()), 0u);
        EXPECT_TRUE(waiting.isWaiting());
        EXPECT_TRUE(waiting.get()->isHidden());
        // The first hide clears the holder although its spinner has already gone; the second finds
        // nothing to do. The holder's destructor then runs in that empty state too.
        waiting.hide();
        waiting.hide();
        EXPECT_FALSE(waiting.isWaiting());
        settle();
    }
    // Draining the pool carries out the releases put off so far, so the queue is examined after
    // the spinners were let go.
    stage::ReleasePool::instance().drain();
    EXPECT_TRUE(queue().getShownModals(scene.get()).empty());
}

TEST_F(GameModalsTest, aSpinnerHidesOnceHoweverOftenItIsAskedAndWithItsOwner)
{
    WaitingModal* spinner = nullptr;
    {
        glazons::WaitingModalHolder waiting;
        ASSERT_TRUE(waiting.show());
        spinner = waiting.get();
        settle();
        // The lines written while the spinner appeared are dropped, so the journal holds the hide
        // alone.
        journal.lines.clear();
        spinner->hide();
        spinner->hide();
        settle();
        // Comparing the whole text proves that two calls to hide gave one start and one finish, in
        // that order.
        EXPECT_EQ(journal.text(), "Map hideStarted WaitingModal|Map hideFinished WaitingModal");
        EXPECT_EQ(countOf<WaitingModal>(scene.get()), 0u);
    }
    glazons::WaitingModalHolder owner;
    ASSERT_TRUE(owner.show());
    settle();
    journal.lines.clear();
    {
        // The inner holder is never told to hide. Leaving its scope must do that, and the outer
        // holder's spinner has to survive it: two shown, one left.
        glazons::WaitingModalHolder gone;
        ASSERT_TRUE(gone.show());
        settle();
    }
    settle();
    EXPECT_EQ(countOf<WaitingModal>(scene.get()), 1u) << "an owner that goes takes its own spinner only";
    owner.hide();
    settle();
    EXPECT_EQ(countOf<WaitingModal>(scene.get()), 0u);
}

TEST_F(GameModalsTest, theWorldLockedNoticeClosesWithItsButtonOrTheBackKey)
{
    // Each way of closing gets a fresh notice, since a closed one cannot show that the other way
    // works.
    for (bool byButton : {true, false})
    {
        glazons::WorldLockedModal* notice = glazons::WorldLockedModal::create();
        ASSERT_NE(notice, nullptr);
        stage::Handle<glazons::WorldLockedModal> held(notice);
        EXPECT_EQ(notice->getContextName(), "WorldLockedModal");
        queue().pushModal(notice);
        settle();
        std::vector<std::string> texts;
        std::vector<stage::Button*> buttons;
        // Labels and buttons are gathered by type from the whole tree. The lambda is a
        // std::function captured by reference because it calls itself for the children.
        std::function<void(stage::Node*)> walk = [&](stage::Node* node) {
            if (auto* label = dynamic_cast<stage::LabelProtocol*>(node))
                texts.push_back(label->getString());
            if (auto* button = dynamic_cast<stage::Button*>(node))
                buttons.push_back(button);
            for (stage::Node* child : node->getChildren())
                walk(child);
        };
        walk(notice);
        EXPECT_NE(std::find(texts.begin(), texts.end(), "World Locked"), texts.end());
        // Exactly one button is required, so the front one must be the button that closes the
        // notice.
        ASSERT_EQ(buttons.size(), 1u);
        if (byButton)
            tap(buttons.front());
        else
            host.backKey();
        settle();
        EXPECT_EQ(notice->getParent(), nullptr) << (byButton ? "button" : "back key");
    }
}

TEST_F(GameModalsTest, aGuardedButtonActsOnceWhateverTheTaps)
{
    stage::Handle<stage::Node> root(stage::Node::create());
    auto* button = glazons::Button::create();
    button->setName("buyButton");
    button->setContentSize({100, 60});
    button->setPosition(320, 568);
    root->addChild(button);
    scene->addChild(root.get());

    glazons::BusyFlag busy;
    int actions = 0;
    // wireButton returns the button it found under the name, which lets a caller check the wiring.
    // An unknown name gives null, even with a null callback.
    ASSERT_EQ(glazons::wireButton(root.get(), "buyButton",
                                  [&](stage::Node*) {
                                      // begin() succeeds only while the flag is free. Nothing
                                      // clears it inside the action, so later clicks are refused
                                      // until the test calls clear().
                                      if (busy.begin())
                                          ++actions;
                                  }),
              button);
    EXPECT_EQ(glazons::wireButton(root.get(), "noSuchButton", nullptr), nullptr);

    // This first tap takes the flag and brings the count to 1. The 0.6 second steps below outlast
    // the button's own press delay, so from then on the flag alone decides.
    tap(button);
    tap(button); // within the press delay: no click at all
    host.advance(0.6);
    tap(button); // a click, but the flag holds
    EXPECT_EQ(actions, 1);
    busy.clear();
    host.advance(0.6);
    tap(button);
    EXPECT_EQ(actions, 2);
}

TEST_F(GameModalsTest, panelsSpanTheVisibleWidthInXOnly)
{
    stage::Handle<stage::Node> root(stage::Node::create());
    stage::Node* layout = stage::Node::create();
    layout->setName("layout");
    layout->setPosition(40, 40);
    stage::Node* panel = stage::Node::create();
    panel->setName("topPanel");
    panel->setContentSize({320, 100});
    layout->addChild(panel);
    root->addChild(layout);
    // A name with no node behind it must be passed over without harm to the other panels.
    glazons::scaleBackgrounds(root.get(), {"topPanel", "missingPanel"});
    // The factor is the visible width over the panel's own width: a visible width of 640 would
    // give 640 / 320 = 2. The height keeps its scale of 1.
    EXPECT_FLOAT_EQ(panel->getScaleX(), stage::Director::getInstance().getVisibleSize().width / 320.0f);
    EXPECT_FLOAT_EQ(panel->getScaleY(), 1.0f);
}

} // namespace
} // namespace korvane::test
