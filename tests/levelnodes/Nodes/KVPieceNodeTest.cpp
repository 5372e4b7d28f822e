/*
 * Checks what a piece node shows for its piece and how its throb, shake, tint and moves run over
 * time. Most tests build a node through the fixture's view, give it a piece and look at its
 * children: one display node, plus a tagged direction indicator for each direction of a line
 * powerup. The timed tests step the host's clock to chosen moments and compare scale, rotation,
 * colour or position there.
 */
#include "levelnodes/Nodes/KVPieceNode.h"

#include "collapse/KVColorBombPowerup.h"
#include "collapse/KVLinearPowerup.h"
#include "collapse/KVManualLinearPowerup.h"
#include "collapse/KVMultipleLinearPowerup.h"
#include "collapse/KVSecretAgentPowerup.h"
#include "platform/system/Clock.h"
#include "tests/levelnodes/KVLevelNodesFixture.h"

#include <gtest/gtest.h>

#include <cmath>

using korvane::collapse::Piece;
using korvane::collapse::Point;
using korvane::collapse::Powerup;
using korvane::levelnodes::PieceNode;
using korvane::test::BoardViewFixture;

namespace {

// A line powerup whose direction character no look knows.
class OddLinearPowerup : public korvane::collapse::LinearPowerup
{
public:
    OddLinearPowerup() : LinearPowerup(0u) {}
    operator char() const override { return '?'; }
};

// The game's asset manager may have no direction indicator to give.
class NoIndicatorAssets : public korvane::test::TileSizedAssetManager
{
public:
    stage::Node* linearPowerupDirectionIndicator() override { return nullptr; }
};

// Angles come in child order, so a comparison with an expected list also checks the order in which
// the indicators were added.
std::vector<float> indicatorAngles(PieceNode* node)
{
    std::vector<float> angles;
    for (stage::Node* child : node->getChildren())
    {
        if (child->getTag() == PieceNode::kDirectionIndicatorTag)
            angles.push_back(child->getRotation());
    }
    return angles;
}

class PieceNodeTest : public BoardViewFixture
{
protected:
    // The piece is set before the node joins the view. A null powerup gives a plain piece.
    PieceNode* pieceWith(std::shared_ptr<Powerup> powerup, int type = 1)
    {
        auto piece = std::make_shared<Piece>(type);
        piece->setPowerup(std::move(powerup));
        PieceNode* node = view->createPiece();
        node->setPiece(piece);
        view->addChild(node);
        return node;
    }
};

} // namespace

TEST_F(PieceNodeTest, directionIndicatorsFollowTheLinePowerupsDirectionCharacter)
{
    using korvane::collapse::LinearPowerup;
    using korvane::collapse::MultipleLinearPowerup;
    struct Case
    {
        std::shared_ptr<Powerup> powerup;
        std::vector<float> angles;
    };
    // Directions 0, 1 and 2 turn the indicator by 0, 60 and -60 degrees, and a powerup with two
    // directions gets one indicator for each, in the order of its list. The unknown character
    // still gets an indicator, at 0 degrees, while a colour bomb or no powerup gets none.
    const Case cases[] = {
        {std::make_shared<LinearPowerup>(0u), {0.0f}},
        {std::make_shared<LinearPowerup>(1u), {60.0f}},
        {std::make_shared<LinearPowerup>(2u), {-60.0f}},
        {std::make_shared<OddLinearPowerup>(), {0.0f}},
        {std::make_shared<MultipleLinearPowerup>(std::vector<uint32_t>{0, 1}), {0.0f, 60.0f}},
        {std::make_shared<MultipleLinearPowerup>(std::vector<uint32_t>{0, 2}), {0.0f, -60.0f}},
        {std::make_shared<MultipleLinearPowerup>(std::vector<uint32_t>{1, 2}), {60.0f, -60.0f}},
        {std::make_shared<korvane::collapse::ColorBombPowerup>(), {}},
        {nullptr, {}},
    };
    for (const Case& c : cases)
    {
        PieceNode* node = pieceWith(c.powerup);
        // The cast runs the powerup's own conversion to char; '-' stands for no powerup. It is
        // used only in the failure messages.
        const char direction = c.powerup ? static_cast<char>(*c.powerup) : '-';
        EXPECT_EQ(indicatorAngles(node), c.angles) << "direction '" << direction << "'";
        ASSERT_NE(node->getDisplayNode(), nullptr) << "direction '" << direction << "'";
        EXPECT_EQ(node->getDisplayNode()->getParent(), node);
    }
}

TEST_F(PieceNodeTest, refreshingToAnotherPowerupLeavesNoIndicatorBehind)
{
    PieceNode* node =
        pieceWith(std::make_shared<korvane::collapse::MultipleLinearPowerup>(std::vector<uint32_t>{1, 2}));
    ASSERT_EQ(indicatorAngles(node).size(), 2u);

    node->getPiece()->setPowerup(std::make_shared<korvane::collapse::SecretAgentPowerup>(1));
    node->updateNode();
    EXPECT_TRUE(indicatorAngles(node).empty());
    // The one child left is the display node: both old indicators and the earlier display node
    // have to be gone after the update.
    EXPECT_EQ(node->getChildrenCount(), 1u);

    node->getPiece()->setPowerup(std::make_shared<korvane::collapse::ManualLinearPowerup>());
    node->updateNode();
    EXPECT_EQ(node->getChildrenCount(), 1u);
    // Looks inside the display node too, so an indicator placed one level deeper would be noticed.
    EXPECT_EQ(node->getDisplayNode()->getChildrenCount(), 0u);
}

TEST_F(PieceNodeTest, missingIndicatorIsNeverAddedAsAChild)
{
    NoIndicatorAssets assets;
    // The factory pointer is static and assets is local to this test, so the pointer has to go
    // back to the fixture's manager before the test returns. The checks in between are EXPECTs,
    // which carry on after a failure, so the last line is reached.
    korvane::userinterface::AssetManager::factory = &assets;
    PieceNode* node =
        pieceWith(std::make_shared<korvane::collapse::MultipleLinearPowerup>(std::vector<uint32_t>{0, 1}));
    EXPECT_TRUE(indicatorAngles(node).empty());
    EXPECT_EQ(node->getChildrenCount(), 1u);
    korvane::userinterface::AssetManager::factory = &slots.assets;
}

TEST_F(PieceNodeTest, pieceTypeOutsideTheGameDefinitionShowsNothing)
{
    // Type 4 still has a display and type 5 has none, which tests both sides of the edge of the
    // definition.
    EXPECT_EQ(pieceWith(nullptr, 5)->getDisplayNode(), nullptr);
    EXPECT_EQ(pieceWith(nullptr, Piece::kNoType)->getDisplayNode(), nullptr);
    EXPECT_NE(pieceWith(nullptr, 4)->getDisplayNode(), nullptr);
}

TEST_F(PieceNodeTest, throbCatchesUpWithTheHalfSecondThenPulsesWithIt)
{
    struct Case
    {
        double offset; // seconds after a half-second boundary
        double catchUp; // e: the time left to the next boundary
    };
    // Offset and catch-up add up to half a second. Exactly on a boundary the catch-up is a whole
    // half second, not zero.
    const Case cases[] = {{0.12, 0.38}, {0.0, 0.5}, {0.4, 0.1}};
    for (const Case& c : cases)
    {
        // The host's clock starts on a whole second; bring it to the wanted phase.
        int64_t ms = platform::clock::nowMicros() / 1000;
        // At 120 ms past a boundary this gives (500 - 120) % 500 = 380 ms. The outer remainder
        // turns the 500 of a clock already on the boundary into 0.
        double toBoundary = (500 - ms % 500) % 500 / 1000.0;
        if (toBoundary + c.offset > 0.0)
            host.step(toBoundary + c.offset);
        PieceNode* node = pieceWith(nullptr);
        node->setThrob(true);
        EXPECT_TRUE(node->isThrobbing());

        host.step(c.catchUp / 2.0);
        // The catch-up pulse peaks halfway, at a height in proportion to its length: 1 + 0.2 *
        // 0.38 = 1.076 for the first case. A full half second gives 1.1, the same as the steady
        // pulse.
        EXPECT_NEAR(node->getScale(), 1.0 + 0.2 * c.catchUp, 1e-4) << "offset " << c.offset;
        host.step(c.catchUp / 2.0);
        EXPECT_NEAR(node->getScale(), 1.0, 1e-4) << "offset " << c.offset;
        // On the boundary now: the steady pulse peaks a quarter second later and every half second.
        EXPECT_EQ(platform::clock::nowMicros() / 1000 % 500, 0);
        host.step(0.25);
        EXPECT_NEAR(node->getScale(), 1.1, 1e-4) << "offset " << c.offset;
        host.step(0.25);
        EXPECT_NEAR(node->getScale(), 1.0, 1e-4);
        host.step(0.25);
        EXPECT_NEAR(node->getScale(), 1.1, 1e-4);
        // The clock now stands a quarter second past a boundary, and the next case works out its
        // phase from there. The node is stopped and removed so that it doesn't throb on beside the
        // next one.
        node->stopAllActions();
        node->removeFromParent();
    }
}

TEST_F(PieceNodeTest, shakeWobblesFiveDegreesEitherSide)
{
    PieceNode* node = pieceWith(nullptr);
    node->setShake(true);
    host.step(0.05);
    // Each step of 0.05 s ends at the far side of a swing: the first goes from rest to -5, the
    // later ones cross the full ten degrees.
    EXPECT_NEAR(node->getRotation(), -5.0f, 1e-3);
    host.step(0.05);
    EXPECT_NEAR(node->getRotation(), 5.0f, 1e-3);
    host.step(0.05);
    EXPECT_NEAR(node->getRotation(), -5.0f, 1e-3);
    node->setShake(false);
    EXPECT_FALSE(node->isShaking());
}

TEST_F(PieceNodeTest, tintColoursEveryChildAtOnceOrOverTime)
{
    PieceNode* node = pieceWith(std::make_shared<korvane::collapse::LinearPowerup>(1u));
    // The display node and the single indicator; the tint has to reach both.
    ASSERT_EQ(node->getChildrenCount(), 2u);
    node->tint(0.5f);
    for (stage::Node* child : node->getChildren())
    {
        // Red, green and opacity are 255 * 0.5 = 127.5, cut to 127. Blue fades half as far: 255 *
        // 0.75 = 191.25, cut to 191.
        EXPECT_EQ(child->getColor(), (stage::Rgb{127, 127, 191}));
        EXPECT_EQ(child->getOpacity(), 127);
    }
    node->tint(1.0f, 0.5f);
    host.advance(0.5);
    for (stage::Node* child : node->getChildren())
    {
        EXPECT_EQ(child->getColor(), (stage::Rgb{255, 255, 255}));
        EXPECT_EQ(child->getOpacity(), 255);
    }
}

TEST_F(PieceNodeTest, movesStoreTheirTargetOnlyOnArrival)
{
    PieceNode* node = view->getPiece({0, 0});
    ASSERT_NE(node, nullptr);
    int arrivals = 0;

    node->animateToBoardLocation({2, 0}, [&] { ++arrivals; });
    host.step(0.2);
    EXPECT_EQ(node->getBoardLocation(), Point(0, 0));
    // Two tiles of 64 points are 128 points. Halfway through the 0.4 s move the node is 64 points
    // from its start at 32, yet its stored location is still the old one.
    EXPECT_NEAR(node->getPosition().x, 32.0f + 64.0f, 0.01f);
    host.step(0.2);
    EXPECT_EQ(arrivals, 1);
    EXPECT_EQ(node->getBoardLocation(), Point(2, 0));

    // 128 points at 640 points per second.
    node->animateToBoardLocation({0, 0}, 640.0f, [&] { ++arrivals; });
    // 128 / 640 = 0.2 s, so 0.19 s falls just short of arrival.
    host.step(0.19);
    EXPECT_EQ(arrivals, 1);
    host.step(0.01);
    EXPECT_EQ(arrivals, 2);

    // Already there: the delayed glide completes after its pause.
    node->animateToBoardLocation({0, 0}, 640.0f, 0.3f, [&] { ++arrivals; });
    // There is no distance to cover, so the pause of 0.3 s is the whole duration.
    host.step(0.29);
    EXPECT_EQ(arrivals, 2);
    host.step(0.01);
    EXPECT_EQ(arrivals, 3);

    node->moveToBoardLocation({1, 1}, [&] { ++arrivals; });
    // This move takes no duration, and a single step is enough to place the node and report its
    // arrival.
    host.step();
    EXPECT_EQ(arrivals, 4);
    EXPECT_EQ(node->getPosition(), view->boardTilePosition({1, 1}));
}
