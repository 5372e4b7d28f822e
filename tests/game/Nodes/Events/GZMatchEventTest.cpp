// A match: a sound of the match group, the children handed on, the completion at once, then the
// score popped in the match's colour.
#include "game/Nodes/Events/GZMatchEvent.h"

#include "collapse/KVMatch.h"
#include "tests/game/Nodes/Events/GZPresentationFixture.h"
#include "tests/support/KVEventTrees.h"

#include <gtest/gtest.h>

namespace korvane::test {
namespace {

namespace c = korvane::collapse;

class MatchEventTest : public GamePresentationFixture
{
};

TEST_F(MatchEventTest, aMatchSoundsHandsOnCompletesAtOnceAndThenPopsItsScoreInItsColour)
{
    auto match = std::make_shared<c::Match>(board.model.get(), nullptr, 0, c::Point(1, 1), 3, false, 0);
    int handOns = 0;
    match->addChild(std::make_shared<HandOnCountingChild>(handOns));
    size_t popsAtCompletion = 99;
    int handOnsAtCompletion = -1;
    fire(match, "match", [&]() {
        popsAtCompletion = view()->pops.size();
        handOnsAtCompletion = handOns;
    });
    counter().expectEachOnce();
    EXPECT_EQ(handOnsAtCompletion, 1);
    EXPECT_EQ(popsAtCompletion, 0u);
    ASSERT_EQ(view()->pops.size(), 1u);
    EXPECT_EQ(view()->pops[0].event, match);
    EXPECT_EQ(view()->pops[0].colour, 3);
    EXPECT_EQ(timesPlayed("match_"), 1);
    host.advance(1.0);
    counter().expectEachOnce();
    EXPECT_EQ(handOns, 1);
    view()->pops.clear();
    releaseEventTree(match);
}

} // namespace
} // namespace korvane::test
