// The placeholder looks and the cache of the base asset manager; the resolution manager's design
// size and how a window-size change reaches the scene (late, during a cross-fade) and the dialogs.
#include "platform/stage/ColorLayer.h"
#include "platform/stage/Director.h"
#include "platform/stage/Label.h"
#include "platform/stage/Scene.h"
#include "platform/stage/Sprite.h"
#include "tests/userinterface/KVRecordingScenes.h"
#include "userinterface/Utility/KVAssetManager.h"
#include "userinterface/Utility/KVResolutionManager.h"

#include <algorithm>
#include <functional>

namespace korvane::test {
namespace {

using userinterface::AssetManager;

// Each test gets a manager of its own, so its cache starts empty and nothing cached by one test
// reaches the next.
class AssetManagerTest : public FreshUserInterface
{
protected:
    AssetManager assets;
};

TEST_F(AssetManagerTest, piecesAreSquaresColouredByTheirType)
{
    // The position in the table is the piece type, so the order of the entries matters: type 0 is
    // red and type 7 black.
    const stage::Rgb kColours[] = {{255, 0, 0},   {0, 0, 255},     {255, 255, 0}, {0, 128, 0},
                                   {255, 0, 255}, {166, 166, 166}, {255, 127, 0}, {0, 0, 0}};
    // The range runs past the table on both sides: -1, 8 and 9 have no colour of their own and
    // must still give a sprite, left white.
    for (int type = -1; type <= 9; ++type)
    {
        SCOPED_TRACE(type);
        stage::Handle<stage::Node> piece(assets.piece(type));
        ASSERT_NE(dynamic_cast<stage::Sprite*>(piece.get()), nullptr);
        EXPECT_EQ(piece->getContentSize(), stage::Size(100, 100));
        const bool known = type >= 0 && type <= 7;
        // The table is indexed only when the type is known, so -1, 8 and 9 do not read outside its
        // eight entries.
        EXPECT_EQ(piece->getColor(), (known ? kColours[type] : stage::Rgb{255, 255, 255}));
    }
    stage::Handle<stage::Node> cell(assets.cell({2, 3}));
    EXPECT_EQ(cell->getContentSize(), stage::Size(120, 120));
    EXPECT_EQ(cell->getColor(), (stage::Rgb{255, 255, 255}));
}

TEST_F(AssetManagerTest, powerupsAreLabelsAndTheirDecorationsColourLayers)
{
    struct LabelCase
    {
        // Holding a function instead of a node delays the creation to the loop, where a Handle
        // takes the node at once.
        std::function<stage::Node*()> make;
        const char* text;
    };
    const LabelCase kLabels[] = {{[&] { return assets.colorBombPowerup(1); }, "CB"},
                                 {[&] { return assets.linearPowerup(2); }, "LP"},
                                 {[&] { return assets.secretAgentPowerup(3); }, "SA"}};
    for (const LabelCase& c : kLabels)
    {
        stage::Handle<stage::Node> node(c.make());
        auto* label = dynamic_cast<stage::Label*>(node.get());
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), c.text);
        EXPECT_EQ(label->getFontName(), "Arial");
        EXPECT_FLOAT_EQ(label->getFontSize(), 100.0f);
        EXPECT_EQ(label->getTextColor(), (stage::Rgba{0, 0, 0, 255}));
    }
    struct LayerCase
    {
        std::function<stage::Node*()> make;
        stage::Rgba colour;
        stage::Size size;
        stage::Vector2 position;
    };
    // The direction indicator sits at minus half its size, 30 x 150 giving (-15, -75), which
    // centres it on its parent's origin. The other three layers stay at (0, 0).
    const LayerCase kLayers[] = {
        {[&] { return assets.linearPowerupDirectionIndicator(); }, {123, 222, 123, 222}, {30, 150}, {-15, -75}},
        {[&] { return assets.colorBombVerticalBeam(4); }, {123, 123, 123, 123}, {30, 200}, {0, 0}},
        {[&] { return assets.colorBombPowerupVerticalBeam(); }, {123, 123, 123, 123}, {30, 200}, {0, 0}},
        {[&] { return assets.colorBombPowerupStarDecoration(); }, {123, 222, 123, 222}, {40, 40}, {0, 0}},
    };
    for (const LayerCase& c : kLayers)
    {
        stage::Handle<stage::Node> node(c.make());
        auto* layer = dynamic_cast<stage::ColorLayer*>(node.get());
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->getFillColor(), c.colour);
        EXPECT_EQ(layer->getContentSize(), c.size);
        EXPECT_EQ(layer->getPosition(), c.position);
    }
}

TEST_F(AssetManagerTest, theCacheRetainsEachObjectOnceUntilCleared)
{
    stage::Handle<stage::Node> node(stage::Node::create());
    // The Handle already accounts for part of the count, so the checks compare with this starting
    // value and not with a fixed number.
    const unsigned before = node->referenceCount();
    assets.addCache(node.get());
    assets.addCache(node.get());
    assets.addCache(nullptr);
    EXPECT_EQ(assets.getCacheSize(), 1u);
    // Two adds of the same node take one reference. A second retain would leave the count one too
    // high after clearCache, which gives back one per entry.
    EXPECT_EQ(node->referenceCount(), before + 1);
    assets.clearCache();
    EXPECT_EQ(node->referenceCount(), before);
    // The node is still alive here through its Handle, so the lookup is made with a valid pointer.
    EXPECT_FALSE(assets.isCached(node.get()));
}

// Works on the director's real view and records what reaches the scene and the dialog as journal
// lines such as "S size" or "M size".
class ResolutionManagerTest : public FreshUserInterface
{
protected:
    void SetUp() override
    {
        FreshUserInterface::SetUp();
        // With the fixed-height policy the 1136 stays and the width follows the frame's shape, so
        // 640 holds only for frames of that proportion.
        manager.setDesignResolutionSize(640, 1136, stage::View::kPolicyFixedHeight);
    }
    // A plain dialog shown in a context of its own, so the queue's notifications are heard.
    void showDialog()
    {
        // The context is activated first so that the modal is pushed into it and hears the size
        // changes the queue passes on.
        queue().activateContext(&context);
        queue().pushModal(&modal);
    }
    // Counts whole lines that equal the text, so a "B size" line does not add to the count for "M
    // size".
    std::size_t count(const std::string& line) const
    {
        return static_cast<std::size_t>(std::count(journal.lines.begin(), journal.lines.end(), line));
    }

    userinterface::ResolutionManager manager;
    RecordingContext context{"C", journal};
    RecordingModal modal{"M", journal};
};

TEST_F(ResolutionManagerTest, theDesignSizeIsKeptAcrossFrameChangesAndDecidesPortrait)
{
    stage::View* view = stage::Director::getInstance().getView();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(manager.isPortrait());
    // The design width becomes 1136 * 1920 / 1080, about 2020, which is more than the height of
    // 1136, so the layout is no longer portrait.
    manager.onApplicationSizeChanged(1920, 1080);
    EXPECT_EQ(view->getFrameSize(), stage::Size(1920, 1080));
    EXPECT_EQ(view->getResolutionPolicy(), stage::View::kPolicyFixedHeight);
    EXPECT_FLOAT_EQ(view->getDesignResolutionSize().height, 1136.0f);
    EXPECT_FALSE(manager.isPortrait()) << "a landscape frame widens the fixed-height design";
    // Here the width comes to 1136 * 720 / 1280 = 639, below 1136, and the layout is portrait
    // again.
    manager.onApplicationSizeChanged(720, 1280);
    EXPECT_TRUE(manager.isPortrait());
}

TEST_F(ResolutionManagerTest, aFrameworkSceneHearsAtOnceAndAnotherSceneOnlyThroughTheDialogs)
{
    RecordingScene* scene = RecordingScene::create("S", journal);
    stage::Director::getInstance().runWithScene(scene);
    // One frame makes the scene the running one, which is where the manager's notification goes.
    host().step();
    showDialog();
    manager.onApplicationSizeChanged(720, 1280);
    EXPECT_EQ(count("S size"), 1u);
    EXPECT_EQ(count("M size"), 1u);

    journal.clear();
    // A plain stage scene has no size notification to receive. The dialog must hear the change
    // regardless, so the journal gains "M size" and nothing for the old scene.
    stage::Director::getInstance().replaceScene(stage::Scene::create());
    host().step();
    manager.onApplicationSizeChanged(640, 1136);
    EXPECT_EQ(count("M size"), 1u);
    EXPECT_EQ(count("S size"), 0u);
    // With no scene to inform the call reports false instead of failing.
    EXPECT_FALSE(manager.informApplicationChanged(nullptr));
}

TEST_F(ResolutionManagerTest, sizeChangesDuringACrossFadeReachTheIncomingSceneOnceAfterIt)
{
    stage::Director::getInstance().runWithScene(stage::Scene::create());
    host().step();
    RecordingScene* incoming = RecordingScene::create("B", journal);
    // While the fade runs the director's running scene is the CrossFade itself, not the incoming
    // scene. That is why the notification has to wait.
    stage::Director::getInstance().replaceScene(stage::CrossFade::create(0.5f, incoming));
    host().step();
    ASSERT_NE(dynamic_cast<stage::CrossFade*>(stage::Director::getInstance().getRunningScene()), nullptr);
    showDialog();
    manager.onApplicationSizeChanged(720, 1280);
    host().advance(0.1);
    // This second change comes while the first one's notification is still pending and must not
    // schedule another for the scene.
    manager.onApplicationSizeChanged(1080, 1920);
    EXPECT_EQ(count("M size"), 2u) << "the dialogs hear of every change at once";
    EXPECT_EQ(count("B size"), 0u);
    // The first change asked for the transition's duration plus 0.2 s.
    host().advance(0.55);
    EXPECT_EQ(stage::Director::getInstance().getRunningScene(), incoming);
    EXPECT_EQ(count("B size"), 0u);
    // This passes the due time: 0.75 s since the first change.
    host().advance(0.1);
    EXPECT_EQ(count("B size"), 1u);
    // A separate notification for the second change would be due at 0.1 + 0.7 = 0.8 s, so one more
    // second is enough to expose it.
    host().advance(1.0);
    EXPECT_EQ(count("B size"), 1u) << "one notification for both changes";
}

} // namespace
} // namespace korvane::test
