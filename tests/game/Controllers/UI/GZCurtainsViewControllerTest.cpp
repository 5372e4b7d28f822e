// The stage curtains over a scene or a dialog: fitted to the design height, opened aside and closed
// again, at once or over a second of the virtual clock.
#include "game/Controllers/UI/GZCurtainsViewController.h"
#include "platform/stage/Director.h"
#include "tests/game/Nodes/Modals/GZGameModalFixture.h"

#include <gtest/gtest.h>

namespace korvane::test {
namespace {

using glazons::CurtainsViewController;

class CurtainsTest : public GameModalFixture
{
protected:
    CurtainsTest()
    {
        // Half the height of the curtain pictures, so that the anchors must be scaled to fit.
        stage::Director::getInstance().getView()->setDesignResolutionSize(600.0f, 568.0f, 0);
        curtains.addCurtainsAt(scene.get(), 7);
    }

    stage::Vector2 left() const { return curtains.getLeftAnchor()->getPosition(); }
    stage::Vector2 right() const { return curtains.getRightAnchor()->getPosition(); }

    CurtainsViewController curtains;
};

TEST_F(CurtainsTest, theCurtainsSpanTheDesignHeightFromTheMiddleOfTheScreen)
{
    stage::Node* node = curtains.getCurtainsNode();
    ASSERT_NE(node, nullptr);
    ASSERT_NE(curtains.getLeftAnchor(), nullptr);
    ASSERT_NE(curtains.getRightAnchor(), nullptr);
    EXPECT_EQ(node->getParent(), scene.get());
    EXPECT_EQ(node->getLocalZOrder(), 7);
    EXPECT_FLOAT_EQ(node->getPosition().x, 300.0f);
    EXPECT_FLOAT_EQ(curtains.getOpenSize(), 300.0f);
    for (stage::Node* anchor : {curtains.getLeftAnchor(), curtains.getRightAnchor()})
        EXPECT_FLOAT_EQ(anchor->getScale(), 0.5f);
    // Closed until opened.
    EXPECT_EQ(left(), stage::Vector2(0.0f, 0.0f));
    EXPECT_EQ(right(), stage::Vector2(0.0f, 0.0f));
}

TEST_F(CurtainsTest, curtainsOpenAsideAndCloseAgainAtOnceOrOverOneSecond)
{
    struct Step
    {
        bool open;
        bool immediate;
        float halfway; // the left anchor's x after half a second
        float atEnd;   // and after the whole second
    };
    const Step steps[] = {
        {true, true, -300.0f, -300.0f}, {false, true, 0.0f, 0.0f},         {true, false, -150.0f, -300.0f},
        {false, false, -150.0f, 0.0f},  {true, false, -150.0f, -300.0f},   {false, true, 0.0f, 0.0f},
    };
    for (const Step& s : steps)
    {
        SCOPED_TRACE(std::string(s.open ? "open" : "close") + (s.immediate ? " at once" : " moving"));
        if (s.open)
            curtains.openCurtains(s.immediate);
        else
            curtains.closeCurtains(s.immediate);
        if (s.immediate)
        {
            EXPECT_FLOAT_EQ(left().x, s.atEnd);
            EXPECT_FLOAT_EQ(right().x, -s.atEnd);
        }
        host.advance(0.5);
        EXPECT_NEAR(left().x, s.halfway, 12.0f);
        EXPECT_NEAR(right().x, -s.halfway, 12.0f);
        host.advance(0.6);
        EXPECT_FLOAT_EQ(left().x, s.atEnd);
        EXPECT_FLOAT_EQ(right().x, -s.atEnd);
        EXPECT_FLOAT_EQ(left().y, 0.0f);
        EXPECT_FLOAT_EQ(right().y, 0.0f);
        EXPECT_EQ(curtains.getLeftAnchor()->getNumberOfRunningActions(), 0u);
    }

    // A smaller opening and a new place for the pair.
    curtains.setOpenSize(100.0f);
    curtains.openCurtains(true);
    EXPECT_FLOAT_EQ(left().x, -100.0f);
    EXPECT_FLOAT_EQ(right().x, 100.0f);
    curtains.setPosition(stage::Vector2(20.0f, 30.0f));
    EXPECT_EQ(curtains.getCurtainsNode()->getPosition(), stage::Vector2(20.0f, 30.0f));
}

} // namespace
} // namespace korvane::test
