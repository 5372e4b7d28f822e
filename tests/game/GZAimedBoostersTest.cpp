// The cannons the player aims: what may be chosen, what a choice targets, the highlights and the
// tutorial bubbles while aiming, and what each shot does.
#include "collapse/DataModels/Board/KVBoardState.h"
#include "collapse/DataModels/Board/KVCell.h"
#include "collapse/DataModels/Board/KVPiece.h"
#include "collapse/KVChangePieceTypeEvent.h"
#include "collapse/KVColorBombPowerup.h"
#include "collapse/KVLaunchEvent.h"
#include "collapse/KVLinearPowerup.h"
#include "data/KVDataManager.h"
#include "game/Boosters/GZBombPickupBooster.h"
#include "game/Boosters/GZColorSplashBooster.h"
#include "game/Boosters/GZStraightLineBooster.h"
#include "game/Boosters/GZStraightLineBoosterEvent.h"
#include "game/Controllers/GZLevelController.h"
#include "game/Controllers/UI/GZTutorialNodeController.h"
#include "game/GZProtoBooster.h"
#include "levelnodes/Views/KVLevelView.h"
#include "platform/stage/Label.h"
#include "tests/game/GZBoardViewFixture.h"
#include "tests/collapse/KVCollapseTestSupport.h"
#include "tests/support/KVLogCapture.h"
#include "tests/support/KVAssertGuard.h"
#include "utility/KVAssertException.h"
#include "tests/support/KVEventTrees.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace korvane::test {
namespace {

using collapse::Point;

// Tests the three aimed boosters, BombPickupBooster, ColorSplashBooster and StraighLineBooster, on
// a real board model with its views. A test calls show() to build the board, the level view and
// the controller, then cannon() to make a booster wired to them. It aims with
// setUserSelectedLocations(), in places between selectingStarted() and selectingEnded(), and
// fire() turns the choice into a board event whose children tell what the shot does. Highlights
// are read from the parent of the piece nodes, tutorial progress from counters in the shared data
// store.
class AimingLevelView : public levelnodes::LevelView
{
public:
    // The base gets no argument, so stage::create can build the view bare; the using line makes
    // setBoardView public for show().
    AimingLevelView() : LevelView(nullptr) {}
    using LevelView::setBoardView;
};

// For comparisons in which the order of the points does not matter; it works on its own copy, so
// the caller's list keeps its order.
std::vector<Point> sorted(std::vector<Point> points)
{
    std::sort(points.begin(), points.end());
    return points;
}

// Asks the direct children first and then searches each child's subtree in turn. The name of the
// root itself is not compared, and a null root gives null.
stage::Node* find(stage::Node* root, const std::string& name)
{
    if (root == nullptr)
        return nullptr;
    if (stage::Node* found = root->getChildByName(name))
        return found;
    for (stage::Node* child : root->getChildren())
        if (stage::Node* found = find(child, name))
            return found;
    return nullptr;
}

std::string bubbleText(const glazons::Booster& booster)
{
    auto bubble = booster.getTutorialBubble();
    if (bubble == nullptr)
        return "<none>";
    auto* label = dynamic_cast<stage::LabelProtocol*>(find(bubble->getBubbleNode(), "infoText"));
    return label != nullptr ? label->getString() : "<no text>";
}

// The board views of the game, a level view holding them and the level controller the cannons
// reach them through; every cannon's colour is piece type 1 unless said.
class AimedBoosterTest : public BoardViewLookFixture
{
protected:
    // Undoes show() backwards: the controller was built on a plain pointer to the level view, so
    // it goes before the view. The level view is null if a test never called show(), hence the
    // check.
    ~AimedBoosterTest() override
    {
        for (const auto& event : fired)
            releaseEventTree(event);
        controller.reset();
        if (levelView)
            levelView->removeFromParent();
        levelView.reset();
    }

    // Has to run before cannon(), freeze() and fire(), which use the controller and the scenario's
    // model. The last string of rows is the row y = 0, and a digit is the type of the piece there.
    void show(const BoardRows& rows, const data::Value& cells = data::Value())
    {
        // Comes first because it provides the board view that is handed to the level view below.
        showBoard(rows, cells);
        levelView = stage::create<AimingLevelView>();
        levelView->setBoardView(view.get());
        scene->addChild(levelView.get());
        controller = std::make_unique<glazons::LevelController>(levelView.get(), nullptr);
    }

    // Builds a definition with a single level, whose proto_id 0 is the one passed to the booster.
    // The type and the colour are filled in afterwards, as they differ from test to test.
    template <class Cannon>
    std::shared_ptr<Cannon> cannon(int type, int colour = 1)
    {
        data::Value record = parseJson(R"({"proto_id": 900, "levels": [{"proto_id": 0, "next": 0, "match_count": 0,
                                           "power": 1}]})");
        record["type"] = type;
        record["piece"] = colour;
        // The booster receives a plain pointer to its definition, so the fixture keeps the
        // definition. Held through unique_ptr, it stays at its address when the vector grows for a
        // second cannon.
        definitions.push_back(std::make_unique<glazons::ProtoBooster>(record));
        auto made = std::make_shared<Cannon>(definitions.back().get(), 0);
        made->setLevelController(controller.get());
        made->setBoardState(scenario->model->getState());
        return made;
    }

    // The model is set before doEvent(), so the event has a board to work on. doEvent() is called
    // here on the top event alone; a test that wants the effect of the children runs them itself.
    std::shared_ptr<collapse::BoardEvent> fire(glazons::Booster& booster)
    {
        std::shared_ptr<collapse::BoardEvent> event = booster.triggerEvent();
        event->setModel(scenario->model.get());
        event->doEvent();
        // Kept so that the destructor can release the event tree, even if the test stops at a
        // failed assertion.
        fired.push_back(event);
        return event;
    }

    // Marks the cell and not the piece on it, with a count of 1.
    void freeze(const Point& at) { scenario->model->getState()->cellAt(at)->setCountForKey(collapse::Cell::kCellAttributeFreeze, 1); }

    std::vector<std::unique_ptr<glazons::ProtoBooster>> definitions;
    stage::Handle<AimingLevelView> levelView;
    std::unique_ptr<glazons::LevelController> controller;
    std::vector<std::shared_ptr<collapse::BoardEvent>> fired;
};

// Lists the launches in the order of the event's children, which lets callers check that the
// tapped point comes first. A child of another kind is reported and skipped, since a fatal ASSERT
// cannot be used in a function that returns a value.
std::vector<Point> launchPoints(const collapse::BoardEvent& event)
{
    std::vector<Point> points;
    for (const auto& child : event.getChildren())
    {
        auto launch = std::dynamic_pointer_cast<collapse::LaunchEvent>(child);
        EXPECT_NE(launch, nullptr) << child->getDescription();
        if (launch == nullptr)
            continue;
        // Types are compared by the address of their static s_type; launches of the bomb pickup
        // are expected to name the linear powerup as their cause too.
        EXPECT_EQ(launch->getLaunchCauseType(), &collapse::LinearPowerup::s_type);
        points.push_back(launch->getLocation());
    }
    return points;
}

TEST_F(AimedBoosterTest, bombPickupOnACornerTargetsItAndItsThreeNeighboursShownOrHoldingAPiece)
{
    // Bottom row first below: (1,0) is an empty cell of the board, (2,0) a hole.
    show({"222", "222", "1.#"});
    auto bomb = cannon<glazons::BombPickupBooster>(9);
    // Around (0,0) only x and y of 0 and 1 lie on the grid, which leaves four points. The empty
    // cell (1,0) is among them, while the hole at (2,0) is two columns away and out of reach.
    ASSERT_TRUE(bomb->setUserSelectedLocations({Point(0, 0)}));
    ASSERT_FALSE(bomb->getTargets().empty());
    EXPECT_EQ(bomb->getTargets().front(), Point(0, 0));
    EXPECT_EQ(sorted(bomb->getTargets()), sorted({Point(0, 0), Point(1, 0), Point(0, 1), Point(1, 1)}));

    auto shot = fire(*bomb);
    EXPECT_EQ(shot->getDescription(), "BombPickupBoosterEvents ");
    // Compared unsorted: the launches follow the order of the targets, with the tapped point in
    // front.
    EXPECT_EQ(launchPoints(*shot), bomb->getTargets());
}

TEST_F(AimedBoosterTest, bombPickupRefusesAnotherColourAFrozenCellAndSecondGuesses)
{
    show({"222", "212", "121"});
    freeze(Point(0, 0));
    auto bomb = cannon<glazons::BombPickupBooster>(9);
    EXPECT_FALSE(bomb->setUserSelectedLocations({}));
    EXPECT_FALSE(bomb->setUserSelectedLocations({Point(1, 0)})); // colour 2
    EXPECT_FALSE(bomb->setUserSelectedLocations({Point(0, 0)})); // frozen
    EXPECT_FALSE(bomb->setUserSelectedLocations({Point(5, 5)})); // off the grid
    EXPECT_TRUE(bomb->getTargets().empty());
    {
        // Makes a failed assertion throw, so that misuse can be told from a plain refusal, which
        // returns false.
        AssertThrowingScope throwing(true);
        // Both points hold a free piece of colour 1, so it is the number of points that trips the
        // assertion. The same goes for (2,0) below, where a choice has already been made.
        EXPECT_THROW(bomb->setUserSelectedLocations({Point(1, 1), Point(2, 0)}), utility::AssertException);
        ASSERT_TRUE(bomb->setUserSelectedLocations({Point(1, 1)}));
        EXPECT_THROW(bomb->setUserSelectedLocations({Point(2, 0)}), utility::AssertException);
    }
}

TEST_F(AimedBoosterTest, colourSplashRecoloursEveryFreePieceOfTheChosenColourOnUnfrozenCells)
{
    show({"1122", "2112", "1211"});
    auto state = scenario->model->getState();
    // The piece keeps type 1 but now carries a powerup, which takes it out of the targets.
    state->pieceAt(Point(3, 0))->setPowerup(std::make_shared<collapse::ColorBombPowerup>());
    freeze(Point(2, 0));
    auto splash = cannon<glazons::ColorSplashBooster>(8, 2);
    EXPECT_FALSE(splash->setUserSelectedLocations({Point(1, 0)})); // its own colour
    EXPECT_FALSE(splash->setUserSelectedLocations({Point(2, 0)})); // frozen
    ASSERT_TRUE(splash->setUserSelectedLocations({Point(0, 0)}));
    EXPECT_EQ(splash->getChosenColour(), 1);
    // Seven pieces have type 1. Without the frozen (2,0) and the powerup at (3,0), five are left.
    EXPECT_EQ(sorted(splash->getTargets()), sorted({Point(0, 0), Point(1, 1), Point(2, 1), Point(0, 2), Point(1, 2)}));

    auto shot = fire(*splash);
    ASSERT_EQ(shot->getChildren().size(), splash->getTargets().size());
    for (const auto& child : shot->getChildren())
    {
        auto change = std::dynamic_pointer_cast<collapse::ChangePieceTypeEvent>(child);
        ASSERT_NE(change, nullptr);
        EXPECT_EQ(change->getNewType(), 2);
        // The recolouring happens here, so the types on the board are read only after this loop.
        change->doEvent();
    }
    for (const Point& at : splash->getTargets())
        EXPECT_EQ(state->pieceAt(at)->getType(), 2) << at;
    EXPECT_EQ(state->pieceAt(Point(3, 0))->getType(), 1); // carries a powerup
    EXPECT_EQ(state->pieceAt(Point(2, 0))->getType(), 1); // frozen
}

struct Beam
{
    // Serves twice: it becomes the name of the test, and the text "a hole" switches off the count
    // of hits.
    const char* what;
    BoardRows rows;
    Point tap;
    std::vector<Point> frozen;
    std::vector<int> lengths; // per diagonal: (-1,-1), (-1,1), (1,-1), (1,1)
};

class StraightLineShot : public AimedBoosterTest, public ::testing::WithParamInterface<Beam>
{
};

TEST_P(StraightLineShot, beamsRunAlongTheDiagonalsAndEndAtTheFirstStopper)
{
    const Beam& beam = GetParam();
    show(beam.rows);
    // Freezing comes before selectingStarted(), because frozen pieces are left out when the
    // highlights are chosen.
    for (const Point& at : beam.frozen)
        freeze(at);
    auto line = cannon<glazons::StraighLineBooster>(11);
    // The booster accepts only a highlighted piece, so aiming has to start before the tap is
    // offered.
    line->selectingStarted();
    ASSERT_TRUE(line->setUserSelectedLocations({beam.tap}));
    EXPECT_GE(line->getChosenIndex(), 0);
    line->selectingEnded();
    auto shot = std::dynamic_pointer_cast<glazons::StraighLineBoosterEvent>(fire(*line));
    ASSERT_NE(shot, nullptr);
    // After the shot the index is back at -1, so no choice is left over for a next one.
    EXPECT_EQ(line->getChosenIndex(), -1);
    EXPECT_EQ(shot->getShootLengths(), beam.lengths);
    std::vector<Point> hits = launchPoints(*shot);
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits.front(), beam.tap);
    size_t beamHits = 0;
    for (int length : beam.lengths)
        beamHits += static_cast<size_t>(length);
    // Holes are passed over, so only a board without them has one hit per step.
    if (std::string(beam.what) != "a hole")
    {
        // On the open board this is 1 for the tapped cell plus 2 + 2 + 2 + 2, so 9 hits.
        EXPECT_EQ(hits.size(), 1 + beamHits);
    }
}

// From the centre of a 5 by 5 board each diagonal has two steps. The frozen cell (3,3) is the
// first step towards (1,1); it is still counted and ends that beam at length 1. From the corner
// (0,0) only one diagonal stays on the board, with four steps. The hole at (1,1) does not shorten
// its beam, which keeps length 2.
INSTANTIATE_TEST_SUITE_P(
    Beams, StraightLineShot,
    ::testing::Values(Beam{"open board", {"22222", "22222", "22122", "22222", "22222"}, Point(2, 2), {}, {2, 2, 2, 2}},
                      Beam{"a stopper", {"22222", "22222", "22122", "22222", "22222"}, Point(2, 2), {Point(3, 3)}, {2, 2, 2, 1}},
                      Beam{"a corner", {"22222", "22222", "22222", "22222", "12222"}, Point(0, 0), {}, {0, 0, 0, 4}},
                      Beam{"a hole", {"22222", "22222", "22122", "2#222", "22222"}, Point(2, 2), {}, {2, 2, 2, 2}}),
    [](const ::testing::TestParamInfo<Beam>& info) {
        std::string name = info.param.what;
        // GoogleTest does not accept blanks in the name of a parameterised test, so "open board"
        // becomes "open_board".
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

TEST_F(AimedBoosterTest, straightLineTakesOnlyAHighlightedPieceAndShowsItsArrowsWhileAiming)
{
    show({"212", "121", "212"});
    freeze(Point(0, 1));
    auto line = cannon<glazons::StraighLineBooster>(11);
    line->selectingStarted();
    // Colour 1, not frozen: (1,0), (2,1), (1,2); (0,1) is frozen.
    ASSERT_EQ(line->getHighlightedPieces().size(), 3u);
    auto* chosenNode = pieceNode(Point(1, 0));
    ASSERT_NE(chosenNode, nullptr);
    // A highlighted piece is recognised by its node having been moved to the scrambling layer.
    EXPECT_EQ(chosenNode->getParent(), view->getScramblingLayer());
    EXPECT_FALSE(line->setUserSelectedLocations({Point(0, 0)})); // colour 2
    EXPECT_FALSE(line->setUserSelectedLocations({Point(0, 1)})); // frozen, never highlighted
    EXPECT_TRUE(line->setUserSelectedLocations({Point(1, 0)}));
    line->selectingEnded();
    EXPECT_TRUE(line->getHighlightedPieces().empty());
    // The node pointer was taken while aiming, so this checks that the very same node has left the
    // layer.
    EXPECT_NE(chosenNode->getParent(), view->getScramblingLayer());
}

TEST_F(AimedBoosterTest, highlightsAndUnhighlightsStayPaired)
{
    // Six of the twelve pieces have type 1 and six have type 2, hence the 6 expected below.
    show({"1212", "2121", "1212"});
    auto bomb = cannon<glazons::BombPickupBooster>(9);
    auto splash = cannon<glazons::ColorSplashBooster>(8, 2);
    for (glazons::Booster* booster : std::initializer_list<glazons::Booster*>{bomb.get(), splash.get()})
    {
        booster->selectingStarted();
        size_t raised = 0;
        for (const auto& entry : view->getPieceNodes())
            raised += entry.second->getParent() == view->getScramblingLayer() ? 1 : 0;
        EXPECT_EQ(raised, 6u);
        booster->selectingEnded();
        // The layer must be free of pieces again, or the second booster's count would include
        // those raised by the first.
        for (const auto& entry : view->getPieceNodes())
            EXPECT_NE(entry.second->getParent(), view->getScramblingLayer()) << entry.first;
    }
    EXPECT_TRUE(bomb->getHighlightedPieces().empty());
    EXPECT_TRUE(splash->getHighlightedPieces().empty());
}

TEST_F(AimedBoosterTest, tutorialBubblesFollowTheirCountersInTheDataStore)
{
    show({"121", "212", "121"});
    // The data store is shared and not rebuilt by this fixture, so counters left by another test
    // would change which text comes first.
    for (const char* key : {"bomb_tutorial", "color_splash_tutorial"})
        data::DataManager::getInstance()->setInt(key, 0);
    auto bomb = cannon<glazons::BombPickupBooster>(9);
    const std::vector<std::string> bombTexts{"Select the bottom red glazon to clear the frosting around it!",
                                             "Now blast that frosting!", "<none>"};
    // The same booster goes through all three rounds, so the text has to follow the counter at
    // each start of aiming.
    for (const std::string& expected : bombTexts)
    {
        bomb->selectingStarted();
        EXPECT_EQ(bubbleText(*bomb), expected);
        bomb->selectingEnded();
        // The bubble is gone as soon as aiming ends, before the host is advanced.
        EXPECT_EQ(bomb->getTutorialBubble(), nullptr);
        host.advance(3.0);
    }
    // Three rounds but a count of 2: the round without a bubble does not raise the counter.
    EXPECT_EQ(data::DataManager::getInstance()->getInt("bomb_tutorial", 0), 2);

    auto splash = cannon<glazons::ColorSplashBooster>(8, 2);
    splash->selectingStarted();
    EXPECT_EQ(bubbleText(*splash), "Tap a red glazon to splash that color and clear the frosting!");
    splash->selectingEnded();
    // The colour splash has a single text, so its second round already shows no bubble.
    splash->selectingStarted();
    EXPECT_EQ(bubbleText(*splash), "<none>");
    splash->selectingEnded();
    host.advance(3.0);
}

TEST_F(AimedBoosterTest, aTutorialCounterThatIsNoCountOrNegativeStartsTheTutorialWithOneLine)
{
    show({"121", "212", "121"});
    struct Case
    {
        // A Value and not an int, so that a text can be stored under the counter's key as well.
        data::Value stored;
        const char* line;
    };
    const Case cases[] = {
        {data::Value(-4), "bomb_tutorial is below 0"},
        {data::Value("twice"), "bomb_tutorial is a text, not an int"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        data::DataManager::getInstance()->setValue("bomb_tutorial", c.stored);
        LogCapture log;
        auto bomb = cannon<glazons::BombPickupBooster>(9);
        bomb->selectingStarted();
        EXPECT_EQ(bubbleText(*bomb), "Select the bottom red glazon to clear the frosting around it!");
        bomb->selectingEnded();
        host.advance(3.0);
        // Both stored values are taken as 0, and the round just shown brings the counter to 1,
        // which replaces the unusable value.
        EXPECT_EQ(data::DataManager::getInstance()->getInt("bomb_tutorial", 0), 1);
        EXPECT_TRUE(log.contains(c.line));
    }
}

} // namespace
} // namespace korvane::test
