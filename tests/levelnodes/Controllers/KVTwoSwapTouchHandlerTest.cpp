/*
 * Drives a two-swap touch handler with simulated touches and checks which cells it hands to its
 * delegate and which touches it claims. The fixture hangs the handler's listener on a board node
 * in a running scene and adds a second listener that counts the touches that get through. Touches
 * enter through the headless host, the delegate turns points into cells and records each
 * selection, and the tests compare those records with what the gesture should give.
 */
#include "levelnodes/Controllers/KVTwoSwapTouchHandler.h"

#include "levelnodes/Controllers/KVBoardTouchHandlerDelegate.h"
#include "platform/stage/Director.h"
#include "platform/stage/HeadlessHost.h"
#include "platform/stage/Input.h"
#include "platform/stage/Scene.h"
#include "tests/support/KVAssertGuard.h"
#include "utility/KVAssertHandler.h"

#include <gtest/gtest.h>

#include <cmath>

using korvane::collapse::Point;
using korvane::levelnodes::TwoSwapTouchHandler;

namespace {

using Selection = std::vector<Point>;

// A 4 x 4 grid of 64-point cells from the scene's origin; it may also name a second cell under a
// point, which the handler must not take.
class GridDelegate : public korvane::levelnodes::BoardTouchHandlerDelegate
{
public:
    void cellLocationsSelected(const std::vector<Point>& locations) override { selections.push_back(locations); }
    std::vector<Point> getSelectedCellLocations(const stage::Vector2& point) override
    {
        // Counted here but not in the overload that takes a touch, so a count above zero shows
        // that the handler asked about a bare point, not just about the touch itself.
        ++probes;
        return cellsAt(point);
    }
    std::vector<Point> getSelectedCellLocations(stage::Touch* touch) override { return cellsAt(touch->getLocation()); }

    std::vector<Point> cellsAt(const stage::Vector2& p) const
    {
        // The range check has to come before the cast, which truncates towards zero: x = -10 would
        // otherwise land in column 0. The upper edge is exclusive, so x = 255 is column 3 and x =
        // 256 is off the board.
        if (p.x < 0.0f || p.y < 0.0f || p.x >= 256.0f || p.y >= 256.0f)
            return {};
        Point cell(static_cast<int>(p.x / 64.0f), static_cast<int>(p.y / 64.0f));
        if (twoCellsUnder)
            return {cell, Point(cell.x, cell.y + 1)};
        return {cell};
    }

    std::vector<Selection> selections;
    int probes = 0;
    bool twoCellsUnder = false;
};

class TouchHandlerTest : public ::testing::Test
{
protected:
    TouchHandlerTest() : handler(&delegate, {})
    {
        scene = stage::Scene::create();
        stage::Director::getInstance().runWithScene(scene.get());
        // Whatever lies under the board hears the touches the handler does not claim.
        below = stage::TouchListener::create();
        below->onBegan = [this](stage::Touch*, stage::TouchEvent*) {
            ++touchesBelow;
            return false;
        };
        stage::Director::getInstance().getInputDispatcher().addListener(below.get(), 1);
        board = stage::Node::create();
        scene->addChild(board);
        handler.setListenerOnNode(board);
    }

    // Members are destroyed in reverse order, so the handler goes before the delegate it points
    // to, and the host outlasts everything built on it.
    stage::HeadlessHost host;
    stage::Handle<stage::Scene> scene;
    stage::Handle<stage::TouchListener> below;
    stage::Node* board = nullptr;
    GridDelegate delegate;
    TwoSwapTouchHandler handler;
    int touchesBelow = 0;
};

} // namespace

TEST_F(TouchHandlerTest, dragsAndTapsSelectAsTheProbeAllows)
{
    struct Case
    {
        const char* what;
        stage::Vector2 from;
        stage::Vector2 to;
        int moves;
        std::vector<Selection> selections;
        bool probed;
    };
    const Case cases[] = {
        // 2.5 points towards the right neighbour: the probe 5 points from the start lies in it.
        {"short flick", {60, 32}, {62.5f, 32}, 4, {{{0, 0}, {1, 0}}}, true},
        {"flick upwards", {32, 60}, {32, 62.5f}, 1, {{{0, 0}, {0, 1}}}, true},
        // Exactly 2.0 points never probes: the release hands over the one cell.
        {"drag of two points", {60, 32}, {62, 32}, 4, {{{0, 0}}}, false},
        {"press and release", {32, 32}, {32, 32}, 1, {{{0, 0}}}, false},
        // A slide across two neighbours hands over the first neighbour once.
        {"long slide", {32, 32}, {160, 32}, 8, {{{0, 0}, {1, 0}}}, true},
        {"off the board", {300, 300}, {310, 300}, 2, {}, false},
    };
    for (const Case& c : cases)
    {
        // The cases share one handler, so the records are emptied for each gesture and a case also
        // fails if the one before it left state behind.
        delegate.selections.clear();
        delegate.probes = 0;
        host.drag(c.from, c.to, c.moves);
        EXPECT_EQ(delegate.selections, c.selections) << c.what;
        EXPECT_EQ(delegate.probes > 0, c.probed) << c.what;
    }
}

TEST_F(TouchHandlerTest, claimedTouchesAreSwallowedAndOthersPassBelow)
{
    host.tap({32, 32});
    EXPECT_EQ(touchesBelow, 0);
    host.tap({400, 400});
    EXPECT_EQ(touchesBelow, 1);

    // Disabled, the handler must not claim even a drag that starts on the board: the count below
    // rises to 2 while the selections stay at the one from the first tap.
    handler.disableTouches();
    host.drag({60, 32}, {70, 32});
    EXPECT_EQ(touchesBelow, 2);
    EXPECT_EQ(delegate.selections.size(), 1u);

    handler.enableTouches();
    host.tap({32, 32});
    EXPECT_EQ(touchesBelow, 2);
    EXPECT_EQ(delegate.selections.size(), 2u);
}

TEST_F(TouchHandlerTest, disablingDuringAClaimedTouchStopsItsMoves)
{
    // The touch is claimed while the handler is still enabled. The later move ends at x = 70,
    // inside cell (1, 0), so a handler that still followed moves could hand over a pair.
    host.touchBegin({60, 32});
    handler.disableTouches();
    host.touchMove({70, 32});
    host.touchEnd({70, 32});
    // The touch ends with its one cell: only moves check the flag.
    EXPECT_EQ(delegate.selections, (std::vector<Selection>{{{0, 0}}}));
}

TEST_F(TouchHandlerTest, twoCellsUnderOnePointFailTheCheck)
{
    delegate.twoCellsUnder = true;
    // Has to be in scope before the touch begins, so that the failed check arrives as an exception
    // EXPECT_THROW can catch.
    korvane::test::AssertThrowingScope throwing;
    EXPECT_THROW(host.touchBegin({32, 32}), korvane::utility::AssertException);
}

TEST_F(TouchHandlerTest, handlerThatIsGoneHearsNoTouch)
{
    // Allocated on the heap so that it can be destroyed while its node stays in the scene. With
    // the fixture's handler disabled, a claimed tap could only come from a listener the deleted
    // one left behind.
    auto* second = new TwoSwapTouchHandler(&delegate, {});
    stage::Node* other = stage::Node::create();
    scene->addChild(other);
    second->setListenerOnNode(other);
    handler.disableTouches();
    delete second;
    host.tap({32, 32});
    EXPECT_TRUE(delegate.selections.empty());
    EXPECT_EQ(touchesBelow, 1);
}
