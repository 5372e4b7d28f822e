// Friend icons: a picture scaled to the mask and clipped by it, cleared by null, and a picture that
// is still attached elsewhere refused; a layout without its root or mask fails its checks.
#include "platform/layout/Loader.h"
#include "platform/stage/ClippingNode.h"
#include "platform/stage/Sprite.h"
#include "tests/support/KVAssertGuard.h"
#include "tests/userinterface/Nodes/World/KVWorldBookTestSupport.h"
#include "utility/KVAssertException.h"

namespace korvane::test {
namespace {

class WorldFriendIconTest : public WorldFixture
{
protected:
    // Writes an 80 by 80 mask and an icon layout with the given children, then loads it. The icon
    // has no parent yet; its checks for root and mask run only when a test adds it to the running
    // scene.
    userinterface::WorldFriendIcon* loadIcon(const std::string& children)
    {
        assets.writeAsset("friends/mask.plist", R"({"frames": {"mask.png": {"x": 0, "y": 0, "w": 80, "h": 80}}})");
        assets.writeAsset("friends/mask.png", stage::test::TempAssets::png(80, 80));
        assets.writeAsset("friends/Icon.csb", R"({"reader": "WorldFriendIconNodeReader", "name": "icon", "children": [)" +
                                                  children + "]}");
        auto* icon = dynamic_cast<userinterface::WorldFriendIcon*>(layout::Loader::getInstance().createNode("friends/Icon.csb"));
        EXPECT_NE(icon, nullptr);
        return icon;
    }
    // The root lies one level down, inside "frame", while the mask is a direct child, so finding
    // the root takes a search below the icon's own children.
    static constexpr const char* kChildren =
        R"({"name": "frame", "children": [{"name": "icon_root"}]},
           {"reader": "SpriteReader", "name": "icon_mask", "properties": {"sheet": "friends/mask.plist", "frame": "mask.png"}})";
};

TEST_F(WorldFriendIconTest, aPictureIsScaledToTheMaskAndClippedByItsFrame)
{
    scene = runScene();
    userinterface::WorldFriendIcon* icon = loadIcon(kChildren);
    ASSERT_NE(icon, nullptr);
    scene->addChild(icon);
    ASSERT_NE(icon->getIconMask(), nullptr);
    // The mask node only lends its shape and size, so it must not be drawn over the picture.
    EXPECT_FALSE(icon->getIconMask()->isVisible());

    stage::Sprite* picture = stage::Sprite::createRectangle(stage::Rgb{}, stage::Size(100, 50));
    icon->setIconNode(picture);
    // Each axis is fitted to the 80-point mask by itself: 80 / 100 = 0.8 across and 80 / 50 = 1.6
    // down. The picture's proportions are not kept.
    EXPECT_FLOAT_EQ(picture->getScaleX(), 0.8f);
    EXPECT_FLOAT_EQ(picture->getScaleY(), 1.6f);
    ASSERT_EQ(icon->getIconRoot()->getChildrenCount(), 1u);
    auto* clipping = dynamic_cast<stage::ClippingNode*>(icon->getIconRoot()->getChildren()[0]);
    ASSERT_NE(clipping, nullptr);
    EXPECT_EQ(picture->getParent(), clipping);
    EXPECT_FLOAT_EQ(clipping->getAlphaThreshold(), 0.5f);
    EXPECT_EQ(clipping->getAnchorPoint(), stage::Vector2(0.5f, 0.5f));
    auto* stencil = dynamic_cast<stage::Sprite*>(clipping->getStencil());
    ASSERT_NE(stencil, nullptr);
    // The stencil shows the mask's own frame, so the picture is cut to the mask's outline and not
    // just to its rectangle.
    EXPECT_EQ(stencil->getSpriteFrame(), icon->getIconMask()->getSpriteFrame());

    // A second picture replaces the first; null clears the icon.
    icon->setIconNode(stage::Sprite::createRectangle(stage::Rgb{}, stage::Size(40, 40)));
    // Still one child: the clipping node of the first picture went when the second was set.
    EXPECT_EQ(icon->getIconRoot()->getChildrenCount(), 1u);
    icon->setIconNode(nullptr);
    EXPECT_EQ(icon->getIconRoot()->getChildrenCount(), 0u);
}

TEST_F(WorldFriendIconTest, aPictureThatStillHasAParentIsRefusedAndTheIconKept)
{
    scene = runScene();
    userinterface::WorldFriendIcon* icon = loadIcon(kChildren);
    ASSERT_NE(icon, nullptr);
    scene->addChild(icon);
    stage::Sprite* shown = stage::Sprite::createRectangle(stage::Rgb{}, stage::Size(80, 80));
    icon->setIconNode(shown);
    stage::Sprite* attached = stage::Sprite::createRectangle(stage::Rgb{}, stage::Size(100, 50));
    scene->addChild(attached);

    icon->setIconNode(attached);
    // The refusal happens before anything is changed: the node stays in the scene at scale 1
    // instead of 0.8 by 1.6, and the earlier picture keeps its place two levels below the root's
    // child list, inside the clipping node.
    EXPECT_EQ(attached->getParent(), scene);
    EXPECT_FLOAT_EQ(attached->getScaleX(), 1.0f);
    EXPECT_EQ(shown->getParent()->getParent(), icon->getIconRoot());

    // From here to the end of the scope a failed check throws. The same call above ran without it
    // and simply returned.
    AssertThrowingScope throwing;
    EXPECT_THROW(icon->setIconNode(attached), utility::AssertException);
    EXPECT_EQ(attached->getParent(), scene);
}

TEST_F(WorldFriendIconTest, aLayoutWithoutItsRootOrMaskFailsItsChecks)
{
    scene = runScene();
    // Each layout has just one of the two required nodes, and the message must name the other.
    const std::pair<std::string, std::string> cases[] = {
        {R"({"reader": "SpriteReader", "name": "icon_mask"})", "Friend Icon root cannot be null"},
        {R"({"name": "icon_root"})", "Friend Icon Mask cannot be null"},
    };
    for (const auto& [children, message] : cases)
    {
        userinterface::WorldFriendIcon* icon = loadIcon(children);
        ASSERT_NE(icon, nullptr);
        // The handle keeps the icon alive through the exception and through removeFromParent,
        // which may drop the last other reference.
        stage::Handle<userinterface::WorldFriendIcon> keep(icon);
        AssertThrowingScope throwing;
        try
        {
            scene->addChild(icon);
            ADD_FAILURE() << message;
        }
        catch (const utility::AssertException& e)
        {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
        // The exception can leave the icon attached to the scene, so it is taken out before the
        // next case.
        icon->removeFromParent();
    }
    // Without throwing such an icon takes no picture and stays as it is.
    userinterface::WorldFriendIcon* bare = loadIcon(R"({"name": "other"})");
    ASSERT_NE(bare, nullptr);
    scene->addChild(bare);
    bare->setIconNode(stage::Sprite::createRectangle(stage::Rgb{}, stage::Size(10, 10)));
    // The one child is the "other" node from the layout; the picture added nothing.
    EXPECT_EQ(bare->getChildrenCount(), 1u);
}

} // namespace
} // namespace korvane::test
