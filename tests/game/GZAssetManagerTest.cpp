// The game's asset manager over the stand-in assets: the slot it lives in, the chequered cells,
// the layered pictures, the tables by colour type, rank and multiplier, and the fallbacks.
#include "tests/game/GZBoardLookFixture.h"

#include "platform/stage/Sprite.h"
#include "platform/stage/Texture.h"
#include "tests/support/KVAssertGuard.h"
#include "utility/KVAssertException.h"

#include <gtest/gtest.h>

namespace korvane::test {
namespace {

using glazons::AssetManager;

// Gives a marker text for null as well as for a node of another kind, so a comparison with a frame
// name fails readably instead of crashing.
std::string frameOf(const stage::Node* node)
{
    auto* sprite = dynamic_cast<const stage::Sprite*>(node);
    return sprite != nullptr ? sprite->getSpriteFrameName() : std::string("<not a sprite>");
}

// The helper dereferences what getFactory returns. It may be used while the slot is empty or holds
// the game's own manager, but not once another kind of manager sits there, since getFactory then
// gives null.
class AssetManagerTest : public BoardLookFixture
{
protected:
    AssetManager& assets() { return *AssetManager::getFactory(); }
};

TEST_F(AssetManagerTest, theFactoryFillsAnEmptySlotOnceAndRefusesAForeignManager)
{
    // The rest of the test needs an empty slot: the first getFactory call has to create the
    // manager and the second has to find it.
    ASSERT_EQ(userinterface::AssetManager::factory, nullptr);
    AssetManager* first = AssetManager::getFactory();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(AssetManager::getFactory(), first);
    EXPECT_EQ(userinterface::AssetManager::factory, first);

    // The slot is a plain pointer that owns its manager, so the old one is deleted before another
    // is put in. With a base class manager there, getFactory answers null and does not replace it.
    delete userinterface::AssetManager::factory;
    userinterface::AssetManager::factory = new userinterface::AssetManager();
    EXPECT_EQ(AssetManager::getFactory(), nullptr);
}

// An even sum of column and row gives the grey tile, an odd one the other. Cell (1, 1) has the sum
// 2 and is grey, while (3, 6) has 9 and is not.
TEST_F(AssetManagerTest, cellsAreChequeredByColumnPlusRowWithTheGreyTileAtTheOrigin)
{
    const stage::Rgb grey{166, 166, 166};
    for (auto [p, isGrey] : std::vector<std::pair<collapse::Point, bool>>{
             {{0, 0}, true}, {{1, 0}, false}, {{0, 1}, false}, {{1, 1}, true}, {{3, 6}, false}})
    {
        stage::Handle<stage::Node> cell(assets().cell(p));
        ASSERT_TRUE(cell);
        stage::Node* tile = cell->getChildByName("tile");
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->getColor() == grey, isGrey) << p;
    }
    // The generic level layer asks with the location as a vector.
    stage::Handle<stage::Node> generic(assets().cell(stage::Vector2(1.0f, 0.0f)));
    // Vector (1, 0) has to give the same tile as point (1, 0) in the table above, which is not
    // grey.
    EXPECT_FALSE(generic->getChildByName("tile")->getColor() == grey);
}

// Each layer above the first adds one child, up to two: three layers give cream and sprinkles, and
// five give no more than three do. Cream is always the first child, so the sprinkles are drawn
// with it and not instead of it.
TEST_F(AssetManagerTest, theCoffeeCupCarriesCreamFromTwoLayersAndSprinklesFromThree)
{
    for (auto [layers, children] : std::vector<std::pair<int, size_t>>{{1, 0}, {2, 1}, {3, 2}, {5, 2}})
    {
        stage::Handle<stage::Node> cup(assets().water(layers));
        ASSERT_TRUE(cup);
        EXPECT_EQ(frameOf(cup.get()), "coffee_cup.png");
        ASSERT_EQ(cup->getChildrenCount(), children) << layers;
        const stage::Size size = cup->getContentSize();
        // Both toppings sit at one spot, worked out from the cup's own size, so they keep their
        // place if the picture is exchanged for one of another size.
        for (stage::Node* layer : cup->getChildren())
            EXPECT_EQ(layer->getPosition(), stage::Vector2(0.5f * size.width, 0.58f * size.height));
        if (children >= 1)
        {
            EXPECT_EQ(frameOf(cup->getChildren()[0]), "coffee_cream.png");
        }
        if (children == 2)
        {
            EXPECT_EQ(frameOf(cup->getChildren()[1]), "coffee_sprinkles.png");
        }
    }
}

// Rank 1 and anything below it is gold. Ranks 2 to 10 are bronze with the number rank - 1, so 10
// gives bronze 9; from 11 on they are silver with rank - 10, so 15 gives silver 5, and 99 is
// treated as 15. The big medals follow the same table with a prefix on the frame name.
TEST_F(AssetManagerTest, medalsAreClampedToFifteenRanksInGoldBronzeAndSilver)
{
    // Sheets left in the shared cache by earlier work would hide a medal call that forgot to load
    // its own.
    stage::SpriteFrameCache::getInstance().removeAll();
    const std::vector<std::pair<int, const char*>> cases = {
        {-3, "gold-rank.png"},          {0, "gold-rank.png"},          {1, "gold-rank.png"},
        {2, "bronze-rank-1.png"},       {10, "bronze-rank-9.png"},     {11, "silver-rank-1.png"},
        {15, "silver-rank-5.png"},      {99, "silver-rank-5.png"},
    };
    for (auto [rank, frame] : cases)
    {
        // Each call loads the sheet it needs.
        stage::Handle<stage::Node> medal(assets().getMedalForRank(rank));
        EXPECT_EQ(frameOf(medal.get()), frame) << rank;
        stage::Handle<stage::Node> big(assets().getBigMedalForRank(rank));
        EXPECT_EQ(frameOf(big.get()), std::string("big_") + frame) << rank;
    }
}

// The rows for 7 and -1 lie just outside either end of the table, so a missing bounds check on one
// side shows up here. Star picture and colour must fall back together.
TEST_F(AssetManagerTest, colourTablesFallBackToWhiteOutsideTheSevenColours)
{
    const std::vector<std::tuple<int, const char*, stage::Rgb>> cases = {
        {0, "star_emitter_brown.png", {123, 9, 3}},     {1, "star_emitter_purple.png", {176, 25, 210}},
        {2, "star_emitter_pink.png", {254, 111, 163}},  {3, "star_emitter_green.png", {143, 221, 11}},
        {4, "star_emitter_red.png", {225, 14, 45}},     {5, "star_emitter_blue.png", {4, 192, 216}},
        {6, "star_emitter_yellow.png", {254, 198, 4}},  {7, "white_star_emitter.png", {255, 255, 255}},
        {-1, "white_star_emitter.png", {255, 255, 255}},
    };
    for (auto [type, star, colour] : cases)
    {
        stage::Handle<stage::Node> node(assets().outlinedStar(type));
        EXPECT_EQ(frameOf(node.get()), star) << type;
        EXPECT_TRUE(AssetManager::colorForType(type) == colour) << type;
    }
}

// Only 5 and 10 have pictures of their own among these values; 1 and 7 get the picture for 15 and
// no error.
TEST_F(AssetManagerTest, theMultiplierImageIsFiveTenOrFifteen)
{
    for (auto [multiplier, file] : std::vector<std::pair<int, const char*>>{
             {5, "x5.png"}, {10, "x10.png"}, {7, "x15.png"}, {15, "x15.png"}, {1, "x15.png"}})
    {
        stage::Handle<stage::Node> node(assets().scoreMultiplierText(multiplier));
        auto* sprite = dynamic_cast<stage::Sprite*>(node.get());
        ASSERT_NE(sprite, nullptr) << multiplier;
        ASSERT_NE(sprite->getTexture(), nullptr);
        // The texture's key is a path, so only the part after the last slash is compared. Were
        // there no slash, rfind would give npos, which plus one wraps to 0 and keeps the whole
        // key.
        EXPECT_EQ(sprite->getTexture()->getKey().substr(sprite->getTexture()->getKey().rfind('/') + 1), file)
            << multiplier;
    }
}

// The cube is the first child and the hat the second; the test finds them by that order, with no
// names to go by.
TEST_F(AssetManagerTest, thePunkCubeWearsAHatFromTwoLayersAndOnlyTheCubeIdlesWithoutOne)
{
    stage::Handle<stage::Node> single(assets().punkCell(1));
    stage::Handle<stage::Node> layered(assets().punkCell(2));
    ASSERT_EQ(single->getChildrenCount(), 1u);
    ASSERT_EQ(layered->getChildrenCount(), 2u);
    auto* cube = dynamic_cast<skeleton::SkeletonAnimation*>(single->getChildren()[0]);
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(current(cube), "cube_still");
    // A search with rfind from position 0 is a test for the prefix. The rest of the skin's name is
    // left open.
    EXPECT_EQ(cube->getSkin().rfind("cube_", 0), 0u);
    auto* hat = dynamic_cast<skeleton::SkeletonAnimation*>(layered->getChildren()[1]);
    EXPECT_EQ(current(hat), "hat_still");

    // The cell with one layer has no hat child, so the call has to cope with a lone cube; on the
    // layered cell it starts both skeletons.
    assets().runPunkCellAnimation(single.get());
    EXPECT_EQ(current(cube), "cube_idle");
    assets().runPunkCellAnimation(layered.get());
    EXPECT_EQ(current(dynamic_cast<skeleton::SkeletonAnimation*>(layered->getChildren()[0])), "cube_idle");
    EXPECT_EQ(current(hat), "hat_idle");
}

// The expected frame names come from the loaded definitions, so the test follows changes to the
// data. A piece of unknown type is still drawn, with the picture of type 0, whereas freeze gives
// null for it and a caller must check.
TEST_F(AssetManagerTest, anUnknownPieceTypeWarnsAndShowsTypeZero)
{
    stage::Handle<stage::Node> known(assets().piece(3));
    EXPECT_EQ(frameOf(known.get()), glazons::ProtoDataManager::instance()->pieces.at(3)->sprite);
    stage::Handle<stage::Node> unknown(assets().piece(42));
    EXPECT_EQ(frameOf(unknown.get()), glazons::ProtoDataManager::instance()->pieces.at(0)->sprite);
    EXPECT_TRUE(log.contains("invalid type: 42"));
    EXPECT_EQ(assets().freeze(42), nullptr);
}

// The same calls are made twice. Outside the throwing scope an unsupported request gives null and
// the game goes on; inside it the assertion behind the null becomes an exception. The scope lasts
// to the end of the test, so the checks for null have to come first. Honey is refused on both
// sides of its range, at 0 and at 3.
TEST_F(AssetManagerTest, theIndicatorAndBeamAreNotReadyAndHoneyStopsAtTwoLevels)
{
    EXPECT_EQ(assets().linearPowerupDirectionIndicator(), nullptr);
    EXPECT_EQ(assets().linearPowerupActiveBeam(), nullptr);
    EXPECT_EQ(assets().honey(3), nullptr);
    EXPECT_EQ(assets().getMaxHoney(), 2);
    AssertThrowingScope throwing;
    EXPECT_THROW(assets().linearPowerupDirectionIndicator(), utility::AssertException);
    EXPECT_THROW(assets().honey(3), utility::AssertException);
    EXPECT_THROW(assets().honey(0), utility::AssertException);
}

// The animation ends between 1.7 and 1.8 seconds. The callback count shows that it is called once
// and not early, and the empty scene shows that the sprite removes itself. The sprite is not
// touched after the second advance, because leaving the scene may have freed it.
TEST_F(AssetManagerTest, theBlackHolePlaysItsSeventyFramesThenCallsBackAndLeaves)
{
    int calls = 0;
    stage::Sprite* hole = assets().blackHole([&calls]() { ++calls; });
    ASSERT_NE(hole, nullptr);
    scene->addChild(hole);
    host.advance(1.7);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(hole->getSpriteFrameName().substr(0, 11), "black_hole_");
    host.advance(0.1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

// The vertical scale of -1 turns the exit pieces upside down, so entry and exit differ in skin and
// direction.
TEST_F(AssetManagerTest, warpZonesAreBlueAtTheEntryAndPinkMirroredAtTheExit)
{
    for (auto* zone : {assets().warpEntryTop(), assets().warpEntryBottom(), assets().warpEntryAnimation()})
    {
        stage::Handle<stage::Node> held(zone);
        EXPECT_EQ(zone->getSkin(), "BLUE");
        EXPECT_EQ(zone->getScaleY(), 1.0f);
    }
    for (auto* zone : {assets().warpExitTop(), assets().warpExitBottom(), assets().warpExitAnimation()})
    {
        stage::Handle<stage::Node> held(zone);
        EXPECT_EQ(zone->getSkin(), "PINK");
        EXPECT_EQ(zone->getScaleY(), -1.0f);
    }
    stage::Handle<stage::Node> effect(assets().warpEntryAnimation());
    // A new effect has no animation running, which reads as an empty name.
    EXPECT_EQ(current(static_cast<skeleton::SkeletonAnimation*>(effect.get())), "");
}

} // namespace
} // namespace korvane::test
