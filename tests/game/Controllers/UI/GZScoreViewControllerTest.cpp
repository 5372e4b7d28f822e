// The game's score bar on the headless stage: stars placed by the thresholds, the label counting
// up one value per step, the bar easing towards the score, and each star's sound and sizzle once.
#include "game/Controllers/UI/GZScoreViewController.h"

#include "collapse/DataModels/KVLevelDataSource.h"
#include "platform/layout/Loader.h"
#include "platform/stage/AudioPlayer.h"
#include "platform/stage/Label.h"
#include "platform/stage/ParticleSystem.h"
#include "platform/stage/Widgets.h"
#include "tests/game/GZBoardLookFixture.h"
#include "tests/support/KVSmallLevelText.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace korvane;
using glazons::ScoreViewController;

namespace {

// The score bar's nodes as the level's top bar carries them: the bar 400 points wide at x 20.
const char* const kScoreBarLayout = R"({
  "name": "scoreBar",
  "children": [
    {"reader": "TextReader", "name": "scoreLabel"},
    {"name": "barPurpleFillup", "properties": {"position": [20, 0], "size": [400, 30]}},
    {"reader": "LoadingBarReader", "name": "scoreBar"},
    {"name": "star_1", "children": [{"name": "full"}, {"name": "empty"}, {"name": "score_line"}]},
    {"name": "star_2", "children": [{"name": "full"}, {"name": "empty"}, {"name": "score_line"}]},
    {"name": "star_3", "children": [{"name": "full"}, {"name": "empty"}]}
  ]
})";

std::shared_ptr<collapse::LevelDataSource> levelWithThresholds(const std::string& thresholds)
{
    // The small level must contain the standard thresholds exactly as written here. If its text
    // changes, find returns npos and replace throws out_of_range, so every test that builds a
    // level fails at once.
    std::string text = test::smallScoreLevelText("");
    const std::string standard = "[100,200,300]";
    text.replace(text.find(standard), standard.size(), thresholds);
    return std::make_shared<collapse::LevelDataSource>(text, false);
}

// The label's number without its digit grouping.
unsigned long shownValue(const stage::Text* label)
{
    // Keeps the digits only, so 1,200 and 1 200 both read as 1200. A label without digits reads as
    // 0 and cannot be told from one that shows 0.
    std::string digits;
    for (char c : label->getString())
        if (c >= '0' && c <= '9')
            digits += c;
    return digits.empty() ? 0 : std::stoul(digits);
}

// Both halves are checked, because a star with full and empty visible together would be half
// switched.
bool starIsFull(ScoreViewController& bar, int index)
{
    stage::Node* star = bar.getStar(index);
    return star->getChildByName("full")->isVisible() && !star->getChildByName("empty")->isVisible();
}

class ScoreViewControllerTest : public test::BoardLookFixture
{
protected:
    // The thresholds must be set before setupScoreMeter, which places the stars by them. The bar
    // joins the scene so that host steps reach its actions. A failed ASSERT leaves only this
    // helper, which is why some tests check label or bar again.
    void makeBar(const std::string& thresholds)
    {
        barNode = layout::Loader::getInstance().createNodeFromText(kScoreBarLayout, "score bar");
        ASSERT_NE(barNode.get(), nullptr);
        scene->addChild(barNode.get());
        label = dynamic_cast<stage::Text*>(barNode->getChildByName("scoreLabel"));
        controller = std::make_unique<ScoreViewController>(barNode.get());
        controller->setLevelDataSource(levelWithThresholds(thresholds));
        controller->setupScoreMeter();
    }

    // Matches the file name between its slash and its dot, so neither folder nor extension
    // matters. Order and repeats are kept, which lets a test see a star celebrated twice.
    std::vector<std::string> starSounds() const
    {
        std::vector<std::string> sounds;
        for (const std::string& file : effectsPlayed())
            for (const char* star : {"star_1", "star_2", "star_3"})
                if (file.find(std::string("/") + star + ".") != std::string::npos)
                    sounds.push_back(star);
        return sounds;
    }

    // The handle keeps the nodes alive for checks made after the controller is gone. Being
    // declared first, it is also destroyed after the controller.
    stage::Handle<stage::Node> barNode;
    stage::Text* label = nullptr;
    std::unique_ptr<ScoreViewController> controller;
};

} // namespace

TEST_F(ScoreViewControllerTest, placesTheStarsAtTheirThresholdsShareOfTheBarHeldBetweenTheEnds)
{
    struct Case
    {
        const char* thresholds;
        float x[3];
    };
    // Position is 20 + 400 times the threshold's share of the largest one: 1000 of 3000 gives
    // 153.33 and 2000 of 3000 gives 286.67. A share of 1 is held at 0.9, so 20 + 360 = 380, and 50
    // of 3000 is raised to 0.09, so 20 + 36 = 56.
    const Case cases[] = {
        {"[1000,2000,3000]", {153.33f, 286.67f, 380.0f}}, // the third held at 0.9 of the width
        {"[50,2000,3000]", {56.0f, 286.67f, 380.0f}},     // the first held at 0.09
        {"[3000,3000,3000]", {380.0f, 380.0f, 380.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.thresholds);
        makeBar(c.thresholds);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(controller->getStar(i)->getPosition().x, c.x[i], 0.01f) << "star " << i + 1;
        // The controller goes before its bar leaves the scene, and both go before the next case
        // builds its own, so only one bar is on the stage at a time.
        controller.reset();
        barNode->removeFromParent();
    }
}

TEST_F(ScoreViewControllerTest, countsTheLabelUpOneValueEveryStepWithShrinkingSteps)
{
    makeBar("[1000,2000,3000]");
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->getLabel()->hasShadow());
    EXPECT_EQ(label->getLabel()->getShadowColor(), (stage::Rgba{75, 94, 37, 255}));
    EXPECT_EQ(label->getLabel()->getShadowOffset().width, 2.0f);
    EXPECT_EQ(label->getLabel()->getShadowOffset().height, -2.0f);
    EXPECT_EQ(label->getLabel()->getShadowBlurRadius(), 0);

    controller->addScore(1000);
    EXPECT_EQ(controller->getScore(), 1000u);
    // The value before the first step is part of the sequence: addScore alone leaves the label at
    // 0.
    std::vector<unsigned long> shown = {shownValue(label)};
    for (int frame = 0; frame < 60; ++frame)
    {
        // Only changes are recorded, so the check is about the sequence of values and not about
        // how many frames each one stays.
        host.step();
        if (shownValue(label) != shown.back())
            shown.push_back(shownValue(label));
    }
    // Each step is a tenth of what is left, rounded down to a multiple of ten: 1000 left steps
    // 100, 900 steps 90, 810 steps 80, and 540 steps 50. From 820 on less than 200 is left, so the
    // steps are 10.
    std::vector<unsigned long> expected = {0,   100, 190, 270, 340, 400, 460, 510, 550, 590,
                                           630, 660, 690, 720, 740, 760, 780, 800, 820};
    // Adds the 18 values from 830 to 1000, which with the 19 above makes the 37 asserted next.
    for (unsigned long v = 830; v <= 1000; v += 10)
        expected.push_back(v);
    ASSERT_EQ(expected.size(), 37u);
    EXPECT_EQ(shown, expected);
}

TEST_F(ScoreViewControllerTest, aNewScoreRestartsTheCountFromTheScoreBeforeAndZeroShowsAtOnce)
{
    makeBar("[1000,2000,3000]");
    controller->addScore(500);
    host.step(); // 500 - 0 steps 50
    // The label had only begun its way to 500. The new count starts at 500, so the label jumps
    // there and then has 5 left to count.
    controller->addScore(5);
    EXPECT_EQ(shownValue(label), 500u) << "counts on from the previous score, not from the label";
    host.advance(0.5);
    EXPECT_EQ(shownValue(label), 505u);

    controller->addScore(2000);
    host.step();
    // Set while the count towards 2505 is running. If that count were not stopped, the next steps
    // would overwrite the 0.
    controller->setScore(0);
    EXPECT_EQ(shownValue(label), 0u);
    host.advance(0.5);
    EXPECT_EQ(shownValue(label), 0u) << "the count-up in flight was stopped";
}

TEST_F(ScoreViewControllerTest, eachStarTurnsOnOnceWithItsSoundAndASizzleThatGoesAway)
{
    makeBar("[1000,2000,3000]");
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(starIsFull(*controller, i));

    // One jump crosses the thresholds 1000 and 2000 together but not 3000, so two stars must turn
    // on from a single change of score.
    controller->addScore(2500);
    EXPECT_TRUE(starIsFull(*controller, 0)) << "the stars follow the real score, not the label";
    EXPECT_TRUE(starIsFull(*controller, 1));
    EXPECT_FALSE(starIsFull(*controller, 2));
    EXPECT_FALSE(controller->getStar(0)->getChildByName("score_line")->isVisible());
    EXPECT_TRUE(controller->getStar(2)->getChildByName("empty")->isVisible());

    stage::Node* star = controller->getStar(1);
    EXPECT_EQ(star->getScale(), 0.0f) << "a star that turns on grows from nothing";
    // Found by type because the sizzle is looked up without a name. The pointer is used only
    // before the clock moves, since the node is removed later.
    const stage::ParticleSystem* sizzle = nullptr;
    for (stage::Node* child : star->getChildren())
        if (auto* system = dynamic_cast<stage::ParticleSystem*>(child))
            sizzle = system;
    ASSERT_NE(sizzle, nullptr);
    EXPECT_EQ(sizzle->getPosition(), stage::Vector2(-30.0f, 20.0f));
    EXPECT_EQ(sizzle->getLocalZOrder(), -1);
    EXPECT_EQ(sizzle->getColor(), (stage::Rgb{255, 255, 0}));

    // Long enough for both the growth to full size and the removal of the sizzle.
    host.advance(1.1);
    EXPECT_NEAR(star->getScale(), 1.0f, 1e-4f);
    for (stage::Node* child : star->getChildren())
        EXPECT_EQ(dynamic_cast<stage::ParticleSystem*>(child), nullptr) << "the sizzle is removed after 0.75 s";

    // 2600 crosses nothing new; the added 1000 makes 3600 and crosses 3000. The sound list must
    // then hold each star once, in the order of the stars.
    controller->setScore(2600);
    controller->addScore(1000);
    host.advance(1.0);
    EXPECT_TRUE(starIsFull(*controller, 2));
    EXPECT_EQ(starSounds(), (std::vector<std::string>{"star_1", "star_2", "star_3"}));

    controller->setScore(3600);
    host.advance(1.0);
    EXPECT_EQ(starSounds().size(), 3u) << "a star already on is not celebrated again";
}

TEST_F(ScoreViewControllerTest, theBarEasesTowardsTheScoreShareInLimitedRisesAndFreeFalls)
{
    makeBar("[1000,2000,3000]");
    stage::LoadingBar* bar = controller->getBar();
    ASSERT_NE(bar, nullptr);
    controller->setScore(1500); // half of the largest threshold
    struct Case
    {
        float current;
        float expected;
        const char* why;
    };
    // The target is 50 and a step is a tenth of the distance. From 0 that is 5, cut to 1.5; from
    // 45 it is 0.5; from 49.6 it is 0.04, which does not move the bar; from 80 it is -3, taken
    // whole.
    const Case cases[] = {
        {0.0f, 1.5f, "a rise is at most 1.5 a step"},
        {45.0f, 45.5f, "a tenth of the way"},
        {49.0f, 49.1f, "a step of 0.1 moves"},
        {49.6f, 49.6f, "a step of 0.04 is too small to move"},
        {80.0f, 77.0f, "a fall is not limited"},
    };
    for (const Case& c : cases)
    {
        // The fill is placed by hand and stepped directly. The host does not advance inside this
        // loop, so the bar's own repeating step cannot add to the result.
        bar->setPercent(c.current);
        controller->updateBarFill();
        EXPECT_NEAR(bar->getPercent(), c.expected, 1e-3f) << c.why;
    }

    controller->setScore(5000); // beyond the largest threshold
    bar->setPercent(99.6f);
    // A tenth of the remaining 0.4 would be too small to move the bar, so without the snap it
    // would stay just short of full.
    controller->updateBarFill();
    EXPECT_EQ(bar->getPercent(), 100.0f) << "the last bit snaps to full";

    // Left to its repeating step, the bar reaches the score's share.
    bar->setPercent(0.0f);
    controller->setScore(1500);
    host.advance(3.0);
    // The tolerance is wide because the bar stops once its steps get too small, a little short of
    // 50.
    EXPECT_NEAR(bar->getPercent(), 50.0f, 0.6f);
}

TEST_F(ScoreViewControllerTest, resetEmptiesTheStarsAndTheBarAtOnce)
{
    makeBar("[1000,2000,3000]");
    controller->setScore(3000);
    host.advance(2.0);
    ASSERT_TRUE(starIsFull(*controller, 2));
    ASSERT_GT(controller->getBar()->getPercent(), 50.0f);

    // No host step follows before the checks, so the bar may not ease down and the label may not
    // count down.
    controller->resetScore();
    EXPECT_EQ(controller->getBar()->getPercent(), 0.0f);
    EXPECT_EQ(shownValue(label), 0u);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(starIsFull(*controller, i)) << "star " << i + 1;
}

TEST_F(ScoreViewControllerTest, aLargestThresholdOfZeroKeepsTheBarAndTheStarsEmpty)
{
    // With a largest threshold of 0 there is no share to compute, and an empty list must behave
    // the same way. The label does not depend on thresholds and still reaches 1200.
    for (const char* thresholds : {"[0,0,0]", "[]"})
    {
        SCOPED_TRACE(thresholds);
        makeBar(thresholds);
        controller->setScore(1200);
        host.advance(1.0);
        EXPECT_EQ(shownValue(label), 1200u);
        EXPECT_EQ(controller->getBar()->getPercent(), 0.0f);
        for (int i = 0; i < 3; ++i)
            EXPECT_FALSE(starIsFull(*controller, i));
        EXPECT_TRUE(starSounds().empty());
        controller.reset();
        barNode->removeFromParent();
    }
}

TEST_F(ScoreViewControllerTest, aControllerGoneMidCountLeavesItsNodesQuiet)
{
    makeBar("[1000,2000,3000]");
    controller->addScore(2000);
    // One step puts the count in flight, so there is something left to stop when the controller is
    // destroyed.
    host.step();
    controller.reset();
    host.advance(1.0); // neither the count-up nor the bar's step may reach the deleted controller
    EXPECT_LT(shownValue(label), 2000u);
}

TEST_F(ScoreViewControllerTest, aSecondSetUpReplacesTheBarStepRatherThanAddingOne)
{
    makeBar("[1000,2000,3000]");
    controller->setupScoreMeter();
    // The repeating step runs as an action on the bar node. Two of them would move the bar twice
    // per interval, doubling the limit on a rise.
    EXPECT_EQ(controller->getBar()->getNumberOfRunningActions(), 1u);
}

TEST_F(ScoreViewControllerTest, aScoreBarWithoutItsChildrenStillKeepsTheScore)
{
    // A node with no label, bar or stars. The score of 2500 passes two thresholds, so the code
    // that would light stars and play sounds is reached with nothing to act on.
    stage::Handle<stage::Node> bare = stage::Node::create();
    scene->addChild(bare.get());
    ScoreViewController bareController(bare.get());
    bareController.setLevelDataSource(levelWithThresholds("[1000,2000,3000]"));
    bareController.setupScoreMeter();
    bareController.addScore(2500);
    host.advance(0.5);
    bareController.resetScore();
    EXPECT_EQ(bareController.getScore(), 0u);
    EXPECT_TRUE(starSounds().empty());
}
