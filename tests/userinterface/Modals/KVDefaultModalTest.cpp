// Default dialogs on the headless stage: where they rest, how long their slides and fades take, the
// back key, a hide asked before the show, a screen change during a hide and a size change.
#include "platform/stage/ColorLayer.h"
#include "platform/stage/Director.h"
#include "platform/stage/Input.h"
#include "tests/userinterface/KVRecordingScenes.h"

#include <algorithm>

namespace korvane::test {
namespace {

using userinterface::DefaultModal;

// Follows default dialogs through show, rest and hide by stepping the headless host and reading
// the journal that the scene and the dialogs write into. Tests put a dialog in the modal queue,
// move the clock to just before or just after a step should end, and then compare positions,
// reports and the number of disposals. The recurring rule is that a dialog is disposed and freed
// once, however its hide is interrupted. Dialogs read after their disposal are kept alive by a
// handle.
class DefaultModalTest : public FreshUserInterface
{
protected:
    RecordingScene* runScene(const std::string& name = "S")
    {
        RecordingScene* scene = RecordingScene::create(name, journal);
        // No frame is run here, unlike in ServicesFixture, so a test can look at what happens
        // before the first one.
        stage::Director::getInstance().runWithScene(scene);
        return scene;
    }
    std::size_t count(const std::string& line) const
    {
        // Compares whole lines, where linesWith looks for a part of the line. An exact count of 1
        // catches both a missing report and a repeated one.
        return static_cast<std::size_t>(std::count(journal.lines.begin(), journal.lines.end(), line));
    }
    static int backgroundLayers(stage::Node* node)
    {
        int layers = 0;
        // Looks at direct children only, which is where a dialog keeps its background.
        for (stage::Node* child : node->getChildren())
            if (dynamic_cast<stage::ColorLayer*>(child) != nullptr)
                ++layers;
        return layers;
    }
    static constexpr double kFrame = stage::HeadlessHost::kFrameSeconds;
};

TEST_F(DefaultModalTest, aDialogStartsOffscreenAndRestsWhereItsPlacementSays)
{
    struct Case
    {
        userinterface::DefaultModalPlacement placement;
        stage::Vector2 off;
        stage::Vector2 on;
    };
    // The screen is 640 by 1136, so its centre is (320, 568). The two named placements start one
    // screen height below the origin, at y = -1136. The value 7 starts at the centre and rests
    // there, so it has no slide.
    const Case kCases[] = {
        {userinterface::kDefaultModalPlacementCenter, {320, -1136}, {320, 568}},
        {userinterface::kDefaultModalPlacementBottom, {320, -1136}, {320, 0}},
        {7, {320, 568}, {320, 568}},
    };
    RecordingScene* scene = runScene();
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.placement);
        auto* modal = RecordingDefaultModal::create("M", journal, true, true, c.placement);
        ASSERT_NE(modal, nullptr);
        stage::Handle<RecordingDefaultModal> keep(modal);  // read after its disposal
        queue().enqueueModal(modal);
        // With nothing else showing, the queue attaches the dialog during the call, before a frame
        // has run.
        EXPECT_EQ(modal->getParent(), scene->getModalRoot());
        EXPECT_EQ(modal->getPosition(), c.off);
        host().advance(0.5);
        EXPECT_EQ(modal->getPosition(), c.on);
        // The background covers the screen while the dialog rests.
        ASSERT_NE(modal->getBackgroundLayer(), nullptr);
        // The background is a child of the dialog, so the negated position cancels the dialog's
        // own. For the bottom placement, (-320, 0) under (320, 0) puts it back at the screen's
        // origin.
        EXPECT_EQ(modal->getBackgroundLayer()->getPosition(), -c.on);
        EXPECT_EQ(modal->getBackgroundLayer()->getContentSize(), stage::Size(640, 1136));
        modal->hideModal(false);
        host().advance(1.0);
        EXPECT_EQ(modal->getParent(), nullptr);
    }
    // One for each case. The handle is gone at the end of each round, so a dialog still held
    // elsewhere would be missing from the count.
    EXPECT_EQ(count("M freed"), 3u);
}

TEST_F(DefaultModalTest, withoutAnimationTheShowIsReportedOnTheFirstFrameInTwoSteps)
{
    runScene();
    auto* modal = RecordingDefaultModal::create("M", journal, false, false);
    queue().enqueueModal(modal);
    EXPECT_TRUE(linesWith("showStarted").empty()) << "not during showModal itself";
    host().step();
    // Started and finished arrive in the same frame but as two reports in this order, so a
    // listener sees the same sequence as for an animated dialog.
    EXPECT_EQ(linesWith(" show"), (std::vector<std::string>{"S showStarted M", "S showFinished M"}));
    EXPECT_TRUE(modal->isEnabled());
}

TEST_F(DefaultModalTest, theSlidesAndFadesTakeTheirTimesAndTheBackKeyHidesOnce)
{
    runScene();
    auto* modal = RecordingDefaultModal::create("M", journal);
    queue().enqueueModal(modal);
    // Stops two frames short of the end. The three frames run below then land one frame past it,
    // which pins the duration without relying on exact rounding.
    host().advance(DefaultModal::kShowDuration - 2 * kFrame);
    EXPECT_TRUE(linesWith("showFinished").empty());
    EXPECT_FALSE(modal->isEnabled()) << "never enabled while it moves";
    host().advance(3 * kFrame);
    EXPECT_EQ(linesWith("showFinished").size(), 1u);
    EXPECT_TRUE(modal->isEnabled());
    // The background's fade is given its full time on top of the slide before its opacity is read.
    host().advance(DefaultModal::kBackgroundFadeDuration);
    EXPECT_EQ(modal->getBackgroundLayer()->getOpacity(), DefaultModal::kDefaultBackgroundOpacity);

    host().backKey();
    host().step();
    EXPECT_EQ(linesWith("hideStarted").size(), 1u);
    EXPECT_FALSE(modal->isEnabled());
    host().advance(0.2);
    host().backKey();  // during the hide: nothing more
    // The hide lasts as long as the fade and the slide added together. The 0.2 seconds already
    // spent are taken off, and with the single step above the clock now stands one frame before
    // the end.
    host().advance(DefaultModal::kBackgroundFadeDuration + DefaultModal::kHideDuration - 0.2 - 2 * kFrame);
    EXPECT_TRUE(linesWith("hideFinished").empty());
    host().advance(3 * kFrame);
    EXPECT_EQ(linesWith("hideStarted").size(), 1u);
    EXPECT_EQ(linesWith("hideFinished").size(), 1u);
    EXPECT_EQ(count("M dispose"), 1u);
    EXPECT_EQ(count("M freed"), 1u);
}

TEST_F(DefaultModalTest, aDialogHiddenBeforeItWasShownEndsDetachedAndReportedOnce)
{
    RecordingScene* scene = runScene();
    auto* first = RecordingDefaultModal::create("First", journal);
    auto* second = RecordingDefaultModal::create("Second", journal);
    queue().enqueueModal(first);
    queue().enqueueModal(second);
    // Second is still waiting behind First, so this hide cannot run yet and is kept as pending.
    // The repeated request below must not add another.
    second->hideModal(false);
    EXPECT_TRUE(second->isHidePending());
    second->hideModal(false);
    host().advance(0.6);
    first->hideModal(false);
    // Long enough for First to leave and for Second to be shown and hidden in turn.
    host().advance(3.0);
    // The early hide does not cancel the show: Second still goes through one complete show and
    // hide, so listeners get matching reports.
    EXPECT_EQ(count("S showStarted Second"), 1u);
    EXPECT_EQ(count("S hideStarted Second"), 1u);
    EXPECT_EQ(count("S hideFinished Second"), 1u);
    EXPECT_EQ(count("Second dispose"), 1u);
    EXPECT_EQ(count("Second freed"), 1u);
    EXPECT_TRUE(queue().getShownModals(scene).empty());
    EXPECT_EQ(scene->getModalRoot()->getChildrenCount(), 0u);
    EXPECT_FALSE(scene->isAnyModalVisible());
}

TEST_F(DefaultModalTest, aScreenChangeDuringAHideSettlesTheDialogOnceAndReportsNothingLater)
{
    runScene("A");
    auto* modal = RecordingDefaultModal::create("M", journal);
    queue().enqueueModal(modal);
    host().advance(0.6);
    modal->hideModal(false);
    // Leaves the hide under way, so the old scene goes while its dialog is still moving.
    host().advance(0.2);
    // The cast gives the null a type, which selects the form of goToNewScene that takes a loading
    // scene.
    userinterface::Scene::goToNewScene(RecordingScene::create("B", journal), static_cast<userinterface::LoadingScene*>(nullptr));
    host().advance(2.0);
    EXPECT_EQ(count("M dispose"), 1u);
    EXPECT_EQ(count("M freed"), 1u);
    // The interrupted hide is settled without its closing report, so neither scene hears of it.
    EXPECT_TRUE(linesWith("hideFinished").empty());
    EXPECT_EQ(queue().getActiveContextName(), "");
}

TEST_F(DefaultModalTest, aDialogPushedDuringAScreenChangeIsFreedAndNeverShown)
{
    runScene("A");
    userinterface::Scene::goToNewScene(RecordingScene::create("B", journal), static_cast<userinterface::LoadingScene*>(nullptr));
    host().step();
    ASSERT_EQ(queue().getActiveContext(), nullptr) << "the cross-fade is still running";
    queue().pushModal(RecordingDefaultModal::create("Late", journal));
    // With no active context the queue disposes the dialog within the push. The memory goes later,
    // when the release pool drains, so the freed line is checked after more frames.
    EXPECT_EQ(count("Late dispose"), 1u);
    host().advance(2.0);
    EXPECT_EQ(count("Late freed"), 1u) << "nothing holds it once the frame's release pool drained";
    ASSERT_NE(queue().getActiveContext(), nullptr);
    // The new scene is active by now and must not have inherited the late dialog, either shown or
    // waiting.
    EXPECT_TRUE(queue().getShownModals(queue().getActiveContext()).empty());
    EXPECT_TRUE(queue().getPendingModals().empty());
    EXPECT_TRUE(linesWith("showStarted").empty());
}

TEST_F(DefaultModalTest, aContextRemovedDuringAHideStopsItSoTheNextContextHearsNothingOfIt)
{
    RecordingScene* scene = runScene();
    RecordingContext other("other", journal);
    auto* modal = RecordingDefaultModal::create("M", journal);
    stage::Handle<RecordingDefaultModal> keep(modal);  // read after its disposal
    queue().enqueueModal(modal);
    host().advance(0.6);
    modal->hideModal(false);
    host().advance(0.2);
    queue().removeContext(scene);
    // A new context takes over while the hide would still have been running, so a report sent late
    // would go to it.
    queue().activateContext(&other);
    EXPECT_EQ(modal->getParent(), nullptr) << "the queue's immediate hide detaches at once";
    host().advance(2.0);
    EXPECT_EQ(other.hideEnds, 0);
    EXPECT_EQ(count("M dispose"), 1u);
    // This handle was the last reference, so letting it go frees the dialog at once.
    keep.reset();
    EXPECT_EQ(count("M freed"), 1u);
    // The context is a local of this test and must leave the queue before it goes out of scope.
    queue().removeContext(&other);
}

TEST_F(DefaultModalTest, aSizeChangeRecentresTheDialogAndStretchesItsBackground)
{
    runScene();
    auto* modal = RecordingDefaultModal::create("M", journal);
    queue().enqueueModal(modal);
    host().advance(0.6);
    host().changeScreenSize(800, 1136);
    // The host only changes the size; the queue has to be told so that it passes the change on to
    // its dialogs.
    queue().onApplicationSizeChanged();
    // Half of the new size: 800 / 2 = 400 and 1136 / 2 = 568. The background's offset is the same
    // point negated.
    EXPECT_EQ(modal->getPosition(), stage::Vector2(400, 568));
    EXPECT_EQ(modal->getBackgroundLayer()->getContentSize(), stage::Size(800, 1136));
    EXPECT_EQ(modal->getBackgroundLayer()->getPosition(), stage::Vector2(-400, -568));
}

TEST_F(DefaultModalTest, aDialogShownAgainInPlaceKeepsOneBackgroundLayer)
{
    RecordingScene* scene = runScene();
    auto* modal = RecordingDefaultModal::create("M", journal);
    queue().enqueueModal(modal);
    host().advance(0.6);
    // Activating the context that is already active shows its dialog a second time without a hide
    // in between.
    queue().activateContext(scene);
    host().advance(0.6);
    EXPECT_EQ(count("S showStarted M"), 2u);
    // A second layer over the first would darken the screen twice.
    EXPECT_EQ(backgroundLayers(modal), 1);
    EXPECT_TRUE(modal->isEnabled());
}

TEST_F(DefaultModalTest, aDialogThatIsNotReusedShowsAgainAfterItsHide)
{
    runScene();
    auto* modal = RecordingDefaultModal::create("M", journal);
    // Set before the hide, since the answer of wantReuse decides what becomes of the dialog once
    // the hide ends.
    modal->reuse = false;
    queue().enqueueModal(modal);
    host().advance(0.6);
    modal->hideModal(false);
    host().advance(1.0);
    EXPECT_EQ(count("S hideFinished M"), 1u);
    // The second show comes from the queue itself; the test does not enqueue the dialog again.
    EXPECT_EQ(count("S showStarted M"), 2u);
    EXPECT_NE(modal->getParent(), nullptr) << "shown again, not detached by the end of its hide";
    // Lets the second slide finish, as a dialog is not enabled while it moves.
    host().advance(0.6);
    EXPECT_TRUE(modal->isEnabled());
}

} // namespace
} // namespace korvane::test
