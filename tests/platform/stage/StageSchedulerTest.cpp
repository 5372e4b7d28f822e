/*
 * Checks when, how often and in what order the Director's scheduler runs callbacks, and how it
 * takes work from other threads. An entry belongs to a target, known by its address, and a timer
 * also has a key. The host moves time on in frames of 1/60 s, so times turn into exact frame
 * numbers. Most callbacks capture test locals by reference, which is why they must be finished or
 * unscheduled before those locals go away.
 */
#include "platform/stage/Director.h"
#include "platform/stage/HeadlessHost.h"
#include "platform/stage/Node.h"
#include "platform/stage/Scene.h"
#include "platform/system/Clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using namespace stage;

namespace {

class StageSchedulerTest : public ::testing::Test
{
protected:
    // The frame numbers (from 1) in which the callback ran, over `frames` frames of 1/60 s.
    std::vector<int> runFrames(float interval, unsigned repeat, float delay, int frames)
    {
        std::vector<int> ran;
        int frame = 0;
        // The frame is still 0 here, so a callback run straight from schedule would show up as
        // frame 0. It refers to locals of this method: the caller has to unschedule it unless its
        // repeats run out within the frames given.
        scheduler().schedule([&](float) { ran.push_back(frame); }, &target, interval, repeat, delay, false, "k");
        for (frame = 1; frame <= frames; ++frame)
            host.step();
        return ran;
    }
    Scheduler& scheduler() { return Director::getInstance().getScheduler(); }

    HeadlessHost host;
    // Only its address matters, as the identity that schedules are filed under; the value is not
    // used.
    int target = 0;
};

} // namespace

TEST_F(StageSchedulerTest, firstRunComesAfterTheDelayOrOneIntervalOrAtTheNextFrame)
{
    // Seconds times 60 give the frames: a delay of 5 s ends at frame 300, and one interval of 3 s
    // later is frame 480.
    struct Case
    {
        float delay;
        float interval;
        std::vector<int> firstTwo;  // frames of 1/60 s
    } cases[] = {
        {5.0f, 3.0f, {300, 480}},      // after the delay, then once per interval
        {0.0f, 3.0f, {180, 360}},      // no delay: after one interval
        {0.0f, 0.0f, {1, 2}},          // neither: the next frame, then every frame
        {0.5f, 0.0f, {30, 31}},
        {0.0f, 1.0f / 60.0f, {1, 2}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("delay " + std::to_string(c.delay) + " interval " + std::to_string(c.interval));
        // 500 frames reach past 480, the latest second run in the table.
        std::vector<int> ran = runFrames(c.interval, Scheduler::kRepeatForever, c.delay, 500);
        ASSERT_GE(ran.size(), 2u);
        EXPECT_EQ(std::vector<int>(ran.begin(), ran.begin() + 2), c.firstTwo);
        // The cases share one key and target, and the callback refers to locals that are gone by
        // now, so it must not reach the next case.
        scheduler().unschedule("k", &target);
    }
}

TEST_F(StageSchedulerTest, oneShotsAndRepeatCountsRunTheRightNumberOfTimes)
{
    // The repeat count is what follows the first run: 0 gives one run, and 2 gives three, at
    // frames 30, 60 and 90 for half a second each.
    EXPECT_EQ(runFrames(0.0f, 0, 0.0f, 10), (std::vector<int>{1}));
    // A timer that has used up its repeats removes itself, so its key is free again.
    EXPECT_FALSE(scheduler().isScheduled("k", &target));
    EXPECT_EQ(runFrames(0.0f, 0, 1.0f, 100), (std::vector<int>{60}));
    EXPECT_EQ(runFrames(0.5f, 2, 0.0f, 200), (std::vector<int>{30, 60, 90}));

    int once = 0;
    scheduler().scheduleOnce([&](float) { ++once; }, &target, 0.0f, "once");
    host.advance(1.0);
    // A full second of 60 frames shows that the one-shot does not come back.
    EXPECT_EQ(once, 1);
}

TEST_F(StageSchedulerTest, updatesAndTimersRunInTheOrderTheyWereScheduled)
{
    std::vector<std::string> order;
    int a = 0, b = 0, c = 0;
    scheduler().schedule([&](float) { order.push_back("timer a"); }, &a, 0.0f, false, "t");
    // Per-frame updates and timers share one running order, so this one stands between the two
    // timers.
    scheduler().scheduleUpdate([&](float) { order.push_back("update b"); }, &b, false);
    scheduler().schedule([&](float) { order.push_back("timer c"); }, &c, 0.0f, false, "t");
    // Scheduling a key again keeps its place.
    scheduler().schedule([&](float) { order.push_back("timer a'"); }, &a, 0.0f, false, "t");
    host.step();
    // The new callback took over the old one's place at the front; had it been added at the end,
    // it would come after "timer c".
    EXPECT_EQ(order, (std::vector<std::string>{"timer a'", "update b", "timer c"}));
}

TEST_F(StageSchedulerTest, unschedulingOneTargetLeavesTheOthersInOrderAndAGoneTargetCanComeBack)
{
    std::vector<std::string> order;
    int a = 0, b = 0, c = 0, idle = 0;
    // The entries of a are mixed with those of b and c to show that order goes by entry and not by
    // target.
    scheduler().schedule([&](float) { order.push_back("a t"); }, &a, 0.0f, false, "t");
    scheduler().scheduleUpdate([&](float) { order.push_back("b"); }, &b, false);
    scheduler().schedule([&](float) { order.push_back("a u"); }, &a, 0.0f, false, "u");
    scheduler().scheduleOnce([&](float) { order.push_back("c once"); }, &c, 0.0f, "once");
    scheduler().scheduleUpdate([&](float) { order.push_back("a update"); }, &a, false);
    // A target that never scheduled anything, and keys it never had.
    scheduler().unscheduleAllFor(&idle);
    // Taking away what was never scheduled has to do nothing, and must not disturb the entries of
    // other targets.
    scheduler().unschedule("t", &idle);
    scheduler().unscheduleUpdate(&idle);
    EXPECT_FALSE(scheduler().isScheduled("t", &idle));
    host.step();
    EXPECT_EQ(order, (std::vector<std::string>{"a t", "b", "a u", "c once", "a update"}));

    // The one-shot is through; an unscheduled key goes, the rest of its target stays.
    EXPECT_FALSE(scheduler().isScheduled("once", &c));
    scheduler().unschedule("t", &a);
    EXPECT_FALSE(scheduler().isScheduled("t", &a));
    EXPECT_TRUE(scheduler().isScheduled("u", &a));
    order.clear();
    host.step();
    // Only the key "t" of a went; its other timer and its update keep their places around the gap.
    EXPECT_EQ(order, (std::vector<std::string>{"b", "a u", "a update"}));

    scheduler().unscheduleAllFor(&a);
    EXPECT_FALSE(scheduler().isScheduled("u", &a));
    order.clear();
    host.step();
    EXPECT_EQ(order, (std::vector<std::string>{"b"}));

    // Scheduled again, the target comes after those still there; so does the one-shot's target.
    scheduler().schedule([&](float) { order.push_back("a again"); }, &a, 0.0f, false, "t");
    scheduler().scheduleOnce([&](float) { order.push_back("c again"); }, &c, 0.0f, "once");
    EXPECT_TRUE(scheduler().isScheduled("t", &a));
    order.clear();
    host.step();
    // Once all entries of a target are gone, its old place is gone too, so a and c line up behind
    // b.
    EXPECT_EQ(order, (std::vector<std::string>{"b", "a again", "c again"}));

    scheduler().unscheduleAll();
    order.clear();
    host.step();
    EXPECT_TRUE(order.empty());
    // After everything was cleared, the scheduler still takes new entries, even for a target it
    // knew before.
    scheduler().scheduleUpdate([&](float) { order.push_back("b back"); }, &b, false);
    host.step();
    EXPECT_EQ(order, (std::vector<std::string>{"b back"}));
}

TEST_F(StageSchedulerTest, schedulingAndUnschedulingInsideCallbacksIsSafe)
{
    std::vector<std::string> order;
    int a = 0, b = 0;
    scheduler().schedule(
        [&](float) {
            order.push_back("a");
            // The lines below still use the captures, so the running callback has to stay alive
            // until it returns, although its entry is removed here.
            scheduler().unschedule("t", &a);  // itself
            scheduler().unschedule("t", &b);  // a later one, this frame already
            scheduler().schedule([&](float) { order.push_back("new"); }, &a, 0.0f, false, "u");
        },
        &a, 0.0f, false, "t");
    scheduler().schedule([&](float) { order.push_back("b"); }, &b, 0.0f, false, "t");
    host.step();
    // Removing b takes effect within the same frame, while the entry added under "u" waits for the
    // next one.
    EXPECT_EQ(order, (std::vector<std::string>{"a"}));
    host.step();
    EXPECT_EQ(order, (std::vector<std::string>{"a", "new"}));

    // A callback that schedules its own key anew replaces itself safely.
    int count = 0;
    // Held in a named function so that it can schedule itself by name. Were the new entry run in
    // the same frame, it would go on without end; 5 frames must give exactly 5 runs.
    std::function<void(float)> again = [&](float) {
        ++count;
        scheduler().schedule(again, &b, 0.0f, false, "self");
    };
    scheduler().schedule(again, &b, 0.0f, false, "self");
    host.advance(5.0 / 60.0);
    EXPECT_EQ(count, 5);
}

TEST_F(StageSchedulerTest, pausedTargetsAndNodesOffStageDoNotRun)
{
    int runs = 0;
    scheduler().schedule([&](float) { ++runs; }, &target, 0.0f, false, "k");
    scheduler().pauseTarget(&target);
    host.advance(0.5);
    EXPECT_EQ(runs, 0);
    scheduler().resumeTarget(&target);
    host.step();
    // Only one run after resuming: the 30 frames missed while paused are not made up.
    EXPECT_EQ(runs, 1);

    // A node's schedules wait until it is on stage.
    Scene* scene = Scene::create();
    Director::getInstance().runWithScene(scene);
    // Frames pass before the node joins the tree, so without the handle the release pool would
    // free it first.
    Handle<Node> node(Node::create());
    int nodeRuns = 0;
    node->schedule([&](float) { ++nodeRuns; }, 0.0f, "n");
    host.advance(0.1);
    EXPECT_EQ(nodeRuns, 0);
    scene->addChild(node.get());
    host.advance(0.1);
    // 0.1 s is 6 frames, and the time spent off stage before does not count.
    EXPECT_EQ(nodeRuns, 6);
    node->removeFromParent(false);  // off stage, schedule kept but paused
    host.advance(0.1);
    EXPECT_EQ(nodeRuns, 6);
    EXPECT_TRUE(node->isScheduled("n"));
}

TEST_F(StageSchedulerTest, framesMoveTheProjectClockOn)
{
    int64_t start = platform::clock::nowMicros();
    EXPECT_EQ(start, HeadlessHost::kDefaultStartMicros);
    host.advance(2.5);
    // A frame of 1/60 s is 16666.67 microseconds. Rounding each of the 150 frames to 16667 would
    // give 2500050, so the exact total shows that rounding does not add up.
    EXPECT_EQ(platform::clock::nowMicros() - start, 2'500'000);
    EXPECT_NEAR(host.getElapsed(), 2.5, 1e-9);
}

TEST_F(StageSchedulerTest, runOnMainThreadTakesWorkFromFourThreadsInPostingOrder)
{
    constexpr int kThreads = 4;
    constexpr int kPosts = 500;
    // Needs no lock because the posting threads never write to it; the posted work does, and that
    // runs on the main thread.
    std::vector<std::vector<int>> seen(kThreads);  // touched on the main thread only
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    const std::thread::id mainThread = std::this_thread::get_id();
    std::atomic<bool> offMain{false};
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([&, t] {
            // The threads wait here until all four are up, so that their posts really overlap.
            ++ready;
            while (ready.load() < kThreads)
                std::this_thread::yield();
            for (int i = 0; i < kPosts; ++i)
                scheduler().runOnMainThread([&, t, i] {
                    // The flag is atomic because, if this check ever failed, it would be set from
                    // another thread.
                    if (std::this_thread::get_id() != mainThread)
                        offMain = true;
                    seen[t].push_back(i);
                });
        });
    }
    // Frames run while the threads post.
    for (int frame = 0; frame < 20; ++frame)
        host.step();
    // After the joins nothing more can be posted, so the single step that follows is enough to run
    // whatever is left.
    for (auto& th : threads)
        th.join();
    host.step();
    EXPECT_FALSE(offMain.load());
    for (int t = 0; t < kThreads; ++t)
    {
        ASSERT_EQ(seen[t].size(), static_cast<std::size_t>(kPosts));
        // Order is promised for each thread by itself; how posts of different threads mix is not
        // checked.
        for (int i = 0; i < kPosts; ++i)
            ASSERT_EQ(seen[t][i], i);
    }

    // Work posted by queued work waits for the next frame.
    int later = 0;
    // The first step runs the outer work, which posts the inner. A frame takes only what was
    // queued when it began on the queue, so the inner runs in the second step.
    scheduler().runOnMainThread([&] { scheduler().runOnMainThread([&] { ++later; }); });
    host.step();
    EXPECT_EQ(later, 0);
    host.step();
    EXPECT_EQ(later, 1);
}

TEST_F(StageSchedulerTest, runUntilPumpsWorkThatAnotherThreadPosts)
{
    // A plain bool will do, because it is both set and read on the main thread.
    bool done = false;
    std::thread worker([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        scheduler().runOnMainThread([&] { done = true; });
    });
    EXPECT_TRUE(host.runUntil([&] { return done; }, 5.0));
    // A thread must be joined before its object is destroyed, or the program is terminated.
    worker.join();
    // A condition that never holds must end at the time limit with false instead of waiting for
    // ever.
    EXPECT_FALSE(host.runUntil([] { return false; }, 0.05));
}
