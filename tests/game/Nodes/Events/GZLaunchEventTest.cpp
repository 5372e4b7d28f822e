// A launch: the cell flashes in the launched piece's colour (white for a colour without one, none
// without a piece), the children are handed on and the completion comes at once.
#include "game/Nodes/Events/GZLaunchEvent.h"

#include "collapse/KVLaunchEvent.h"
#include "tests/game/Nodes/Events/GZPresentationFixture.h"
#include "tests/support/KVEventTrees.h"

#include <gtest/gtest.h>

namespace korvane::test {
namespace {

namespace c = korvane::collapse;

// A launch whose piece is set as the board engine's launch sets it.
class LaunchWithPiece : public c::LaunchEvent
{
public:
    LaunchWithPiece(const c::Point& location, std::shared_ptr<c::Piece> piece) : LaunchEvent(location)
    {
        m_piece = std::move(piece);
    }
};

class LaunchEventTest : public GamePresentationFixture
{
};

TEST_F(LaunchEventTest, theCellFlashesByThePieceColourAndTheLaunchCompletesAtOnce)
{
    struct Case
    {
        int type;
        stage::Rgb colour;
    };
    const Case cases[] = {{0, {128, 0, 181}},  {1, {252, 94, 134}}, {2, {134, 216, 31}},  {3, {251, 45, 97}},
                          {4, {31, 214, 228}}, {5, {253, 220, 52}}, {6, {130, 30, 13}},   {7, {255, 255, 255}},
                          {-1, {255, 255, 255}}};
    const c::Point at(2, 1);
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(entry.type);
        view()->flashes.clear();
        auto launch = std::make_shared<LaunchWithPiece>(at, std::make_shared<c::Piece>(entry.type));
        int handOns = 0;
        launch->addChild(std::make_shared<HandOnCountingChild>(handOns));
        fire(launch, "launch");
        counter().expectEachOnce();
        EXPECT_EQ(handOns, 1);
        ASSERT_EQ(view()->flashes.size(), 1u);
        const FlashRecordingTile::Flash& flash = view()->flashes[0];
        EXPECT_EQ(flash.location, at);
        EXPECT_EQ(flash.colour, entry.colour);
        EXPECT_FLOAT_EQ(flash.duration, 0.5f);
        EXPECT_FLOAT_EQ(flash.strength, 0.3f);
        releaseEventTree(launch);
    }
    host.advance(1.0);
    view()->flashes.clear();

    auto bare = std::make_shared<c::LaunchEvent>(at);
    int handOns = 0;
    bare->addChild(std::make_shared<HandOnCountingChild>(handOns));
    fire(bare, "launch without a piece");
    counter().expectEachOnce();
    EXPECT_EQ(handOns, 1);
    EXPECT_TRUE(view()->flashes.empty());
    releaseEventTree(bare);
}

} // namespace
} // namespace korvane::test
