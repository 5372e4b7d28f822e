/*
 * Plays skeletons from fixture files on a simulated clock and checks what their listeners hear,
 * frame by frame. The fixture's listeners write each start and completion as a line of text with
 * the frame number, so a test can compare a whole run with a list of expected lines. One frame is
 * a sixtieth of a second, so a 0.5 s animation completes in frame 30. Other tests cover reading of
 * files, bones and slots, and changes that a listener makes to the skeleton calling it. The last
 * two write their own files to follow how parsed data is kept, shared and renewed.
 */
#include "platform/files/FileLookup.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/skeleton/SkeletonData.h"
#include "platform/stage/Director.h"
#include "platform/stage/HeadlessHost.h"
#include "platform/stage/Scene.h"
#include "tests/support/KVLogCapture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <cmath>
#include <limits>
#include <functional>
#include <string>
#include <vector>

using skeleton::SkeletonAnimation;
using skeleton::TrackEntry;

namespace {

// Both paths are relative to the search root that SetUp sets.
const char* const kCharacter = "spine/character.json";
const char* const kAtlas = "Glazons/world/common/character/spine/character.atlas";

// A running scene on the headless host, the fixtures as the only resource root, and a log of
// what the skeleton's listeners heard, each line prefixed with the frame (from 1) it came in.
class SkeletonAnimationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        savedRoots_ = platform::files::searchRoots();
        // Replaces the roots as a whole, so a file missing from the fixtures can't be picked up
        // from the application's assets.
        platform::files::setSearchRoots({std::string(KV_TEST_SOURCE_DIR) + "/tests/fixtures/platform/skeleton"});
        scene_ = stage::Scene::create();
        stage::Director::getInstance().runWithScene(scene_);
    }
    void TearDown() override { platform::files::setSearchRoots(savedRoots_); }

    // A skeleton of the character fixture on stage, its listeners writing to the event log.
    SkeletonAnimation* onStage(const char* file = kCharacter, float scale = 0.5f)
    {
        SkeletonAnimation* node = SkeletonAnimation::create(file, kAtlas, scale);
        listen(node);
        scene_->addChild(node);
        return node;
    }
    // Setting a listener replaces the one before it, so a test may call this again to go back to
    // logging. The -1 tells note that a start has no loop count.
    void listen(SkeletonAnimation* node)
    {
        node->setStartListener([this, node](int track) { note(node, "start", track, -1); });
        node->setCompleteListener([this, node](int track, int loops) { note(node, "complete", track, loops); });
    }
    // Adds one line made of frame, event, track, animation and, for completions, the loop count:
    // "30 complete 0 idle_01 1". The name is that of the track's current entry at the moment of
    // the call, or "-" when the track has none.
    void note(SkeletonAnimation* node, const char* what, int track, int loops)
    {
        TrackEntry* entry = node->getCurrent(track);
        std::string line = std::to_string(frame_) + " " + what + " " + std::to_string(track) + " " +
                           (entry != nullptr ? entry->getAnimationName() : std::string("-"));
        if (loops >= 0)
            line += " " + std::to_string(loops);
        events_.push_back(line);
    }
    // The counter goes up before the step, so whatever happens during the first step is logged as
    // frame 1.
    void frames(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            ++frame_;
            host_.step();
        }
    }

    korvane::test::LogCapture log_;
    stage::HeadlessHost host_;
    stage::Scene* scene_ = nullptr;
    std::vector<std::string> savedRoots_;
    std::vector<std::string> events_;
    // Counts the frames run through frames() and nothing else. Tests set it back to 0 to number a
    // new part from 1, which has no effect on the skeleton.
    int frame_ = 0;
};

using Events = std::vector<std::string>;

} // namespace

TEST_F(SkeletonAnimationTest, readsAnimationsSkinsBonesAndSlotsFromItsFile)
{
    SkeletonAnimation* node = SkeletonAnimation::create(kCharacter, kAtlas, 0.5f);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getSkeletonFile(), kCharacter);
    EXPECT_EQ(node->getAtlasFile(), kAtlas);
    EXPECT_TRUE(node->hasAnimation("idle_01"));
    EXPECT_TRUE(node->hasAnimation("box_card_flip_01"));
    EXPECT_FALSE(node->hasAnimation("dance"));

    EXPECT_TRUE(node->setSkin("BLUE"));
    EXPECT_TRUE(node->setSkin("characterCards:3"));
    // An unknown skin is refused with a message, and the skin set before it stays.
    EXPECT_FALSE(node->setSkin("Defalt"));
    EXPECT_EQ(node->getSkin(), "characterCards:3");
    EXPECT_TRUE(log_.contains("unknown skin \"Defalt\""));
    // "default" is accepted like any named skin.
    EXPECT_TRUE(node->setSkin("default"));

    // Positions are scaled by the creation scale; rotations add and scales multiply down the chain.
    skeleton::Bone* body = node->findBone("body");
    skeleton::Bone* hole = node->findBone("hole");
    ASSERT_NE(body, nullptr);
    ASSERT_NE(hole, nullptr);
    EXPECT_EQ(hole->getParent(), body);
    EXPECT_FLOAT_EQ(body->getX(), 10.0f);
    EXPECT_FLOAT_EQ(body->getY(), 20.0f);
    EXPECT_FLOAT_EQ(body->getWorldX(), 10.0f);
    EXPECT_FLOAT_EQ(body->getWorldY(), 20.0f);
    EXPECT_FLOAT_EQ(hole->getX(), 5.0f);
    // The hole lies 5 along the body's x axis. The body's scale of 2 makes that 10, and its
    // rotation of 90 degrees turns it upwards, so (10, 20) becomes (10, 30). Body's values follow
    // from the totals: 120 less 30 degrees, and 1.0 divided by 0.5. The sine and cosine involved
    // are why this is a NEAR check.
    EXPECT_NEAR(hole->getWorldX(), 10.0f, 1e-4);
    EXPECT_NEAR(hole->getWorldY(), 30.0f, 1e-4);
    EXPECT_FLOAT_EQ(hole->getRotation(), 30.0f);
    EXPECT_FLOAT_EQ(hole->getWorldRotation(), 120.0f);
    EXPECT_FLOAT_EQ(hole->getScaleX(), 0.5f);
    EXPECT_FLOAT_EQ(hole->getWorldScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(hole->getWorldScaleY(), 3.0f);
    EXPECT_EQ(node->findBone("tail"), nullptr);

    skeleton::Slot* prize = node->findSlot("prize_item2");
    ASSERT_NE(prize, nullptr);
    // Compares pointers: the slot refers to the same bone object that findBone returns.
    EXPECT_EQ(prize->getBone(), body);
    EXPECT_EQ(prize->getAttachmentName(), "Mystery Box Numbers/card_backbg");
    ASSERT_NE(node->findSlot("shadow"), nullptr);
    // A slot that shows nothing reports an empty attachment name, whereas an unknown slot gives
    // null.
    EXPECT_EQ(node->findSlot("shadow")->getAttachmentName(), "");
    EXPECT_EQ(node->findSlot("prize_item3"), nullptr);
}

// Callers get a usable node even when the file can't be read. Chains that wait for a completion
// event therefore still go on, only with a default duration.
TEST_F(SkeletonAnimationTest, aMissingOrMalformedFileGivesANodeWhoseAnimationsRunTheDefaultLength)
{
    const char* files[] = {"spine/absent.json", "spine/truncated.json", "spine/array.json", ""};
    for (const char* file : files)
    {
        SCOPED_TRACE(file);
        // All four files share one fixture, so the log, the events and the frame count start anew
        // for each.
        log_.clear();
        events_.clear();
        frame_ = 0;
        SkeletonAnimation* node = onStage(file);
        ASSERT_NE(node, nullptr);
        EXPECT_FALSE(log_.lines().empty());
        // With nothing read, only the skin "default" exists, and bones and slots are all unknown.
        EXPECT_FALSE(node->setSkin("BLUE"));
        EXPECT_TRUE(node->setSkin("default"));
        EXPECT_EQ(node->findBone("root"), nullptr);
        EXPECT_EQ(node->findSlot("prize_item2"), nullptr);

        TrackEntry* entry = node->setAnimation(0, "idle_01", false);
        // An unknown animation is logged but still gets a track entry, so code that uses the
        // returned entry keeps working.
        ASSERT_NE(entry, nullptr);
        EXPECT_FLOAT_EQ(entry->getDuration(), SkeletonAnimation::kUnknownAnimationDuration);
        EXPECT_TRUE(log_.contains("unknown animation \"idle_01\""));
        frames(40);
        // Completing in frame 30 means that the default length is half a second.
        EXPECT_EQ(events_, (Events{"1 start 0 idle_01", "30 complete 0 idle_01 1"}));
        // Takes the node off stage, or it would go on playing and write into the next file's
        // events.
        node->removeFromParent();
    }
}

// Each bad entry is dropped by itself, with a message for a bad animation, while the good ones
// around it are kept.
TEST_F(SkeletonAnimationTest, skipsBadEntriesOfItsFileAndKeepsTheRest)
{
    SkeletonAnimation* node = SkeletonAnimation::create("spine/partly.json", kAtlas, 1.0f);
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(node->hasAnimation("good"));
    // Each of these entries has a different defect, and the message has to name the animation
    // concerned.
    for (const char* bad : {"negative", "text", "noDuration", "badAttachments"})
    {
        EXPECT_FALSE(node->hasAnimation(bad)) << bad;
        EXPECT_TRUE(log_.contains(std::string("animation \"") + bad + "\" skipped")) << bad;
    }
    EXPECT_TRUE(node->setSkin("BLUE"));
    ASSERT_NE(node->findBone("root"), nullptr);
    EXPECT_FLOAT_EQ(node->findBone("root")->getX(), 4.0f);
    // Bones that can't be used are left out, so looking them up gives null, just as for a name
    // that never existed.
    EXPECT_EQ(node->findBone("orphan"), nullptr);
    EXPECT_EQ(node->findBone("badNumber"), nullptr);
    ASSERT_NE(node->findBone("arm"), nullptr);
    EXPECT_FLOAT_EQ(node->findBone("arm")->getWorldY(), 6.0f);
    ASSERT_NE(node->findSlot("hat"), nullptr);
    EXPECT_EQ(node->findSlot("hat")->getAttachmentName(), "hat_red");
    // The slot is tied to a bone that was kept; "lost" is absent altogether.
    EXPECT_EQ(node->findSlot("hat")->getBone(), node->findBone("arm"));
    EXPECT_EQ(node->findSlot("lost"), nullptr);

    // Deep nesting is refused without running the stack out.
    std::string deep(200000, '[');
    // Parses the text directly, without a file. The result is empty but still usable, and it has
    // the default skin.
    skeleton::SkeletonData data = skeleton::SkeletonData::parse(deep, "deep.json", 1.0f);
    EXPECT_TRUE(data.animations.empty());
    EXPECT_TRUE(data.hasSkin("default"));
}

// Sets a single play next to a loop on another track and follows both for 200 frames.
TEST_F(SkeletonAnimationTest, playsOnceOrLoopsWithRisingLoopCountsOnTheFrameClock)
{
    SkeletonAnimation* node = onStage();
    node->setAnimation(0, "fall_from_top", false);  // 0.5 s
    node->setAnimation(1, "idle_01", true);         // 1.0 s
    frames(200);
    // The start is reported by the first frame, not by setAnimation itself. The loop count rises
    // with each round, every 60 frames for the 1.0 s loop.
    EXPECT_EQ(events_, (Events{"1 start 0 fall_from_top", "1 start 1 idle_01", "30 complete 0 fall_from_top 1",
                               "60 complete 1 idle_01 1", "120 complete 1 idle_01 2",
                               "180 complete 1 idle_01 3"}));
    // A finished animation stays the track's entry, holding its last pose.
    ASSERT_NE(node->getCurrent(0), nullptr);
    EXPECT_EQ(node->getCurrent(0)->getAnimationName(), "fall_from_top");
    // The track time runs on past the end of the animation: 200 frames are 3.33 s although the
    // animation lasts 0.5 s.
    EXPECT_NEAR(node->getCurrent(0)->getTrackTime(), 200.0 / 60.0, 1e-3);
    // A track that was never used has no entry.
    EXPECT_EQ(node->getCurrent(3), nullptr);
    // The dump lists each playing track as number and animation name, lowest track first.
    EXPECT_NE(host_.dumpTree().find("text=\"0:fall_from_top 1:idle_01\""), std::string::npos) << host_.dumpTree();
}

// The rules come out of the frame numbers. Without a delay, the next entry starts in the same
// frame in which the one before it completes. A delay of 0.25 s adds 15 frames, so the start moves
// from 30 to 45. Behind a loop, the entry waits for the round in progress: queued after frame 75,
// it starts at 120, the end of the second round of 60 frames.
TEST_F(SkeletonAnimationTest, queuedAnimationsStartAfterTheEntryBeforeThemAndTheirDelay)
{
    struct Case
    {
        const char* what;
        std::function<void(SkeletonAnimation*)> before;  // before the first frame
        // Above 0, the entry is queued in the middle of playback, which the cases about a running
        // loop and a long finished animation need.
        int framesBeforeQueue;
        std::function<void(SkeletonAnimation*)> queue;  // after framesBeforeQueue frames
        // Counts from the start of the case and includes framesBeforeQueue.
        int totalFrames;
        Events expected;
    } cases[] = {
        {"behind a single play, no delay",
         [](SkeletonAnimation* n) { n->setAnimation(0, "fall_from_top", false); }, 0,
         [](SkeletonAnimation* n) { n->addAnimation(0, "jump_in", false); }, 100,
         {"1 start 0 fall_from_top", "30 complete 0 fall_from_top 1", "30 start 0 jump_in",
          "45 complete 0 jump_in 1"}},
        {"behind a single play, with a delay the finished entry holds its pose",
         [](SkeletonAnimation* n) { n->setAnimation(0, "fall_from_top", false); }, 0,
         [](SkeletonAnimation* n) { n->addAnimation(0, "jump_in", false, 0.25f); }, 100,
         {"1 start 0 fall_from_top", "30 complete 0 fall_from_top 1", "45 start 0 jump_in",
          "60 complete 0 jump_in 1"}},
        {"once, once, then looping, as the dialog characters play",
         [](SkeletonAnimation* n) { n->setAnimation(0, "jump_in", false); }, 0,
         [](SkeletonAnimation* n) {
             // Both entries are queued at once. The second waits for the first, not for the
             // animation that is playing now.
             n->addAnimation(0, "fall_from_top", false);
             n->addAnimation(0, "idle_01", true);
         },
         160,
         {"1 start 0 jump_in", "15 complete 0 jump_in 1", "15 start 0 fall_from_top",
          "45 complete 0 fall_from_top 1", "45 start 0 idle_01", "105 complete 0 idle_01 1"}},
        {"behind a loop: after the loop in progress",
         [](SkeletonAnimation* n) { n->setAnimation(0, "idle_01", true); }, 75,
         [](SkeletonAnimation* n) { n->addAnimation(0, "jump_in", false); }, 160,
         {"1 start 0 idle_01", "60 complete 0 idle_01 1", "120 complete 0 idle_01 2", "120 start 0 jump_in",
          "135 complete 0 jump_in 1"}},
        {"on an empty track: after the delay",
         [](SkeletonAnimation*) {}, 0,
         [](SkeletonAnimation* n) { n->addAnimation(2, "fall_from_top", false, 1.0f); }, 100,
         {"60 start 2 fall_from_top", "90 complete 2 fall_from_top 1"}},
        {"behind an animation that ended long ago: from the moment it is queued",
         [](SkeletonAnimation* n) { n->setAnimation(0, "jump_in", false); }, 60,
         [](SkeletonAnimation* n) { n->addAnimation(0, "jump_in", false); }, 100,
         {"1 start 0 jump_in", "15 complete 0 jump_in 1", "61 start 0 jump_in", "75 complete 0 jump_in 1"}},
        {"setting an animation drops the queue and the replaced entry never completes",
         [](SkeletonAnimation* n) {
             // The loop would complete in frame 60 and hand over to the queued jump. Setting
             // another animation after frame 30 discards both, so the log shows neither of those
             // events.
             n->setAnimation(0, "idle_01", true);
             n->addAnimation(0, "jump_in", false);
         },
         30,
         [](SkeletonAnimation* n) { n->setAnimation(0, "fall_from_top", false); }, 100,
         {"1 start 0 idle_01", "31 start 0 fall_from_top", "60 complete 0 fall_from_top 1"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        events_.clear();
        frame_ = 0;
        SkeletonAnimation* node = onStage();
        c.before(node);
        frames(c.framesBeforeQueue);
        c.queue(node);
        // Runs what is left of the total, so the expected frame numbers don't depend on when the
        // entry was queued.
        frames(c.totalFrames - c.framesBeforeQueue);
        EXPECT_EQ(events_, c.expected);
        // The skeleton of this case must not log into the next one.
        node->removeFromParent();
    }
}

// The step is multiplied by both factors. With 2.0 and 0.25 the animation runs at half speed, so
// its 0.5 s take 60 frames. With a factor of 1000, one frame moves it by more than 16 s, and it
// starts and completes in frame 1.
TEST_F(SkeletonAnimationTest, timeScalesOfTheSkeletonAndOfAnEntryMultiply)
{
    struct Case
    {
        float skeletonScale;
        float entryScale;
        Events expected;  // for fall_from_top, 0.5 s
    } cases[] = {
        {1.0f, 1.0f, {"1 start 0 fall_from_top", "30 complete 0 fall_from_top 1"}},
        {2.0f, 1.0f, {"1 start 0 fall_from_top", "15 complete 0 fall_from_top 1"}},
        {0.5f, 1.0f, {"1 start 0 fall_from_top", "60 complete 0 fall_from_top 1"}},
        {2.0f, 0.25f, {"1 start 0 fall_from_top", "60 complete 0 fall_from_top 1"}},
        // The last pose at once, as a character shown at the end of its animation.
        {1.0f, 1000.0f, {"1 start 0 fall_from_top", "1 complete 0 fall_from_top 1"}},
        // Stopped clocks: the entry starts but never ends.
        {1.0f, 0.0f, {"1 start 0 fall_from_top"}},
        {0.0f, 1.0f, {"1 start 0 fall_from_top"}},
        {-1.0f, 1.0f, {"1 start 0 fall_from_top"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.skeletonScale) + " x " + std::to_string(c.entryScale));
        events_.clear();
        frame_ = 0;
        SkeletonAnimation* node = onStage();
        node->setTimeScale(c.skeletonScale);
        EXPECT_FLOAT_EQ(node->getTimeScale(), c.skeletonScale);
        // setAnimation returns the new entry, so the scale can be set on it before any frame has
        // run.
        node->setAnimation(0, "fall_from_top", false)->setTimeScale(c.entryScale);
        EXPECT_FLOAT_EQ(node->getCurrent(0)->getTimeScale(), c.entryScale);
        // The slowest case that ends needs 60 frames. The other 30 show that the stopped ones stay
        // silent and that no completion is repeated.
        frames(90);
        EXPECT_EQ(events_, c.expected);
        node->removeFromParent();
    }
}

TEST_F(SkeletonAnimationTest, aDirectUpdateAdvancesAtOnceAndFramesMoveItOnlyOnStage)
{
    SkeletonAnimation* node = SkeletonAnimation::create(kCharacter, kAtlas, 0.5f);
    // The node is in no tree while frames run, so the handle is what keeps it alive.
    stage::Handle<SkeletonAnimation> hold(node);
    listen(node);
    node->setAnimation(0, "fall_from_top", false);
    node->addAnimation(0, "idle_01", true);
    frames(60);  // off stage: nothing moves
    EXPECT_TRUE(events_.empty());
    EXPECT_FLOAT_EQ(node->getCurrent(0)->getTrackTime(), 0.0f);

    // Uses up one second in a single call: the part left over after the first animation goes to
    // the queued one, which begins at 0.5 s instead of 0. The events carry frame 60 because the
    // counter is not moved by a direct update.
    node->update(1.0f);  // half a second of fall, half of the loop
    EXPECT_EQ(events_,
              (Events{"60 start 0 fall_from_top", "60 complete 0 fall_from_top 1", "60 start 0 idle_01"}));
    EXPECT_EQ(node->getCurrent(0)->getAnimationName(), "idle_01");
    EXPECT_NEAR(node->getCurrent(0)->getTrackTime(), 0.5, 1e-6);

    // On stage, off stage without clean-up (paused), and back after a clean-up: it goes on.
    events_.clear();
    // The loop stands at 0.5 s, so 30 more frames complete its first round, in frame 90.
    scene_->addChild(node);
    frames(30);
    EXPECT_EQ(events_, (Events{"90 complete 0 idle_01 1"}));
    // The 120 frames off stage don't count towards the animation.
    node->removeFromParent(false);
    frames(120);
    // Removing the node with clean-up and adding it again must lose neither the track nor the
    // listeners. The loop then needs its full 60 frames, from 210 to 270.
    scene_->addChild(node);
    node->removeFromParent(true);
    scene_->addChild(node);
    frames(60);
    EXPECT_EQ(events_, (Events{"90 complete 0 idle_01 1", "270 complete 0 idle_01 2"}));
}

// Steps that are NaN, infinite or negative count as no time at all, whether they come from the
// caller or from a time scale.
TEST_F(SkeletonAnimationTest, stepsThatAreNotFiniteMoveNothingAndLoopCountsStayInRange)
{
    // No frame runs in this test, so the reference left from creation keeps the node alive without
    // a handle.
    SkeletonAnimation* node = SkeletonAnimation::create(kCharacter, kAtlas, 0.5f);
    listen(node);
    node->setAnimation(0, "jump_in", true);
    node->addAnimation(1, "jump_in", false, -3.0f);  // counts as no delay
    float nan = std::numeric_limits<float>::quiet_NaN();
    float inf = std::numeric_limits<float>::infinity();
    // This first update moves nothing and yet reports the starts. The two updates after it add no
    // further events.
    node->update(nan);
    node->update(inf);
    node->update(-1.0f);
    EXPECT_EQ(events_, (Events{"0 start 0 jump_in", "0 start 1 jump_in"}));
    EXPECT_FLOAT_EQ(node->getCurrent(0)->getTrackTime(), 0.0f);
    EXPECT_FLOAT_EQ(node->getCurrent(1)->getDelay(), 0.0f);

    // Each bad value is tried as the skeleton's scale and then as the entry's, with the other one
    // set to 1, so either of them alone has to stop the clock.
    for (float scale : {nan, inf})
    {
        node->setTimeScale(scale);
        node->update(1.0f);
        node->setTimeScale(1.0f);
        node->getCurrent(0)->setTimeScale(scale);
        node->update(1.0f);
        node->getCurrent(0)->setTimeScale(1.0f);
    }
    EXPECT_FLOAT_EQ(node->getCurrent(0)->getTrackTime(), 0.0f);

    // Far more loops than an int holds in one step: the count saturates.
    events_.clear();
    // One second at this scale is 1e30 s, or 4e30 rounds of the 0.25 s animation. Converting such
    // a number to int without a limit would be undefined behaviour.
    node->getCurrent(0)->setTimeScale(1e30f);
    node->update(1.0f);
    ASSERT_FALSE(events_.empty());
    EXPECT_EQ(events_.front(), "0 complete 0 jump_in " + std::to_string(std::numeric_limits<int>::max()));
}

// The tracks are filled in the order 4, 0, 2, 1, but each frame goes through them by number and
// reports everything about one track before the next.
TEST_F(SkeletonAnimationTest, tracksPlayApartAndReportInTrackOrder)
{
    SkeletonAnimation* node = onStage();
    node->setAnimation(4, "jump_in", false);
    node->setAnimation(0, "jump_in", false);
    node->setAnimation(2, "fall_from_top", false);
    node->setAnimation(1, "jump_in", true);
    // Track 3 has nothing to wait for, so the delay alone counts: 15 frames to its start and
    // another 15 to its completion in frame 30.
    node->addAnimation(3, "jump_in", false, 0.25f);
    // A negative track is refused with null, so unlike other results these can't be used without a
    // check.
    EXPECT_EQ(node->setAnimation(-1, "jump_in", false), nullptr);
    EXPECT_EQ(node->addAnimation(-1, "jump_in", false), nullptr);
    frames(31);
    EXPECT_EQ(events_, (Events{"1 start 0 jump_in", "1 start 1 jump_in", "1 start 2 fall_from_top",
                               "1 start 4 jump_in", "15 complete 0 jump_in 1", "15 complete 1 jump_in 1",
                               "15 start 3 jump_in", "15 complete 4 jump_in 1", "30 complete 1 jump_in 2",
                               "30 complete 2 fall_from_top 1", "30 complete 3 jump_in 1"}));
}

// A loop of length 0 would fit into a step infinitely often. It is counted once per frame instead,
// so the update ends and the loop count still rises.
TEST_F(SkeletonAnimationTest, anAnimationOfNoLengthCompletesOnceOrEveryFrameWhenLooping)
{
    SkeletonAnimation* node = onStage();
    node->setAnimation(0, "button_still", false);
    node->setAnimation(1, "button_still", true);
    frames(3);
    EXPECT_EQ(events_, (Events{"1 start 0 button_still", "1 complete 0 button_still 1", "1 start 1 button_still",
                               "1 complete 1 button_still 1", "2 complete 1 button_still 2",
                               "3 complete 1 button_still 3"}));
}

// Listeners run in the middle of an update. This test has them queue entries, set animations and
// replace or clear the very function that is being executed.
TEST_F(SkeletonAnimationTest, listenersMayReplaceThemselvesAndChainAnimations)
{
    SkeletonAnimation* node = onStage();
    // The cloud cycle: every completion queues the next; timing stays exact across the chain.
    const char* cycle[] = {"jump_in", "fall_from_top", "jump_in"};
    int next = 0;
    std::vector<std::string> completed;
    node->setCompleteListener([&](int track, int) {
        completed.push_back(std::to_string(frame_) + " " + node->getCurrent(track)->getAnimationName());
        // Queues the following entry from inside the completion. The list has "jump_in" at both
        // ends, so the step from its last element back to its first plays that animation twice in
        // a row, at frames 60 and 75.
        node->addAnimation(0, cycle[next++ % 3], false);
    });
    node->addAnimation(0, cycle[next++], false);
    frames(75);
    // The gaps of 15, 30, 15 and 15 frames are the exact lengths of the animations, so no frame is
    // lost at a handover.
    EXPECT_EQ(completed, (std::vector<std::string>{"15 jump_in", "45 fall_from_top", "60 jump_in", "75 jump_in"}));

    // A listener that sets another animation and a new listener: the new animation plays from the
    // next frame, and only the new listener hears it.
    int oldCalls = 0;
    std::vector<std::string> newCalls;
    node->setCompleteListener([&](int track, int) {
        ++oldCalls;
        node->setAnimation(track, "fall_from_top", false);
        // Replaces the listener while it is running. The entry set above must be heard by the new
        // function alone, which is why oldCalls stays at 1.
        node->setCompleteListener([&](int t, int loops) {
            newCalls.push_back(std::to_string(frame_) + " " + node->getCurrent(t)->getAnimationName() + " " +
                               std::to_string(loops));
            node->setCompleteListener(nullptr);  // clears itself while it runs
        });
    });
    frame_ = 0;
    // Also throws away the entry that the cycle's last completion had queued.
    node->setAnimation(0, "jump_in", false);
    frames(100);
    EXPECT_EQ(oldCalls, 1);
    // The jump ends in frame 15, and the 30 frames of the fall count from there.
    EXPECT_EQ(newCalls, (std::vector<std::string>{"45 fall_from_top 1"}));

    // A start listener that removes itself (the facing flips once as the jump starts), and still
    // reads what it holds afterwards.
    std::vector<std::string> starts;
    std::string flip = "flip the facing of " + std::string(kCharacter);
    // The lambda owns a copy of the string and reads it after the listener has been cleared. The
    // function being called must therefore stay alive until it returns, even though the node no
    // longer keeps it.
    node->setStartListener([&starts, node, flip](int) {
        node->setStartListener(nullptr);
        starts.push_back(flip);
    });
    node->setAnimation(0, "jump_in", false);
    // A second start follows in frame 15. The listener is gone by then, so starts holds a single
    // entry.
    node->addAnimation(0, "jump_in", false);
    frames(40);
    EXPECT_EQ(starts, std::vector<std::string>{flip});

    // What a listener sets on a later track also waits for the next frame.
    listen(node);
    events_.clear();
    frame_ = 0;
    node->setAnimation(0, "jump_in", false);
    // Replaces only the completion listener; starts are still logged by the one that listen
    // installed.
    node->setCompleteListener([&](int track, int loops) {
        note(node, "complete", track, loops);
        if (track == 0)
            node->setAnimation(3, "jump_in", false);
    });
    frames(30);
    // Track 3 comes after track 0 in the same pass, yet it starts in frame 16 and so gets its full
    // 15 frames.
    EXPECT_EQ(events_, (Events{"1 start 0 jump_in", "15 complete 0 jump_in 1", "16 start 3 jump_in",
                               "30 complete 3 jump_in 1"}));
}

// The node may lose its last reference while its own update is still on the call stack, so the
// update has to keep it alive until it is done.
TEST_F(SkeletonAnimationTest, aListenerMayRemoveTheNodeThatCallsIt)
{
    stage::Node* holder = stage::Node::create();
    scene_->addChild(holder);
    // Held only by the tree: removing it from its listener frees it once the update returns.
    SkeletonAnimation* node = SkeletonAnimation::create(kCharacter, kAtlas, 0.5f);
    holder->addChild(node);
    int calls = 0;
    node->setAnimation(0, "jump_in", false);
    // Due in the same update as track 0, which shows whether the update goes on after the first
    // listener has removed the node.
    node->setAnimation(1, "jump_in", false);
    // The plain pointer may be used inside the listener but not after the update has returned. The
    // checks below therefore look at the holder and the counter, not at the node.
    node->setCompleteListener([&calls, node](int, int) {
        ++calls;
        node->removeFromParent();
        node->setAnimation(2, "idle_01", true);  // still usable until the listener returns
    });
    frames(60);
    EXPECT_EQ(holder->getChildrenCount(), 0u);
    EXPECT_EQ(calls, 2);  // track 1 completes in the same update, after which nothing more runs

    // Moved on at once, outside any frame, by its owner's direct update.
    SkeletonAnimation* direct = SkeletonAnimation::create(kCharacter, kAtlas, 0.5f);
    holder->addChild(direct);
    frames(1);  // the creation's pooled reference is gone: the tree holds it alone
    calls = 0;
    direct->setAnimation(0, "jump_in", false);
    direct->setAnimation(1, "jump_in", false);
    direct->setCompleteListener([&calls, direct](int, int) {
        ++calls;
        direct->removeFromParent();
    });
    // Here no frame surrounds the call, so nothing but the update itself can keep the node alive
    // while its listeners run.
    direct->update(1.0f);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(holder->getChildrenCount(), 0u);

    // The same with a start listener, and a nested update from inside a listener is refused.
    SkeletonAnimation* other = SkeletonAnimation::create(kCharacter, kAtlas, 0.5f);
    holder->addChild(other);
    other->setStartListener([other](int) {
        // A nested update would move the tracks while the outer one is still working on them. It
        // is ignored, and the message checked below says so.
        other->update(5.0f);
        other->removeFromParent();
    });
    other->setAnimation(0, "idle_01", true);
    frames(5);
    EXPECT_EQ(holder->getChildrenCount(), 0u);
    EXPECT_TRUE(log_.contains("update from inside its own listener ignored"));
}

// Changes made to a bone show at once in its world position and in that of its children, without
// waiting for a frame.
TEST_F(SkeletonAnimationTest, bonesTakeANewLocalYAndTheSetupPoseComesBack)
{
    SkeletonAnimation* node = onStage();
    skeleton::Bone* body = node->findBone("body");
    skeleton::Bone* hole = node->findBone("hole");
    skeleton::Slot* prize = node->findSlot("prize_item2");
    ASSERT_NE(body, nullptr);
    ASSERT_NE(hole, nullptr);
    ASSERT_NE(prize, nullptr);

    // Making a bone's world y follow a point: new local y = y - (world y - local y).
    float target = 75.0f;
    // World and local y are both 20 here, so the new local y is 75 - (20 - 20) = 75. Subtracting
    // the difference keeps the formula right for a bone whose parent is moved along y.
    body->setY(target - (body->getWorldY() - body->getY()));
    EXPECT_FLOAT_EQ(body->getWorldY(), target);
    // The child keeps its distance of 10 above the body.
    EXPECT_NEAR(hole->getWorldY(), target + 10.0f, 1e-4);

    // An animation shows its attachments once it starts.
    node->setAnimation(1, "box_card_flip_01", false);
    // Setting the animation alone changes nothing; the slot follows in the first frame that plays
    // it.
    EXPECT_EQ(prize->getAttachmentName(), "Mystery Box Numbers/card_backbg");
    frames(1);
    EXPECT_EQ(prize->getAttachmentName(), "Mystery Box Numbers/card_frontbg");

    node->setAnimation(0, "idle_01", true);
    frames(10);
    // Brings bones and slots back to the values from the file, undoing both the moved bone and the
    // attachment that the flip had shown.
    node->setToSetupPose();
    EXPECT_FLOAT_EQ(body->getY(), 20.0f);
    EXPECT_FLOAT_EQ(hole->getWorldY(), 30.0f);
    EXPECT_EQ(prize->getAttachmentName(), "Mystery Box Numbers/card_backbg");
    // The tracks play on.
    ASSERT_NE(node->getCurrent(0), nullptr);
    EXPECT_EQ(node->getCurrent(0)->getAnimationName(), "idle_01");
    // Resetting the pose leaves the track time alone: 10 frames have been played.
    EXPECT_NEAR(node->getCurrent(0)->getTrackTime(), 10.0 / 60.0, 1e-4);
    frames(50);
    // The loop was set after frame 1, so its first round ends in frame 61, unaffected by the reset
    // in between.
    EXPECT_NE(std::find(events_.begin(), events_.end(), "61 complete 0 idle_01 1"), events_.end());
}

// Counts parses rather than comparing nodes: several skeletons may come from one reading of the
// file.
TEST_F(SkeletonAnimationTest, skeletonsOfOneFileAreParsedOnceUntilTheFileChangesOrTheScaleDiffers)
{
    const std::string folder = std::string(::testing::TempDir()) + "skeleton-cache-" + std::to_string(::getpid());
    std::filesystem::create_directories(folder + "/spine");
    platform::files::setSearchRoots({folder + "/"});
    // Writes a file with one bone and one animation of 0.5 s. The stream closes at the end of the
    // lambda, so each load sees the finished text.
    auto write = [&](const std::string& animation) {
        std::ofstream out(folder + "/spine/effect.json", std::ios::trunc);
        out << R"({"bones": [{"name": "root"}], "animations": {")" << animation << R"(": 0.5}})";
    };
    // The parse counts below are measured from this point.
    skeleton::SkeletonData::clearCache();
    write("puff1");
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(stage::Handle<SkeletonAnimation>(SkeletonAnimation::create("spine/effect.json", kAtlas, 0.5f))
                        ->hasAnimation("puff1"));
    EXPECT_EQ(skeleton::SkeletonData::loadParseCount(), 1u);
    // The scale goes into the stored positions, so data read at 0.5 can't serve a skeleton created
    // at 1.0, and the file is parsed again.
    stage::Handle<SkeletonAnimation>(SkeletonAnimation::create("spine/effect.json", kAtlas, 1.0f));
    EXPECT_EQ(skeleton::SkeletonData::loadParseCount(), 2u);

    // The same size in place, with a later time: read anew.
    write("puff2");
    // Both names have five letters, so the size stays the same. The time is pushed on explicitly
    // because two quick writes may carry the same timestamp.
    std::filesystem::last_write_time(folder + "/spine/effect.json",
                                     std::filesystem::last_write_time(folder + "/spine/effect.json") +
                                         std::chrono::seconds(2));
    stage::Handle<SkeletonAnimation> changed(SkeletonAnimation::create("spine/effect.json", kAtlas, 0.5f));
    EXPECT_TRUE(changed->hasAnimation("puff2"));
    EXPECT_FALSE(changed->hasAnimation("puff1"));
    // One parse for each of the two scales, and one for the changed file.
    EXPECT_EQ(skeleton::SkeletonData::loadParseCount(), 3u);

    // A file that is gone is not served from what was kept.
    std::filesystem::remove(folder + "/spine/effect.json");
    log_.clear();
    // A skeleton is still returned for the missing file, but it has none of the animations read
    // earlier.
    stage::Handle<SkeletonAnimation> gone(SkeletonAnimation::create("spine/effect.json", kAtlas, 0.5f));
    EXPECT_FALSE(gone->hasAnimation("puff2"));
    EXPECT_TRUE(log_.contains("not found or empty"));
    skeleton::SkeletonData::clearCache();
    std::filesystem::remove_all(folder);
}

// Data that skeletons have in common must stay alive and unchanged for as long as one of them uses
// it, even after the file has changed and the cache has dropped it.
TEST_F(SkeletonAnimationTest, skeletonsShareTheKeptDataAndAnEarlierOneKeepsItsFileAfterAChange)
{
    const std::string folder = std::string(::testing::TempDir()) + "skeleton-share-" + std::to_string(::getpid());
    std::filesystem::create_directories(folder + "/spine");
    platform::files::setSearchRoots({folder + "/"});
    // The bone and animation names are parameters, so each version of the file can be recognised
    // by what a skeleton finds in it.
    auto write = [&](const std::string& bone, const std::string& animation) {
        std::ofstream out(folder + "/spine/shared.json", std::ios::trunc);
        out << R"({"bones": [{"name": "root"}, {"name": ")" << bone << R"(", "parent": "root", "x": 4}],)"
            << R"( "slots": [{"name": "s", "bone": ")" << bone << R"(", "attachment": "a"}],)"
            << R"( "animations": {")" << animation << R"(": 0.5}})";
    };
    skeleton::SkeletonData::clearCache();
    write("arm", "wave");
    // Compares addresses: both calls return the very same object, not equal copies.
    EXPECT_EQ(skeleton::SkeletonData::loadShared("spine/shared.json", 1.0f).get(),
              skeleton::SkeletonData::loadShared("spine/shared.json", 1.0f).get());
    stage::Handle<SkeletonAnimation> first(SkeletonAnimation::create("spine/shared.json", kAtlas, 1.0f));
    stage::Handle<SkeletonAnimation> second(SkeletonAnimation::create("spine/shared.json", kAtlas, 1.0f));
    // Two direct loads and two skeletons together caused a single parse.
    EXPECT_EQ(skeleton::SkeletonData::loadParseCount(), 1u);

    // The new names are as long as the old ones, so once more only the later time reveals the
    // change.
    write("leg", "kick");
    std::filesystem::last_write_time(folder + "/spine/shared.json",
                                     std::filesystem::last_write_time(folder + "/spine/shared.json") +
                                         std::chrono::seconds(2));
    // Created after the change, so it gets the new version, while first and second stay with the
    // old one.
    stage::Handle<SkeletonAnimation> later(SkeletonAnimation::create("spine/shared.json", kAtlas, 1.0f));
    skeleton::SkeletonData::clearCache();  // the cache lets go of both versions
    struct Case
    {
        SkeletonAnimation* node;
        const char* bone;
        const char* animation;
    };
    // Each skeleton is asked for the names of its own version of the file, the two older ones
    // first.
    for (const Case& c : std::vector<Case>{{first.get(), "arm", "wave"}, {second.get(), "arm", "wave"},
                                           {later.get(), "leg", "kick"}})
    {
        EXPECT_TRUE(c.node->hasAnimation(c.animation)) << c.bone;
        ASSERT_NE(c.node->findBone(c.bone), nullptr) << c.bone;
        EXPECT_EQ(c.node->findBone(c.bone)->getName(), c.bone);
        EXPECT_FLOAT_EQ(c.node->findBone(c.bone)->getWorldX(), 4.0f);
        ASSERT_NE(c.node->findSlot("s"), nullptr);
        // The slot must point to this skeleton's own bone, although the data behind it is shared.
        EXPECT_EQ(c.node->findSlot("s")->getBone(), c.node->findBone(c.bone));
        // Plays the animation to its end and restores the setup pose. Both need the duration and
        // the attachments from the file, and by now only the skeletons themselves hold that data.
        c.node->setAnimation(0, c.animation, false);
        c.node->update(1.0f);
        c.node->setToSetupPose();
        EXPECT_EQ(c.node->findSlot("s")->getAttachmentName(), "a");
    }
    std::filesystem::remove_all(folder);
}
