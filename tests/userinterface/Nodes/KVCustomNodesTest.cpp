// The custom nodes on the headless stage: the press delay and sounds of buttons, the skeletal
// button look, the node that loads its own sheet with its waiting sprites, and the paged scroll
// (its loop correction, lazy slots, centred element and snapping).
#include "game/GZButton.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/stage/AudioPlayer.h"
#include "platform/stage/Director.h"
#include "tests/support/KVAssertGuard.h"
#include "tests/userinterface/KVRecordingScenes.h"
#include "userinterface/Nodes/Base/KVAsyncNode.h"
#include "userinterface/Nodes/Base/KVAsyncSprite.h"
#include "userinterface/Nodes/Base/KVButton.h"
#include "userinterface/Nodes/Base/KVScroll.h"
#include "userinterface/Nodes/Base/KVVisitChildren.h"
#include "utility/KVAssertException.h"

#include <algorithm>

namespace korvane::test {
namespace {

// Drives the custom interface nodes through a headless host: a test places a node in a running
// scene, sends touches or lets time pass, and then reads what the node did. The fixture prepares a
// small sound sheet and an empty audio journal first, so the sounds found later come from the
// test's own actions. Buttons share one click counter and sit at the point that the tap helper
// touches. The scroll tests build on the same fixture and also record, in order, which elements
// were reported as centred or decentred.
class CustomNodesTest : public FreshUserInterface
{
protected:
    void SetUp() override
    {
        FreshUserInterface::SetUp();
        // The sheet is written before the audio manager is configured with it, and the journal is
        // cleared afterwards, so nothing noted during setup can count as a played effect.
        assets.writeAsset("sounds.csv",
                          "name,duration,interruptible,preload\nbutton_press,0.01,true,0\nbutton_released,0.01,true,0\n");
        userinterface::AudioManager::getInstance()->configure("sounds.csv", "ogg", "ogg");
        stage::AudioPlayer::getInstance().clearJournal();
        scene = stage::Scene::create();
        stage::Director::getInstance().runWithScene(scene);
        host().step();
    }
    // The effects played so far, by name.
    static std::vector<std::string> played()
    {
        std::vector<std::string> names;
        // The prefix "playEffect audio_android/" is 25 characters long, so the name starts at
        // index 25 and runs up to the first dot: a line beginning "playEffect
        // audio_android/button_press." gives "button_press". Journal lines of other kinds are
        // passed over.
        for (const std::string& line : stage::AudioPlayer::getInstance().getJournal())
            if (line.rfind("playEffect audio_android/", 0) == 0)
                names.push_back(line.substr(25, line.find('.') - 25));
        return names;
    }
    template <class T>
    T* placeButton()
    {
        T* button = T::create();
        button->setContentSize({100, 100});
        button->setPosition(320, 568);
        scene->addChild(button);
        // The listener adds to the fixture's counter, so the clicks of several buttons placed in
        // one test add up.
        button->setClickListener([this](stage::Widget*) { ++clicks; });
        return button;
    }
    void tap() { host().tap({320, 568}); }

    stage::Scene* scene = nullptr;
    int clicks = 0;
};

TEST_F(CustomNodesTest, theGameButtonTakesOnePressPerHalfSecondWithItsSounds)
{
    auto* button = placeButton<glazons::Button>();
    EXPECT_EQ(button->getPressDelayTime(), 500000);
    EXPECT_EQ(button->getPressedAudioEffect(), "button_press");
    EXPECT_EQ(button->getReleasedAudioEffect(), "button_released");
    // A full second passes first, so a delay counted from the button's creation could not swallow
    // the first tap.
    host().advance(1.0);
    struct Step
    {
        double wait;
        int clicks;
    };
    // Seconds after the previous tap, and the clicks counted by then.
    const Step kSteps[] = {{0.0, 1}, {0.3, 1}, {0.25, 2}, {0.1, 2}, {0.5, 3}};
    // The taps fall at about 0, 0.3, 0.55, 0.65 and 1.15 seconds. The one at 0.55 counts although
    // a refused tap came only 0.25 before it, so the half second runs from the last accepted press
    // and refused ones do not restart it.
    for (const Step& step : kSteps)
    {
        host().advance(step.wait);
        tap();
        EXPECT_EQ(clicks, step.clicks) << "after " << step.wait;
        EXPECT_FALSE(button->isHighlighted());
    }
    const std::vector<std::string> sounds = played();
    // Five taps were sent and three accepted, so a refused tap must stay silent on both press and
    // release.
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "button_press"), 3);
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "button_released"), 3);
}

TEST_F(CustomNodesTest, aButtonWithoutSoundsOrDelayPlaysNothingAndTakesEveryPress)
{
    auto* button = placeButton<glazons::Button>();
    button->disableSounds();
    // With a delay of zero, two taps a single frame apart must both count.
    button->setPressDelayTime(0);
    host().step();
    tap();
    host().step();
    tap();
    EXPECT_EQ(clicks, 2);
    EXPECT_TRUE(played().empty());
}

TEST_F(CustomNodesTest, aSkeletalButtonGoesBackToItsLoopWhenThePressAnimationEnds)
{
    auto* button = placeButton<userinterface::Button>();
    host().step();
    // The last four names are the skin, the animation played once on a press, the loop shown at
    // rest and the loop that setIdleEnabled switches to. The checks below follow the look through
    // them by the name of the current animation on track 0.
    button->setSpineAnimationConfig("button.atlas", "button.json", "default", "press", "still", "idle");
    ASSERT_TRUE(button->hasSkeleton());
    skeleton::SkeletonAnimation* look = button->getSkeleton();
    // The skeleton sits at the middle of the button: half of the 100 by 100 content size is (50,
    // 50).
    EXPECT_EQ(look->getPosition(), stage::Vector2(50, 50));
    EXPECT_FLOAT_EQ(look->getSkeletonScale(), 0.5f);
    EXPECT_TRUE(button->isDefaultLayoutDisabled());
    ASSERT_NE(look->getCurrent(0), nullptr);
    EXPECT_EQ(look->getCurrent(0)->getAnimationName(), "still");

    host().touchBegin({320, 568});
    EXPECT_EQ(look->getCurrent(0)->getAnimationName(), "press");
    EXPECT_FALSE(look->getCurrent(0)->getLoop());
    // Waits a little longer than the press animation lasts while the finger stays down. The return
    // to the resting loop therefore has to come from the end of the animation and not from the
    // release, which only delivers the click.
    host().advance(skeleton::SkeletonAnimation::kUnknownAnimationDuration + 0.1);
    EXPECT_FALSE(button->isPressAnimationPlaying());
    EXPECT_EQ(look->getCurrent(0)->getAnimationName(), "still") << "the finger is still down";
    EXPECT_TRUE(look->getCurrent(0)->getLoop());
    host().touchEnd({320, 568});
    EXPECT_EQ(clicks, 1);

    button->setIdleEnabled(false);
    EXPECT_TRUE(button->isIdleEnabled()) << "every call turns the idle loop on";
    EXPECT_EQ(look->getCurrent(0)->getAnimationName(), "idle");

    // Inside this scope a failed check throws, which lets the test see two refusals: configuring
    // the skeleton a second time, and asking for the idle loop on a button that has no skeleton
    // yet.
    AssertThrowingScope throwing;
    EXPECT_THROW(button->setSpineAnimationConfig("a", "b", "c", "d", "e", "f"), utility::AssertException);
    EXPECT_THROW(placeButton<userinterface::Button>()->setIdleEnabled(true), utility::AssertException);
}

TEST_F(CustomNodesTest, anAutoloadNodeAsksForItsSheetAndItsWaitingSpritesAppear)
{
    assets.writeAsset("ui/world/map.plist", R"({"frames": {"road.png": {"x": 0, "y": 0, "w": 8, "h": 8}}})");
    assets.writeAsset("ui/world/map.png", stage::test::TempAssets::png(8, 8));
    auto* node = userinterface::AsyncNode::create();
    // The text after "autoload=" is the sheet's path without its extension, which leads to
    // map.plist for the frames and map.png for the texture.
    node->setName("autoload=ui/world/map");
    auto* sprite = userinterface::AsyncSprite::create();
    auto* data = stage::ExtensionData::create();
    // The "async" property is set before the frame is asked for. The sprite then stays hidden and
    // remembers "road.png" as pending, because the sheet that holds this frame is not loaded yet.
    data->setCustomProperty("async");
    sprite->addComponent(data);
    sprite->setSpriteFrame("road.png");
    EXPECT_FALSE(sprite->isVisible());
    EXPECT_EQ(sprite->getPendingFrameName(), "road.png");
    node->addChild(sprite);
    // This child has neither the property nor a frame, so the node also meets a sprite that is
    // waiting for nothing.
    auto* plain = userinterface::AsyncSprite::create();
    node->addChild(plain);

    scene->addChild(node);
    // No frame has run since addChild, so the request must already be queued when the node enters
    // the running scene.
    EXPECT_EQ(userinterface::AssetAsyncLoader::getInstance()->getWaitingCount("ui/world/map.png"), 1u);
    // The texture is read off the main thread.
    ASSERT_TRUE(host().runUntil([&] { return sprite->isVisible(); }, 5.0));
    EXPECT_EQ(sprite->getSpriteFrameName(), "road.png");
    // runUntil stops as soon as the sprite is visible, which catches it early in its fade; half a
    // second later it must be opaque.
    EXPECT_LT(sprite->getOpacity(), 255) << "fading in";
    host().advance(0.5);
    EXPECT_EQ(sprite->getOpacity(), 255);

    // The sheet is cached now: a second node shows its sprites at once, without a fade.
    auto* again = userinterface::AsyncNode::create();
    again->setName("autoload=ui/world/map");
    auto* waiting = userinterface::AsyncSprite::create();
    waiting->addComponent(stage::ExtensionData::create());
    static_cast<stage::ExtensionData*>(waiting->getComponent(stage::ExtensionData::kName))->setCustomProperty("async");
    waiting->setSpriteFrame("road.png");
    again->addChild(waiting);
    scene->addChild(again);
    // Checked straight after addChild without a frame in between: with the sheet cached, the
    // sprite must be shown and fully opaque within that call.
    EXPECT_TRUE(waiting->isVisible());
    EXPECT_EQ(waiting->getOpacity(), 255);
    EXPECT_EQ(waiting->getSpriteFrameName(), "road.png");
}

TEST_F(CustomNodesTest, aNodeWithoutTheAutoloadNameLoadsNothingAndVisitingGoesDeepestFirst)
{
    auto* node = userinterface::AsyncNode::create();
    // The prefix is there but the path is empty. Treated as a path it would ask for ".png", which
    // is why the loader is checked for that name below.
    node->setName("autoload=");
    auto* outer = userinterface::AsyncSprite::create();
    outer->setName("outer");
    auto* inner = userinterface::AsyncSprite::create();
    inner->setName("inner");
    outer->addChild(inner);
    node->addChild(outer);
    scene->addChild(node);
    host().advance(0.5);
    EXPECT_EQ(userinterface::AssetAsyncLoader::getInstance()->getWaitingCount(".png"), 0u);
    std::vector<std::string> order;
    userinterface::visitChildren<userinterface::AsyncSprite>(
        [&](userinterface::AsyncSprite* sprite) { order.push_back(sprite->getName()); }, node);
    EXPECT_EQ(order, (std::vector<std::string>{"inner", "outer"}));
    // A null root must be accepted and lead to no callback; a single call would fail the test.
    userinterface::visitChildren<userinterface::AsyncSprite>([&](userinterface::AsyncSprite*) { FAIL(); }, nullptr);
}

class ScrollTest : public CustomNodesTest
{
protected:
    userinterface::Scroll* makeScroll(bool looping, int count)
    {
        auto* scroll = userinterface::Scroll::create(looping, {640, 300}, {200, 300},
                                                     userinterface::Scroll::kDirectionHorizontal, count);
        // The node's tag stores the index it was made for, so the centred callback can check that
        // the node and the index it receives belong together.
        scroll->setLoadElementCallback([this](int index) {
            ++loads;
            stage::Node* node = stage::Node::create();
            node->setTag(index);
            return node;
        });
        scroll->setElementCenteredCallback([this](stage::Node* node, int index) {
            EXPECT_EQ(node->getTag(), index);
            events.push_back("centred " + std::to_string(index));
        });
        scroll->setElementDescenteredCallback(
            [this](stage::Node*, int index) { events.push_back("decentred " + std::to_string(index)); });
        scroll->setPosition(0, 400);
        scene->addChild(scroll);
        return scroll;
    }
    // Drags across the middle of the scroll by dx points.
    void dragBy(float dx) { host().drag({320 - dx / 2, 550}, {320 + dx / 2, 550}); }

    int loads = 0;
    std::vector<std::string> events;
};

TEST_F(ScrollTest, theLoopCorrectionAndIndexOffsetFollowFromTheViewAndElementLengths)
{
    struct Case
    {
        float view, element;
        int count;
        float correction;
        int offset;
    };
    // The numbers follow from the gap beside a centred element, (view - element) / 2. For 640 and
    // 200 the gap is 220: one whole element and 20 points, so the offset is 1 + 1 = 2 and the
    // correction 200 - 20 = 180. For 600 and 200 the gap is exactly one element, nothing is left
    // over, and the correction is a full 200.
    const Case kCases[] = {{640, 200, 5, 180, 2}, {640, 300, 3, 130, 1}, {600, 200, 4, 200, 2}};
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.element);
        stage::Handle<userinterface::Scroll> scroll(userinterface::Scroll::create(
            true, {c.view, 100}, {c.element, 100}, userinterface::Scroll::kDirectionHorizontal, c.count));
        ASSERT_TRUE(scroll);
        EXPECT_FLOAT_EQ(scroll->getCenterCorrection(), c.correction);
        EXPECT_EQ(scroll->getIndexOffset(), c.offset);
        // The looping scroll starts a thousand full rounds away from zero, for example 200 x 1000
        // x 5 = 1000000, while the one that does not loop starts at zero.
        EXPECT_FLOAT_EQ(scroll->getLoopOrigin(), c.element * 1000 * c.count);
    }
    stage::Handle<userinterface::Scroll> flat(
        userinterface::Scroll::create(false, {640, 100}, {200, 100}, userinterface::Scroll::kDirectionHorizontal, 5));
    EXPECT_FLOAT_EQ(flat->getLoopOrigin(), 0.0f);
    EXPECT_EQ(flat->getIndexOffset(), 0);
}

TEST_F(ScrollTest, aScrollWithoutOneDirectionIsRefused)
{
    // Neither value names a single direction. The inner block ends the throwing scope before the
    // quiet one starts, so both outcomes are seen: an exception when failed checks throw, and a
    // null scroll when they do not.
    for (int direction : {0, 3})
    {
        SCOPED_TRACE(direction);
        {
            AssertThrowingScope throwing;
            EXPECT_THROW(userinterface::Scroll::create(true, {640, 100}, {200, 100}, direction, 5),
                         utility::AssertException);
        }
        AssertThrowingScope quiet(false);
        EXPECT_EQ(userinterface::Scroll::create(true, {640, 100}, {200, 100}, direction, 5), nullptr);
    }
}

TEST_F(ScrollTest, onlyTheSlotsOverTheViewAndOneOnEachSideAreLoaded)
{
    auto* scroll = makeScroll(false, 10);
    std::vector<int> slots;
    for (const auto& [slot, node] : scroll->getLoadedElements())
    {
        slots.push_back(slot);
        EXPECT_EQ(node->getPosition(), stage::Vector2(200.0f * static_cast<float>(slot), 0.0f));
        EXPECT_EQ(node->getContentSize(), stage::Size(200, 300));
    }
    // The 640 point view touches slots 0 to 3, and slot 4 is the spare on the right. There is no
    // spare on the left because a scroll that does not loop has no slot before 0.
    EXPECT_EQ(slots, (std::vector<int>{0, 1, 2, 3, 4}));
    dragBy(-600);
    host().advance(0.5);
    slots.clear();
    for (const auto& entry : scroll->getLoadedElements())
        slots.push_back(entry.first);
    // The view now covers 600 to 1240, which touches slots 3 to 6; one spare on each side gives 2
    // to 7, and slots 0 and 1 are gone.
    EXPECT_EQ(slots, (std::vector<int>{2, 3, 4, 5, 6, 7})) << "at 600 points in";
    EXPECT_TRUE(events.empty()) << "a scroll that does not loop reports no centred element";
}

TEST_F(ScrollTest, scrollingOneElementMovesTheCentredElementByOneAndWraps)
{
    auto* scroll = makeScroll(true, 5);
    scroll->centerAtIndex(3);
    EXPECT_EQ(events, std::vector<std::string>{"centred 3"});
    // The view holds 3.2 elements; one more on each side, and the slots cut at both edges.
    EXPECT_EQ(scroll->getLoadedElements().size(), 7u);
    struct Step
    {
        float dx;
        std::vector<std::string> events;
    };
    // A drag to the left brings in the next index and one to the right the previous, wrapping from
    // 4 to 0 and back. The old element must be reported as decentred before the new one is
    // reported as centred.
    const Step kSteps[] = {
        {-200, {"decentred 3", "centred 4"}},
        {-200, {"decentred 4", "centred 0"}},
        {200, {"decentred 0", "centred 4"}},
    };
    for (const Step& step : kSteps)
    {
        events.clear();
        dragBy(step.dx);
        host().advance(0.5);
        EXPECT_EQ(events, step.events) << step.dx;
        EXPECT_LE(scroll->getLoadedElements().size(), 7u);
    }
}

TEST_F(ScrollTest, aReleaseBetweenTwoElementsSnapsToTheNearest)
{
    auto* scroll = makeScroll(true, 5);
    scroll->centerAtIndex(1);
    const float start = scroll->getContainerPosition();
    // 150 of 200 points is past the halfway mark, so the release runs on to a full element. The 60
    // points dragged back afterwards are under half of one, so the scroll returns to the same
    // place.
    dragBy(-150);
    host().advance(0.5);
    EXPECT_NEAR(scroll->getContainerPosition(), start - 200, 1.0f) << "three quarters on: the next element";
    EXPECT_EQ(events.back(), "centred 2");
    dragBy(60);
    host().advance(0.5);
    EXPECT_NEAR(scroll->getContainerPosition(), start - 200, 1.0f) << "less than half back: stays";
}

} // namespace
} // namespace korvane::test
