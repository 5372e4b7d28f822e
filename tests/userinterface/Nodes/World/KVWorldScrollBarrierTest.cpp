// Scroll barriers: when each side counts as overtaken and the offset that brings it back; the
// world-status barrier holds only before a world that is not playable; the book honours them.
#include "tests/userinterface/Nodes/World/KVWorldBookTestSupport.h"

namespace korvane::test {
namespace {

using level::WorldStatus;

class WorldScrollBarrierTest : public WorldFixture
{
};

TEST_F(WorldScrollBarrierTest, eachSideIsOvertakenOnlyPastItsScreenEdge)
{
    struct Case
    {
        bool leftSide;
        float x;
        bool overtaken;
        float offset;
    };
    const Case cases[] = {
        {true, 0.0f, false, 0.0f},   {true, 10.0f, true, -10.0f}, {true, -5.0f, false, 0.0f},
        {false, 640.0f, false, 0.0f}, {false, 600.0f, true, 40.0f}, {false, 700.0f, false, 0.0f},
    };
    scene = runScene();
    for (const Case& c : cases)
    {
        userinterface::WorldScrollBarrier* barrier = userinterface::WorldScrollBarrier::create(c.leftSide);
        barrier->setPosition(c.x, 100.0f);
        scene->addChild(barrier);
        EXPECT_EQ(barrier->isOverTaken(), c.overtaken) << c.leftSide << " " << c.x;
        EXPECT_FLOAT_EQ(barrier->getOffset(), c.offset) << c.leftSide << " " << c.x;
        barrier->removeFromParent();
    }
}

TEST_F(WorldScrollBarrierTest, aWorldStatusBarrierHoldsBeforeAWorldThatIsNotPlayable)
{
    struct Case
    {
        const char* name;
        WorldStatus status;
        bool holds;
    };
    const Case cases[] = {
        {"barrier_2", WorldStatus::Locked, true},
        {"barrier_2", WorldStatus::Unlocked, true},
        {"barrier_2", WorldStatus::Playable, false},
        {"barrier_two", WorldStatus::Locked, false},
        {"wall", WorldStatus::Locked, false},
    };
    scene = runScene();
    for (const Case& c : cases)
    {
        levels()->setWorldStatus(2, c.status);
        auto* barrier = userinterface::WorldScrollBarrierWorldStatus::create();
        barrier->setName(c.name);
        barrier->setPosition(600.0f, 100.0f);
        scene->addChild(barrier);
        EXPECT_EQ(barrier->isOverTaken(), c.holds) << c.name << " " << c.status.getKey();
        EXPECT_FLOAT_EQ(barrier->getOffset(), c.holds ? 40.0f : 0.0f) << c.name;
        barrier->removeFromParent();
    }
}

TEST_F(WorldScrollBarrierTest, theBookScrollsBackToABarrierAndAnUnscrollableBookIgnoresIt)
{
    levels()->setWorldStatus(2, WorldStatus::Locked);
    // Page 1 holds the barrier at its right edge: the map may show page 1 but never beyond it.
    for (const bool scrollable : {true, false})
    {
        assets.writeAsset("map/barrier.csb", R"({"children": [{"reader": "WorldScrollBarrierWorldStatusNodeReader",
            "name": "barrier_2", "properties": {"position": [320, 0]}}]})");
        const std::string config = writeBook({{{{0, 0}}, {"level_0_0"}}, {{{0, 1}}, {"level_0_1"}}, {{{0, 2}}, {}},
                                              {{{0, 3}}, {}}},
                                             scrollable ? R"("scrollable": true)" : R"("scrollable": false)");
        // Page 1's layout is replaced by the one with the barrier.
        std::string text = stage::FileUtilities::getInstance().getStringFromFile(config);
        const std::string from = "map/page1.csb";
        text.replace(text.find(from), from.size(), "map/barrier.csb");
        assets.writeAsset("map/book.json", text);

        userinterface::WorldBook* book = showBook("map/book.json");
        ASSERT_NE(book, nullptr);
        host().step();
        book->getScrollView()->setInnerContainerPosition(stage::Vector2(-900.0f, 0.0f));
        // The barrier sits at 2 x 640 = 1280 in the book: the view's right edge may not pass it.
        EXPECT_FLOAT_EQ(book->getScrollOffset(), scrollable ? -640.0f : -900.0f) << scrollable;
        book->removeFromParent();
        hostSlot = std::make_unique<stage::HeadlessHost>();
    }
}

} // namespace
} // namespace korvane::test
