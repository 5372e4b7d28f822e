/*
 * The tests run actions on nodes, move a headless host's clock by chosen amounts and compare what
 * the nodes then show with closed forms or recorded logs. A fixture puts a scene on the Director,
 * and nodes added to that scene get their actions stepped as the host advances. Small helper
 * classes report what cannot be read from a plain node: deletion, frame names and the raw progress
 * given to an action. Timing is the main subject: when a first step happens, where left-over time
 * goes and what an ended, stopped or removed action leaves behind.
 */
#include "platform/stage/Actions.h"
#include "platform/stage/Director.h"
#include "platform/stage/Ease.h"
#include "platform/stage/FrameDisplay.h"
#include "platform/stage/HeadlessHost.h"
#include "platform/stage/Node.h"
#include "platform/stage/Scene.h"
#include "tests/support/KVLogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace stage;

namespace {

using Values = std::vector<float>;

// GoogleTest builds a new fixture for each test, so nodes and the scene are not shared between
// tests. The host is a member and so exists before the constructor body makes the scene and hands
// it to the Director.
class StageActionTest : public ::testing::Test
{
protected:
    StageActionTest()
    {
        scene = Scene::create();
        Director::getInstance().runWithScene(scene);
    }
    // A node on stage, held by the scene only.
    Node* onStage()
    {
        Node* node = Node::create();
        scene->addChild(node);
        return node;
    }

    HeadlessHost host;
    Scene* scene = nullptr;
};

// Counts its deletion.
class Tracked : public Node
{
public:
    // The destructor writes through this pointer, so the bool must outlive the node. A test that
    // makes several nodes sets it back to false before the next one.
    explicit Tracked(bool* deleted) : deleted_(deleted) {}
    ~Tracked() override { *deleted_ = true; }

private:
    bool* deleted_;
};

// Stands in for a sprite: a frame animation reaches it through FrameDisplay, and the names are
// kept in the order they were shown, so a repeated or skipped frame would be visible in the list.
class FrameNode : public Node, public FrameDisplay
{
public:
    void setSpriteFrame(const std::string& name) override { shown.push_back(name); }
    std::vector<std::string> shown;
};

// A custom action that records what update(t) it was given.
class Recorder : public ActionInterval
{
public:
    // The vector belongs to the test and must outlive the action and its clones, which all write
    // to it.
    Recorder(float duration, std::vector<float>* ts) : ts_(ts) { initWithDuration(duration); }
    void update(float t) override { ts_->push_back(t); }
    // The copy gets the duration and the same vector but no progress, so its steps are appended to
    // the original's log.
    FiniteTimeAction* clone() const override { return create<Recorder>(duration_, ts_); }
    FiniteTimeAction* reverse() const override { return clone(); }
    const char* className() const override { return "Recorder"; }

private:
    std::vector<float>* ts_;
};

} // namespace

TEST_F(StageActionTest, everyIntervalActionFollowsItsClosedFormOverTime)
{
    struct Case
    {
        const char* name;
        std::function<void(Node*)> setup;
        // Called once per case, so the action is created only after setup has given the node its
        // starting state.
        std::function<FiniteTimeAction*()> make;
        // Returns one to three components, which lets a single comparison loop serve position,
        // scale, rotation, opacity and colour.
        std::function<Values(Node*)> read;
        std::function<Values(float)> expected;  // of t in 0..1
    };
    auto pos = [](Node* n) { return Values{n->getPosition().x, n->getPosition().y}; };
    auto scale = [](Node* n) { return Values{n->getScaleX(), n->getScaleY()}; };
    auto rot = [](Node* n) { return Values{n->getRotation()}; };
    auto opacity = [](Node* n) { return Values{static_cast<float>(n->getOpacity())}; };
    auto color = [](Node* n) {
        return Values{static_cast<float>(n->getColor().r), static_cast<float>(n->getColor().g),
                      static_cast<float>(n->getColor().b)};
    };
    auto none = [](Node*) {};
    // Each action lasts 2 s. The By forms are relative to the state from setup: ScaleBy 2 on a
    // scale of 1.5 multiplies, ending at 3, hence 1.5 + 1.5t. RotateTo 270 from 0 must turn by
    // -90, not +270, while RotateBy 720 keeps both full turns. Opacity and colour are whole
    // numbers and must be rounded, not cut off: FadeOut at t = 0.5 is 127.5 and has to read 128.
    const Case cases[] = {
        {"MoveTo", none, [] { return MoveTo::create(2.0f, Vector2(100.0f, 50.0f)); }, pos,
         [](float t) { return Values{100.0f * t, 50.0f * t}; }},
        {"MoveBy", [](Node* n) { n->setPosition(5.0f, 5.0f); }, [] { return MoveBy::create(2.0f, Vector2(10.0f, -20.0f)); },
         pos, [](float t) { return Values{5.0f + 10.0f * t, 5.0f - 20.0f * t}; }},
        {"ScaleTo uniform", none, [] { return ScaleTo::create(2.0f, 3.0f); }, scale,
         [](float t) { return Values{1.0f + 2.0f * t, 1.0f + 2.0f * t}; }},
        {"ScaleTo x y", none, [] { return ScaleTo::create(2.0f, 2.0f, 0.0f); }, scale,
         [](float t) { return Values{1.0f + t, 1.0f - t}; }},
        {"ScaleBy", [](Node* n) { n->setScale(1.5f); }, [] { return ScaleBy::create(2.0f, 2.0f); }, scale,
         [](float t) { return Values{1.5f + 1.5f * t, 1.5f + 1.5f * t}; }},
        {"ScaleBy x y", none, [] { return ScaleBy::create(2.0f, 3.0f, 0.5f); }, scale,
         [](float t) { return Values{1.0f + 2.0f * t, 1.0f - 0.5f * t}; }},
        {"RotateTo the short way", none, [] { return RotateTo::create(2.0f, 270.0f); }, rot,
         [](float t) { return Values{-90.0f * t}; }},
        {"RotateTo", [](Node* n) { n->setRotation(10.0f); }, [] { return RotateTo::create(2.0f, 90.0f); }, rot,
         [](float t) { return Values{10.0f + 80.0f * t}; }},
        {"RotateBy", none, [] { return RotateBy::create(2.0f, 720.0f); }, rot, [](float t) { return Values{720.0f * t}; }},
        {"FadeOut", none, [] { return FadeOut::create(2.0f); }, opacity,
         [](float t) { return Values{std::round(255.0f * (1.0f - t))}; }},
        {"FadeIn", [](Node* n) { n->setOpacity(0); }, [] { return FadeIn::create(2.0f); }, opacity,
         [](float t) { return Values{std::round(255.0f * t)}; }},
        {"FadeTo", [](Node* n) { n->setOpacity(200); }, [] { return FadeTo::create(2.0f, 100); }, opacity,
         [](float t) { return Values{std::round(200.0f - 100.0f * t)}; }},
        {"TintTo", none, [] { return TintTo::create(2.0f, Rgb{0, 128, 255}); }, color,
         [](float t) { return Values{std::round(255.0f * (1 - t)), std::round(255.0f - 127.0f * t), 255.0f}; }},
        {"Delay", [](Node* n) { n->setPosition(1.0f, 2.0f); }, [] { return Delay::create(2.0f); }, pos,
         [](float) { return Values{1.0f, 2.0f}; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Node* node = onStage();
        c.setup(node);
        Handle<FiniteTimeAction> action(c.make());  // held to look at it after it ends
        node->runAction(action.get());
        float t = 0.0f;
        // These are fractions of the duration, not seconds. The steps are uneven on purpose of
        // coverage: about 0.5, 0.5, 0.8 and 0.2 s, together the full 2 s.
        for (float next : {0.25f, 0.5f, 0.9f, 1.0f})
        {
            host.step(2.0 * (next - t));  // the duration is 2 s
            t = next;
            Values got = c.read(node);
            Values want = c.expected(t);
            // Has to be an ASSERT: it leaves the test on a mismatch, before the loop below could
            // index past the end of the shorter vector.
            ASSERT_EQ(got.size(), want.size());
            for (std::size_t i = 0; i < got.size(); ++i)
                EXPECT_NEAR(got[i], want[i], 1e-3f) << "at t = " << t;
        }
        // Both checks follow the step that reaches t = 1 directly, so the action must be done and
        // off the node in that same step, not one frame later.
        EXPECT_TRUE(action->isDone());
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    }
}

TEST_F(StageActionTest, easingCurvesMatchTheirClosedForms)
{
    struct Case
    {
        const char* name;
        // A plain function pointer, so the lambdas in the table may not capture; they only fix the
        // rate or period that the two-argument curves need.
        float (*curve)(float);
        float t;
        // Worked out from the curve's formula. For example, in 2 is 0.5 squared = 0.25, out 2 is
        // the square root of 0.25 = 0.5, and bounce in at 0.5 is 1 - bounceOut(0.5) = 1 -
        // 0.765625. Back and elastic curves leave the range 0..1 midway, so values such as -0.0877
        // or 1.03125 are right.
        float expected;
    } cases[] = {
        {"in 2", [](float t) { return easing::in(t, 2.0f); }, 0.5f, 0.25f},
        {"out 2", [](float t) { return easing::out(t, 2.0f); }, 0.25f, 0.5f},
        {"inOut 2 first half", [](float t) { return easing::inOut(t, 2.0f); }, 0.25f, 0.125f},
        {"inOut 2 second half", [](float t) { return easing::inOut(t, 2.0f); }, 0.75f, 0.875f},
        {"inOut 1 is linear", [](float t) { return easing::inOut(t, 1.0f); }, 0.3f, 0.3f},
        {"elastic out 0.3", [](float t) { return easing::elasticOut(t, 0.3f); }, 0.25f, 0.9116117f},
        {"elastic out 0.3 late", [](float t) { return easing::elasticOut(t, 0.3f); }, 0.6f, 0.984375f},
        {"elastic out 1.0", [](float t) { return easing::elasticOut(t, 1.0f); }, 0.5f, 1.03125f},
        {"back in", easing::backIn, 0.5f, -0.0876975f},
        {"back out", easing::backOut, 0.5f, 1.0876975f},
        {"back in out first half", easing::backInOut, 0.25f, -0.0996818f},
        {"back in out second half", easing::backInOut, 0.75f, 1.0996818f},
        {"bounce out first arc", easing::bounceOut, 0.2f, 0.3025f},
        {"bounce out second arc", easing::bounceOut, 0.5f, 0.765625f},
        {"bounce out third arc", easing::bounceOut, 0.9f, 0.988125f},
        {"bounce out last arc", easing::bounceOut, 0.95f, 0.9845313f},
        {"bounce in", easing::bounceIn, 0.5f, 0.234375f},
        {"exponential out", easing::exponentialOut, 0.5f, 0.96875f},
        {"sine in out", easing::sineInOut, 0.25f, 0.1464466f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.curve(c.t), c.expected, 1e-5f) << c.name;
    // Every curve starts at 0 and ends at 1.
    for (const Case& c : cases)
    {
        // The ends need care in some curves. The bare formula 1 - 2^(-10t) of exponential out
        // gives 0.99902 at t = 1, far outside this tolerance, so the end value has to be exact in
        // its own right.
        EXPECT_NEAR(c.curve(0.0f), 0.0f, 1e-6f) << c.name;
        EXPECT_NEAR(c.curve(1.0f), 1.0f, 1e-6f) << c.name;
    }
}

TEST_F(StageActionTest, easeActionsDriveTheirInnerActionAlongTheCurve)
{
    struct Case
    {
        const char* name;
        std::function<Ease*(FiniteTimeAction*)> wrap;
        // The bare curve that the wrapped action must follow; rate and period have to match those
        // given in wrap on the same row.
        float (*curve)(float);
    } cases[] = {
        {"in", [](FiniteTimeAction* a) { return easeIn(a, 2.0f); }, [](float t) { return easing::in(t, 2.0f); }},
        {"out", [](FiniteTimeAction* a) { return easeOut(a, 2.0f); }, [](float t) { return easing::out(t, 2.0f); }},
        {"in out", [](FiniteTimeAction* a) { return easeInOut(a, 3.0f); },
         [](float t) { return easing::inOut(t, 3.0f); }},
        {"elastic out", [](FiniteTimeAction* a) { return easeElasticOut(a, 1.0f); },
         [](float t) { return easing::elasticOut(t, 1.0f); }},
        {"back in", easeBackIn, easing::backIn},
        {"back out", easeBackOut, easing::backOut},
        {"back in out", easeBackInOut, easing::backInOut},
        {"bounce in", easeBounceIn, easing::bounceIn},
        {"bounce out", easeBounceOut, easing::bounceOut},
        {"exponential out", easeExponentialOut, easing::exponentialOut},
        {"sine in out", easeSineInOut, easing::sineInOut},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Node* node = onStage();
        // A move from 0 to 100 in 1 s makes x one hundred times the curve value. With back in, x
        // at 0.3 s is about -8.02, so neither the ease nor the inner move may clamp progress to
        // 0..1.
        node->runAction(c.wrap(MoveTo::create(1.0f, Vector2(100.0f, 0.0f))));
        host.step(0.3);
        EXPECT_NEAR(node->getPosition().x, 100.0f * c.curve(0.3f), 1e-3f);
        host.step(0.4);
        EXPECT_NEAR(node->getPosition().x, 100.0f * c.curve(0.7f), 1e-3f);
        // The three steps add up to 1 s. Whatever the curve did on the way, the node must land on
        // the target.
        host.step(0.3);
        EXPECT_NEAR(node->getPosition().x, 100.0f, 1e-4f);
    }
    // Reversed, an ease plays its curve backwards: 1 - f(1 - t) over the reversed action.
    Node* node = onStage();
    Ease* forward = easeBackOut(MoveBy::create(1.0f, Vector2(100.0f, 0.0f)));
    // Only the reversed action runs, so the node heads for -100 instead of 100.
    node->runAction(forward->reverse());
    host.step(0.25);
    // backOut(0.75) is about 1.0641, so x is -100 * (1 - 1.0641), about +6.4: the reversed ease
    // first swings away from its goal. Easing the reversed move with the forward curve would give
    // a negative x here.
    EXPECT_NEAR(node->getPosition().x, -100.0f * (1.0f - easing::backOut(0.75f)), 1e-3f);
}

TEST_F(StageActionTest, aRunActionTakesItsFirstStepInTheNextFrame)
{
    Node* node = onStage();
    std::vector<float> ts;
    node->runAction(create<Recorder>(0.5f, &ts));
    // runAction itself must not call update, not even with 0. The next check also rules out an
    // update(0) at the start, since 0.125 s of 0.5 s yields the single entry 0.25.
    EXPECT_TRUE(ts.empty());
    host.step(0.125);
    EXPECT_EQ(ts, (std::vector<float>{0.25f}));

    // Run from inside an action step: not stepped in that frame.
    std::vector<float> inner;
    // The call runs in the next step and starts the new recorder from within it. If that frame's
    // 0.25 s counted for the recorder, its log would not be empty after the first step.
    node->runAction(Call::create([&] { node->runAction(create<Recorder>(1.0f, &inner)); }));
    host.step(0.25);
    EXPECT_TRUE(inner.empty());
    host.step(0.25);
    EXPECT_EQ(inner, (std::vector<float>{0.25f}));
    // The first recorder has already ended: its steps came to 0.625 s of a 0.5 s duration, and it
    // was given 1, not 1.25. This extra second must not add another update.
    host.advance(1.0);
    // A custom action gets update(1) exactly once, at its end.
    EXPECT_EQ(std::count(ts.begin(), ts.end(), 1.0f), 1);
    EXPECT_EQ(ts.back(), 1.0f);
}

TEST_F(StageActionTest, zeroDurationElementsCompleteInTheStepThatReachesThem)
{
    Node* node = onStage();
    std::vector<std::string> log;
    // The first move has to be applied before the call reads x. The cast to int cuts off, so the
    // logged 10 also needs x to have reached 10 exactly, not 9.999.
    node->runAction(Sequence::create({
        MoveTo::create(0.0f, Vector2(10.0f, 0.0f)),
        Call::create([&] { log.push_back("a x=" + std::to_string(static_cast<int>(node->getPosition().x))); }),
        Delay::create(0.0f),
        MoveBy::create(0.5f, Vector2(100.0f, 0.0f)),
        Call::create([&] { log.push_back("end"); }),
    }));
    host.step(0.25);
    EXPECT_EQ(log, (std::vector<std::string>{"a x=10"}));
    EXPECT_NEAR(node->getPosition().x, 60.0f, 1e-3f);  // the move had the whole 0.25 s
    host.step(0.25);
    EXPECT_EQ(log, (std::vector<std::string>{"a x=10", "end"}));  // the trailing call in the ending step
    host.advance(1.0);
    EXPECT_EQ(log.size(), 2u);  // exactly once

    // Only zero durations: all in one step, in order; repeats of them too.
    log.clear();
    node->runAction(Sequence::create({Call::create([&] { log.push_back("1"); }), Delay::create(0.0f),
                                      Call::create([&] { log.push_back("2"); })}));
    // Both actions sit on the same node and the log shows them stepped in the order they were
    // started. The repeat must get through its three rounds within one step instead of spending a
    // frame on each.
    node->runAction(Repeat::create(Sequence::create({Delay::create(0.0f), Call::create([&] { log.push_back("r"); })}), 3));
    host.step();
    EXPECT_EQ(log, (std::vector<std::string>{"1", "2", "r", "r", "r"}));
}

TEST_F(StageActionTest, theRestOfAStepPassesToTheNextElement)
{
    Node* node = onStage();
    int calls = 0;
    // Two moves of 10 in 0.5 s each. A step of 0.75 s completes the first and leaves 0.25 s for
    // the second, so x is 10 + 5 = 15; dropping the rest would leave it at 10.
    node->runAction(Sequence::create({MoveBy::create(0.5f, Vector2(10.0f, 0.0f)), MoveBy::create(0.5f, Vector2(10.0f, 0.0f)),
                                      Call::create([&] { ++calls; })}));
    host.step(0.75);
    EXPECT_NEAR(node->getPosition().x, 15.0f, 1e-3f);
    host.step(5.0);  // a long frame ends it; the call runs once
    EXPECT_NEAR(node->getPosition().x, 20.0f, 1e-3f);
    EXPECT_EQ(calls, 1);

    // Spawn lasts as long as its longest element.
    Node* other = onStage();
    // The move starts from x = 20, so halfway it is at 60. The fade ends at 0.5 s, but the spawn
    // goes on until the move ends at 1 s.
    node->runAction(Spawn::create({MoveTo::create(1.0f, Vector2(100.0f, 0.0f)), FadeOut::create(0.5f)}));
    other->runAction(RepeatForever::create(Sequence::create({Delay::create(0.5f), Call::create([&] { ++calls; })})));
    host.step(0.5);
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_NEAR(node->getPosition().x, 20.0f + 80.0f * 0.5f, 1e-3f);
    host.advance(1.5);
    EXPECT_NEAR(node->getPosition().x, 100.0f, 1e-3f);
    // The calls fall due at 0.5, 1.0, 1.5 and 2.0 s. The last is right at the end of the time
    // played, so time lost between rounds would cost a call. The 1 is the call from the first
    // sequence.
    EXPECT_EQ(calls, 1 + 4);  // the forever sequence ran every 0.5 s
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(other->getNumberOfRunningActions(), 1u);
}

TEST_F(StageActionTest, cleanUpStopsActionsAndOffStageNodesWaitPaused)
{
    Node* node = onStage();
    node->runAction(RepeatForever::create(MoveBy::create(1.0f, Vector2(60.0f, 0.0f))));
    host.advance(0.5);
    EXPECT_NEAR(node->getPosition().x, 30.0f, 1e-3f);

    // Moved without clean-up: paused while off stage, running again on the new parent.
    Handle<Node> hold(node);
    // The scene was the node's only owner, so the handle taken just before is what keeps it alive
    // while it has no parent.
    node->removeFromParent(false);
    host.advance(0.5);
    EXPECT_NEAR(node->getPosition().x, 30.0f, 1e-3f);
    Node* other = onStage();
    other->addChild(node);
    host.advance(0.5);
    // The half second spent off stage is not made up for: x goes on from 30 to 60, where catching
    // up would give 90.
    EXPECT_NEAR(node->getPosition().x, 60.0f, 1e-3f);

    // With clean-up every action and schedule of the subtree goes.
    Node* child = Node::create();
    node->addChild(child);
    child->runAction(MoveBy::create(1.0f, Vector2(0.0f, 10.0f)));
    node->schedule([](float) {}, 0.0f, "tick");
    // The child is not removed itself; its action must go because it lies in the subtree being
    // cleaned up.
    node->removeFromParent(true);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(child->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(node->isScheduled("tick"));
    // Back on stage, x must stay at 60. This tells stopped actions apart from paused ones, which
    // would resume here as they did above.
    other->addChild(node);
    host.advance(0.5);
    EXPECT_NEAR(node->getPosition().x, 60.0f, 1e-3f);

    // An action run on a node that has never been on stage waits for it to enter.
    Handle<Node> fresh(Node::create());
    fresh->runAction(MoveTo::create(0.5f, Vector2(0.0f, 50.0f)));
    // Twice the length of the move. If time counted while the node waits, y would jump to 50 on
    // entry; instead 0.25 s on stage gives half the way, 25.
    host.advance(1.0);
    EXPECT_EQ(fresh->getPosition().y, 0.0f);
    scene->addChild(fresh.get());
    host.advance(0.25);
    EXPECT_NEAR(fresh->getPosition().y, 25.0f, 1e-3f);
}

TEST_F(StageActionTest, tagsFindAndStopActions)
{
    Node* node = onStage();
    // runAction returns the action it was given, which allows a tag to be set after starting. The
    // raw pointer is only compared while the action still runs, and not used after the stop.
    Action* a = node->runAction(MoveBy::create(1.0f, Vector2(1.0f, 0.0f)));
    a->setTag(7);
    node->runAction(RotateBy::create(1.0f, 90.0f))->setTag(8);
    EXPECT_EQ(node->getActionByTag(7), a);
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
    node->stopActionByTag(7);
    EXPECT_EQ(node->getActionByTag(7), nullptr);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    node->stopAllActions();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    host.advance(1.0);
    // The rotation was stopped before any frame was played, so an exact 0 is expected: neither
    // starting nor stopping it may touch the node.
    EXPECT_EQ(node->getRotation(), 0.0f);
}

TEST_F(StageActionTest, selfRemovingNodesAndClosuresFreeEverything)
{
    // A node held by the tree alone removes itself at the end of its sequence.
    bool deleted = false;
    Node* node = create<Tracked>(&deleted);
    scene->addChild(node);
    host.step();  // the release pool lets go
    // The sequence removes the node that is running it. With the tree as only owner, the node is
    // deleted while its own action is being stepped, which the stepping has to survive.
    node->runAction(Sequence::create({MoveBy::create(0.1f, Vector2(5.0f, 0.0f)), RemoveSelf::create()}));
    host.advance(0.2);
    EXPECT_TRUE(deleted);

    // A call that removes its own node with clean-up: later elements do not run.
    deleted = false;
    node = create<Tracked>(&deleted);
    scene->addChild(node);
    host.step();
    bool after = false;
    // The first closure captures a raw pointer, so it does not keep the node alive. Here the
    // removal comes in the middle of a sequence, which must notice that it was stopped before it
    // goes on to the second call in the same step.
    node->runAction(Sequence::create(
        {Call::create([node] { node->removeFromParent(); }), Call::create([&] { after = true; })}));
    host.step();
    EXPECT_TRUE(deleted);
    EXPECT_FALSE(after);

    // A closure that holds its own node: clean-up breaks the cycle.
    deleted = false;
    node = create<Tracked>(&deleted);
    scene->addChild(node);
    host.step();
    // The closure copies this handle, so the node owns an action that in turn owns the node.
    Handle<Node> self(node);
    node->runAction(RepeatForever::create(
        Sequence::create({Delay::create(0.1f), Call::create([self] { self->setRotation(self->getRotation() + 1.0f); })})));
    // Drops the test's own handle; from here the tree and the closure are the owners. The raw
    // pointer stays usable below because of them.
    self.reset();
    host.advance(0.5);
    EXPECT_FALSE(deleted);
    // Leaving the tree gives up one owner, and clean-up destroys the action and with it the
    // closure's handle. No frame is played before the check, so the deletion must happen within
    // this call.
    node->removeFromParent();
    EXPECT_TRUE(deleted);

    // Hiding, showing and a frame animation.
    auto* frames = create<FrameNode>();
    scene->addChild(frames);
    frames->runAction(Sequence::create({Hide::create(), FrameAnimation::create({"f0", "f1", "f2"}, 0.1f), Show::create()}));
    // Hide takes no time, so f0 is shown in the same step. Frame i begins at i * 0.1 s: the steps
    // reach 0.05 s for f0, 0.15 s for f1 and 0.3 s for f2.
    host.step(0.05);
    EXPECT_FALSE(frames->isVisible());
    EXPECT_EQ(frames->shown, (std::vector<std::string>{"f0"}));
    host.step(0.1);
    EXPECT_EQ(frames->shown, (std::vector<std::string>{"f0", "f1"}));
    // Passes the start of f2 at 0.2 s and the end at 0.3 s in one step: f2 must still be shown,
    // once, before Show makes the node visible.
    host.step(0.15);
    EXPECT_EQ(frames->shown, (std::vector<std::string>{"f0", "f1", "f2"}));
    EXPECT_TRUE(frames->isVisible());
}

TEST_F(StageActionTest, clonesRepeatAndReversesPlayBackwards)
{
    Node* node = onStage();
    FiniteTimeAction* there = Sequence::create({MoveBy::create(0.5f, Vector2(10.0f, 0.0f)), ScaleBy::create(0.5f, 2.0f)});
    // Each part lasts 1 s, so the checks fall on the joints. The reversed ScaleBy must divide by 2
    // to bring the scale back to 1, and the clone has to begin afresh from there.
    node->runAction(Sequence::create({there, there->reverse(), there->clone()}));
    host.advance(1.0);
    EXPECT_NEAR(node->getPosition().x, 10.0f, 1e-3f);
    EXPECT_NEAR(node->getScale(), 2.0f, 1e-3f);
    host.advance(1.0);
    EXPECT_NEAR(node->getPosition().x, 0.0f, 1e-3f);
    EXPECT_NEAR(node->getScale(), 1.0f, 1e-3f);
    host.advance(1.0);
    EXPECT_NEAR(node->getPosition().x, 10.0f, 1e-3f);

    // Made before the call, so that the message logged by reverse falls within the capture.
    korvane::test::LogCapture capture;
    // A MoveTo knows its goal but not where a node will start, so it cannot be reversed. The
    // result is null, which callers have to expect.
    EXPECT_EQ(MoveTo::create(1.0f, Vector2())->reverse(), nullptr);
    EXPECT_TRUE(capture.contains("MoveTo has no reverse"));
    // className returns a C string; wrapping one side in std::string compares the characters
    // rather than the addresses.
    EXPECT_EQ(FadeIn::create(1.0f)->reverse()->className(), std::string("FadeOut"));
}

TEST_F(StageActionTest, actionsStartedStoppedAndEndedAcrossTargetsInOneFrameKeepTheirTiming)
{
    // Many targets act; in one frame one of them starts an action on another, stops a third's and
    // a fourth's own action ends: only those three are touched, and each still behaves as alone.
    std::vector<Node*> crowd;
    for (int i = 0; i < 20; ++i)
    {
        crowd.push_back(onStage());
        crowd.back()->runAction(RepeatForever::create(RotateBy::create(1.0f, 60.0f)));
    }
    Node* starter = onStage();
    Node* started = onStage();
    Node* stopped = onStage();
    bool released = false;
    // This node never goes on stage. Once the local handle is reset, the closure's copy is the
    // owner that counts, so its deletion shows that the ended call was destroyed along with its
    // captures.
    Handle<Node> holder(create<Tracked>(&released));
    Node* ending = onStage();
    std::vector<float> startedSteps;
    stopped->runAction(RepeatForever::create(MoveBy::create(1.0f, Vector2(60.0f, 0.0f))));
    // The call's closure holds a node: it is let go by the end of the frame in which it runs.
    ending->runAction(Call::create([held = holder] { held->setTag(1); }));
    holder.reset();
    starter->runAction(Call::create([&] {
        // Long enough for two default frames of 1/60 s, so the two steps after this frame must
        // give exactly two updates, the last of them 1.
        started->runAction(create<Recorder>(2.0f / 60.0f, &startedSteps));
        stopped->stopAllActions();
    }));
    host.step();
    EXPECT_TRUE(released);
    EXPECT_TRUE(startedSteps.empty());  // started during the frame: its first step is in the next one
    const float stoppedAt = stopped->getPosition().x;
    // The stopped node got its action before the starter did and is stepped before it, so it still
    // moves 60/60 = 1 in this frame and only then is stopped.
    EXPECT_NEAR(stoppedAt, 1.0f, 1e-3f);
    host.step();
    host.step();
    EXPECT_EQ(startedSteps.size(), 2u);
    EXPECT_FLOAT_EQ(startedSteps.back(), 1.0f);
    EXPECT_FLOAT_EQ(stopped->getPosition().x, stoppedAt);
    // Three frames at 60 degrees per second make 3 degrees. A target skipped or stepped twice
    // while the others changed would be off by a whole degree.
    for (Node* node : crowd)
        EXPECT_NEAR(node->getRotation(), 3.0f, 1e-3f);

    // A target whose actions all stopped takes new ones, also from inside a frame.
    ending->runAction(Call::create([&] { stopped->runAction(MoveBy::create(1.0f / 60.0f, Vector2(6.0f, 0.0f))); }));
    // The first of these frames runs the call, which starts the new move; the second plays all of
    // the move's 1/60 s and adds 6. One frame alone would leave the node where it was stopped.
    host.step();
    host.step();
    EXPECT_FLOAT_EQ(stopped->getPosition().x, stoppedAt + 6.0f);
    // Asks the manager directly: a target whose last action has ended counts 0, and a bystander
    // still has its one endless rotation.
    EXPECT_EQ(Director::getInstance().getActionManager().numberOfRunningActions(stopped), 0u);
    EXPECT_EQ(Director::getInstance().getActionManager().numberOfRunningActions(crowd.front()), 1u);
}
