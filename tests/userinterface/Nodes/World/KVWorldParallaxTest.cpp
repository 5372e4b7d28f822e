// The parallax: the cross-fade of the elements' backgrounds by the centre of the view, the element
// reported to the scene, layer nodes made with an element's first page and removed with its last,
// and the scripted order of a layer's skeletal animations.
#include "data/KVJsonValueFormatter.h"
#include "platform/layout/Loader.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "tests/userinterface/Nodes/World/KVWorldBookTestSupport.h"
#include "userinterface/Nodes/World/KVWorldParallax.h"

namespace korvane::test {
namespace {

// Drives a WorldParallax directly, with page loads and scroll offsets passed in by hand instead of
// by a book, then reads the results from its background and foreground roots. The fixture writes
// small layout files, builds both roots onto a running scene and collects every reported element
// index in a list. Most tests start from the map below: two elements of two 640-wide pages meet at
// 1280, and three layers scroll at different ratios. Scroll offsets are negative as the view moves
// right, so the tests convert between a view centre and an offset. The last test leaves the
// parallax out and loads one animated layer by itself.
const char* const kConfig = R"({
  "pagesWidth": 640, "parallaxable": true,
  "parallaxElements": [
    {"pages": [0, 1], "pageOrigin": 0, "background": {"fileToLoad": "bg/e0.csb"},
     "back": {"fileToLoad": "layers/e0_back.csb"}, "front": {"fileToLoad": "layers/e0_front.csb"}},
    {"pages": [2, 3], "pageOrigin": 2, "background": {"fileToLoad": "bg/e1.csb"},
     "back": {"fileToLoad": "layers/e1_back.csb"}}
  ],
  "parallaxLevels": {
    "back": {"type": "background", "scrollRatio": 0.5},
    "clouds": {"type": "background", "scrollRatio": 0.25},
    "front": {"type": "foreground", "scrollRatio": 1.5}
  }
})";

// Extends the world fixture with a parallax that each test configures through build(). Nothing is
// built in SetUp, so a test can pass its own map, and build() has to run before a scroll or page
// call.
class WorldParallaxTest : public WorldFixture
{
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        // These are the layouts named in kConfig. Each has a single child, which is enough for a
        // node to be created from it.
        for (const char* file : {"bg/e0.csb", "bg/e1.csb", "layers/e0_back.csb", "layers/e1_back.csb", "layers/e0_front.csb"})
            assets.writeAsset(file, R"({"name": "layout", "children": [{"name": "art"}]})");
        scene = runScene();
    }
    // Built as the book does, the roots on the scene.
    void build(const char* config)
    {
        // The configuration goes in first because the two build calls receive only a size. The
        // callback is set before any scroll, so the first reported element is recorded too.
        parallax.setConfig(data::JsonValueFormatter().parseString(config));
        scene->addChild(parallax.buildBackground(stage::Size(2560, 1136)));
        scene->addChild(parallax.buildForeground(stage::Size(2560, 1136)));
        parallax.setParallaxIndexChangedCallback(
            callbacks.createReusable<void(int)>([this](int index) { reported.push_back(index); }));
    }
    // The view's centre at a book coordinate (the design width is 640).
    void centreAt(float x) { parallax.scrolled(320.0f - x); }

    userinterface::WorldParallax parallax;
    utility::CallbackList callbacks;
    std::vector<int> reported;
};

// Each row scrolls straight to a centre and checks which element is shown, which is its neighbour
// and how opaque both are. The rows alternate between element 0 and element 1 on purpose: the list
// of reports checked at the end depends on their order.
TEST_F(WorldParallaxTest, theBackgroundsCrossFadeByTheDistanceOfTheCentreToTheNeighbourElement)
{
    build(kConfig);
    // centreAt() has half of this width built in. With another design width every centre in the
    // table would be shifted and the opacities would not match.
    ASSERT_FLOAT_EQ(stage::Director::getInstance().getWinSize().width, 640.0f);
    struct Case
    {
        float centre;
        int shown;
        int shownOpacity;
        int neighbour;
        int neighbourOpacity;
    };
    // In the fading rows both opacities are whole numbers that add up to 254, as in 175 + 79 and
    // 127 + 127, so neither is rounded up. On the boundary itself the later element already counts
    // as the shown one.
    const Case cases[] = {
        {1200.0f, 0, 175, 1, 79},  // 80 points before the boundary
        {1280.0f, 1, 127, 0, 127}, // on the boundary
        {100.0f, 0, 255, 1, 0},    // deep in the first element
        {5000.0f, 1, 255, 0, 0},   // beyond the last listed page
        {-30.0f, 0, 255, 1, 0},    // before the book
    };
    for (const Case& c : cases)
    {
        centreAt(c.centre);
        ASSERT_NE(parallax.getShownBackground(), nullptr) << c.centre;
        ASSERT_NE(parallax.getNeighbourBackground(), nullptr) << c.centre;
        EXPECT_EQ(parallax.getShownBackground()->getTag(), c.shown) << c.centre;
        EXPECT_EQ(parallax.getShownBackground()->getOpacity(), c.shownOpacity) << c.centre;
        EXPECT_EQ(parallax.getNeighbourBackground()->getTag(), c.neighbour) << c.centre;
        EXPECT_EQ(parallax.getNeighbourBackground()->getOpacity(), c.neighbourOpacity) << c.centre;
        // The layout files all carry the name "layout", so a node named by its path shows which
        // file it was built from.
        EXPECT_EQ(parallax.getShownBackground()->getName(), c.shown == 0 ? "bg/e0.csb" : "bg/e1.csb");
        // The two layers and never more than the two backgrounds being faded.
        EXPECT_EQ(parallax.getBackgroundRoot()->getChildrenCount(), 2u + 2u) << c.centre;
    }
    // The element in view is reported when it changes, the first time included.
    EXPECT_EQ(reported, (std::vector<int>{0, 1, 0, 1, 0}));
}

// Levels are listed by name within their type, and a later name is drawn further back, so "clouds"
// at -1 lies behind "back" at 0.
TEST_F(WorldParallaxTest, layersAreBuiltInNameOrderAndMoveAtTheirOwnShareOfTheScroll)
{
    build(kConfig);
    EXPECT_EQ(parallax.getBackgroundLevels(), (std::vector<std::string>{"back", "clouds"}));
    EXPECT_EQ(parallax.getForegroundLevels(), std::vector<std::string>{"front"});
    EXPECT_EQ(parallax.getLayerNode("back")->getLocalZOrder(), 0);
    EXPECT_EQ(parallax.getLayerNode("clouds")->getLocalZOrder(), -1);
    EXPECT_EQ(parallax.getLayerNode("front")->getParent(), parallax.getForegroundRoot());
    parallax.scrolled(-1000.0f);
    // A layer's x is 320 plus the offset times its scroll ratio. For the offset -1000 this gives
    // 320 - 500 = -180, 320 - 250 = 70 and 320 - 1500 = -1180.
    EXPECT_FLOAT_EQ(parallax.getLayerNode("back")->getPosition().x, -180.0f);
    EXPECT_FLOAT_EQ(parallax.getLayerNode("clouds")->getPosition().x, 70.0f);
    EXPECT_FLOAT_EQ(parallax.getLayerNode("front")->getPosition().x, -1180.0f);
}

TEST_F(WorldParallaxTest, anElementsLayerNodesComeWithItsFirstPageAndGoWithItsLast)
{
    build(kConfig);
    stage::Node* back = parallax.getLayerNode("back");
    parallax.pageLoaded(2, 0.0f);
    parallax.pageLoaded(3, 0.0f);
    ASSERT_EQ(back->getChildrenCount(), 1u);
    // Pages 2 and 3 belong to element 1, and loading the second of them must not add a second
    // node.
    stage::Node* node = back->getChildByName("parallaxElement1");
    ASSERT_NE(node, nullptr);
    // The element's page origin, 2, is scaled by the layer's ratio as well as by the page width,
    // which puts the node at 640 and not at 1280.
    EXPECT_FLOAT_EQ(node->getPosition().x, 2 * 640 * 0.5f);
    EXPECT_EQ(node->getLocalZOrder(), -1);
    // The element has no entry for these layers.
    EXPECT_EQ(parallax.getLayerNode("front")->getChildrenCount(), 0u);
    EXPECT_EQ(parallax.getLayerNode("clouds")->getChildrenCount(), 0u);

    parallax.pageUnloaded(2);
    EXPECT_EQ(back->getChildByName("parallaxElement1"), node);
    parallax.pageUnloaded(3);
    EXPECT_EQ(back->getChildrenCount(), 0u);
    // An unload the element never counted removes nothing more and is not counted against it.
    parallax.pageUnloaded(3);
    // If the extra unload had taken the count to -1, this load would only bring it back to 0 and
    // no node would appear.
    parallax.pageLoaded(3, 0.0f);
    EXPECT_EQ(back->getChildrenCount(), 1u);
}

// With one element there is nothing to fade to, so the neighbour stays null at all three centres
// and the index 0 is reported once, not once per scroll.
TEST_F(WorldParallaxTest, aSingleElementMapKeepsItsOwnBackgroundOpaqueWithoutANeighbour)
{
    build(R"({"pagesWidth": 640, "parallaxable": true, "parallaxLevels": {},
              "parallaxElements": [{"pages": [0, 1, 2], "pageOrigin": 0, "background": {"fileToLoad": "bg/e0.csb"}}]})");
    for (float centre : {0.0f, 700.0f, 1900.0f})
    {
        centreAt(centre);
        ASSERT_NE(parallax.getShownBackground(), nullptr);
        EXPECT_EQ(parallax.getShownBackground()->getOpacity(), 255);
        EXPECT_EQ(parallax.getNeighbourBackground(), nullptr);
    }
    EXPECT_EQ(reported, std::vector<int>{0});
}

TEST_F(WorldParallaxTest, switchedOffItBuildsEmptyRootsAndDoesNothing)
{
    // The map has an element and a level but no "parallaxable" key, and that alone switches it
    // off. The roots must still exist, because build() adds both to the scene.
    build(R"({"pagesWidth": 640, "parallaxElements": [{"pages": [0]}], "parallaxLevels": {"back": {"type": "background"}}})");
    EXPECT_FALSE(parallax.isEnabled());
    parallax.pageLoaded(0, 0.0f);
    parallax.scrolled(-300.0f);
    EXPECT_EQ(parallax.getBackgroundRoot()->getChildrenCount(), 0u);
    EXPECT_EQ(parallax.getForegroundRoot()->getChildrenCount(), 0u);
    EXPECT_TRUE(reported.empty());
}

// With a loop start of 1 the first animation serves as an intro: a0 plays once, then a1 and a2
// repeat.
TEST_F(WorldParallaxTest, aLayersAnimationListPlaysInOrderAndLoopsFromItsLoopStart)
{
    assets.writeAsset("spine/birds.json", R"({"animations": {"a0": 0.5, "a1": 0.5, "a2": 0.5}})");
    assets.writeAsset("spine/birds.png", stage::test::TempAssets::png(8, 8));
    assets.writeAsset("layers/animated.csb",
                      R"({"reader": "WorldParallaxLevelReader", "name": "layer", "children": [{"name": "holder", "children": [{"name": "anchor"}]}]})");
    auto* layer = dynamic_cast<userinterface::WorldParallaxLevel*>(layout::Loader::getInstance().createNode("layers/animated.csb"));
    ASSERT_NE(layer, nullptr);
    // The second entry names an anchor that the layout does not have. It must not keep the first
    // entry from playing.
    layer->setLoadValue(data::JsonValueFormatter().parseString(R"([
        {"spineDef": "spine/birds.json", "spineAtlas": "spine/birds.atlas", "spineTexture": "spine/birds.png",
         "nodeAnchor": "anchor", "spineAnimation": ["a0", "a1", "a2"], "spineLoopStart": 1},
        {"spineDef": "spine/birds.json", "spineAtlas": "spine/birds.atlas", "spineTexture": "spine/birds.png",
         "nodeAnchor": "missing", "spineAnimation": "a0"}])"));
    scene->addChild(layer);
    stage::Node* anchor = layer->getChildByName("holder")->getChildByName("anchor");
    // The skeleton is not expected under its anchor at once, so the test steps frames until it
    // arrives, for at most 5 seconds.
    ASSERT_TRUE(host().runUntil([&] { return anchor->getChildrenCount() == 1; }, 5.0));
    auto* animation = dynamic_cast<skeleton::SkeletonAnimation*>(anchor->getChildren()[0]);
    ASSERT_NE(animation, nullptr);
    std::vector<std::string> played;
    for (int frame = 0; frame < 160; ++frame)
    {
        const skeleton::TrackEntry* entry = animation->getCurrent(0);
        // An animation spans many frames, so a name is recorded only when it differs from the last
        // one. The fifth name starts after four animations of 0.5 s, so the loop has to cover more
        // than 2 seconds.
        if (entry != nullptr && (played.empty() || played.back() != entry->getAnimationName()))
            played.push_back(entry->getAnimationName());
        host().step();
    }
    ASSERT_GE(played.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(played.begin(), played.begin() + 5),
              (std::vector<std::string>{"a0", "a1", "a2", "a1", "a2"}));
}

} // namespace
} // namespace korvane::test
