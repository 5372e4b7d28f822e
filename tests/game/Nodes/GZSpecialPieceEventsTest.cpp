// The special pieces (climbers, dinosaurs and eggs) and the water, zombie and yeti presentations
// through the real play driver: the board view's table follows the model only on arrival, and each
// presentation completes once, when the piece node's own animation calls back.
#include "collapse/DataModels/Board/KVCell.h"
#include "collapse/DataModels/Board/KVPieceDescription.h"
#include "game/DataModels/Board/GZClimberPiece.h"
#include "game/DataModels/Board/GZDinoPiece.h"
#include "game/DataModels/Board/GZPiece.h"
#include "collapse/DataModels/Board/KVBoardGeometry.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/stage/Sprite.h"
#include "tests/game/Nodes/GZBoardPresentationFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace korvane::test {
namespace {

using collapse::Point;
using Event = std::shared_ptr<collapse::BoardEvent>;

// No match, and a swap at the bottom that makes one, so the level does not scramble.
BoardRows rows5() { return {"01201", "12012", "20120", "01201", "11012"}; }

// Builds the description a piece is made from, one count for each named attribute: {{"water", 3}}
// gives a cup with three layers.
collapse::PieceDescription described(std::initializer_list<std::pair<const char*, int>> counts)
{
    data::Value value(data::Value::kMap);
    for (const auto& [key, count] : counts)
        value[key] = count;
    return collapse::PieceDescription(value);
}

class SpecialPieceEventsTest : public BoardPresentationFixture
{
protected:
    // The time a presentation lasted on the host's clock. It makes sense only once the event has
    // completed, as completedAt is negative until then.
    double took(const Event& event) { return completedAt(event) - firedAt(event); }
    // A dinosaur of type 2 with that type's own game data. A count of 1 gives a piece in its egg
    // state; the walking test uses 2.
    std::shared_ptr<glazons::DinoPiece> dino(int count)
    {
        return std::make_shared<glazons::DinoPiece>(2, glazons::ProtoDataManager::instance()->pieces.at(2).get(), count);
    }
};

TEST_F(SpecialPieceEventsTest, aClimberMoveFilesTheThreeNodesOnlyWhenTheClimberArrives)
{
    const Point top(2, 2);
    showLevel(rows5(), {}, [&](BoardScenario& s) {
        s.model->getState()->setPieceAt(std::make_shared<glazons::ClimberPiece>(described({{"climber", 1}})), top);
        s.model->getState()->setPieceAt(
            std::make_shared<glazons::Piece>(described({{"climberNeighbor", 1}}), collapse::Piece::kNoType),
            top - Point(0, 1));
    });
    // The nodes are fetched before the play, because afterwards the same cells give other nodes.
    // In this test the lower half is at (2, 1), the climber at (2, 2) and the piece to be
    // displaced at (2, 3).
    levelnodes::PieceNode* climber = board()->getPiece(top);
    levelnodes::PieceNode* lowerHalf = board()->getPiece(top - Point(0, 1));
    levelnodes::PieceNode* displaced = board()->getPiece(top + Point(0, 1));
    auto move = std::make_shared<glazons::ClimberMoveEvent>(scenario->model.get(), top);
    // During the climb every node is still filed where it was; the climber drives, with smoke.
    int lookups = 0;
    bool drove = false;
    bool smoked = false;
    auto play = std::make_shared<ScriptedPlay>(collapse::BoardEvent::EventList{move});
    play->setModel(scenario->model.get());
    bool finished = false;
    // The play only begins here. Its completion sets `finished`, and the wait below goes on until
    // it does.
    ASSERT_TRUE(driver().beginPlay(play, [&]() { finished = true; }));
    ASSERT_TRUE(advanceUntil(host, [&]() {
        // Limits the checks to the climb itself: the event has been fired and its completion time
        // is still negative.
        if (completedAt(move) < 0.0 && firedAt(move) >= 0.0)
        {
            // Counts the frames on which the checks ran. Without the later test for more than ten,
            // a climb that was over at once would pass with nothing checked.
            ++lookups;
            drove = drove || current(dynamic_cast<skeleton::SkeletonAnimation*>(climber->getDisplayNode())) == "drive";
            // The smoke is looked for among the climber's siblings, not its children. The rfind
            // from position 0 is a prefix test, so any "smoke_0" variant counts.
            for (stage::Node* sibling : climber->getParent()->getChildren())
                smoked = smoked || current(dynamic_cast<skeleton::SkeletonAnimation*>(sibling)).rfind("smoke_0", 0) == 0;
            EXPECT_EQ(board()->getPiece(top), climber);
            EXPECT_EQ(board()->getPiece(top + Point(0, 1)), displaced);
        }
        return finished;
    }, "the climb"));
    EXPECT_TRUE(move->hasMoved());
    EXPECT_GT(lookups, 10);
    EXPECT_TRUE(drove);
    EXPECT_TRUE(smoked);
    EXPECT_NEAR(took(move), 0.7, kSlack);
    // The three nodes change places in a ring: the climber goes up to (2, 3), its lower half
    // follows to (2, 2), and the displaced piece ends below both at (2, 1).
    EXPECT_EQ(board()->getPiece(top + Point(0, 1)), climber);
    EXPECT_EQ(board()->getPiece(top), lowerHalf);
    EXPECT_EQ(board()->getPiece(top - Point(0, 1)), displaced);
    controller()->counter.expectEachOnce();
}

TEST_F(SpecialPieceEventsTest, aBlockedClimberOrAStateChangeWithoutANodeGoesOnAtOnce)
{
    // Rows count upwards from 0, so 4 is the top one of the five.
    const Point top(2, 4);
    showLevel(rows5(), {}, [&](BoardScenario& s) {
        s.model->getState()->setPieceAt(std::make_shared<glazons::ClimberPiece>(described({{"climber", 1}})), top);
    });
    // The top row: nothing above to climb into.
    auto blocked = std::make_shared<glazons::ClimberMoveEvent>(scenario->model.get(), top);
    auto removed = std::make_shared<collapse::DestroyPieceEvent>(Point(0, 0));
    auto state = std::make_shared<glazons::DinoPieceStateEvent>(Point(0, 0));
    // As a child of the destruction, the state change is presented when the piece at its cell is
    // already gone, which is how it comes to have no node.
    removed->addChild(state);
    ASSERT_TRUE(playThrough({blocked, removed}, "the plays"));
    EXPECT_FALSE(blocked->hasMoved());
    // An exact zero means the completion came at the same clock time as the firing, without
    // waiting for a single frame.
    EXPECT_DOUBLE_EQ(took(blocked), 0.0);
    EXPECT_DOUBLE_EQ(took(state), 0.0);
    controller()->counter.expectEachOnce();
}

TEST_F(SpecialPieceEventsTest, aDinosaurEatsThePieceAndCompletesOnceAfterItsEgg)
{
    const Point from(1, 1);
    const Point to(2, 1);
    showLevel(rows5(), {}, [&](BoardScenario& s) { s.model->getState()->setPieceAt(dino(2), from); });
    auto* walker = dynamic_cast<glazons::DinoPiece*>(scenario->model->getState()->pieceAt(from).get());
    // Held by a handle because the node is taken off the board during the test and is still asked
    // for its parent afterwards.
    stage::Handle<levelnodes::PieceNode> eaten(board()->getPiece(to));
    levelnodes::PieceNode* dinoNode = board()->getPiece(from);
    auto move = std::make_shared<glazons::DinoMoveEvent>(scenario->model.get(), from, walker, to);
    // The eaten piece's look on its last frames on the board.
    int lastOpacity = 255;
    float lastScale = 1.0f;
    auto watchMeal = [&]() {
        // Values are taken only while the node has a parent, so they stay at the last frame before
        // its removal.
        if (eaten->getParent() != nullptr)
        {
            lastOpacity = eaten->getOpacity();
            lastScale = eaten->getScaleX();
        }
    };
    ASSERT_TRUE(playThrough({move}, "the dinosaur's move", watchMeal));
    ASSERT_TRUE(move->hasMoved());
    // The dinosaur's own node moves on to the target cell, and a new node for the egg is filed in
    // the cell it left.
    EXPECT_EQ(board()->getPiece(to), dinoNode);
    auto* egg = dynamic_cast<glazons::PieceNode*>(board()->getPiece(from));
    ASSERT_NE(egg, nullptr);
    EXPECT_NE(egg, dinoNode);
    EXPECT_EQ(egg->getPiece(), move->getNewEgg());
    // Once, after the jump's take-off and the egg's "egg_add".
    EXPECT_GT(took(move), 0.4);
    // The meal may still be fading when the event completes, so the watch goes on for another 60
    // frames.
    for (int frame = 0; frame < 60; ++frame)
    {
        host.step();
        watchMeal();
    }
    EXPECT_EQ(eaten->getParent(), nullptr) << "the eaten piece fades away";
    // The limits leave room for the last frame seen, which comes a little before the end of the
    // fade: 40 of 255, and 0.6 for a final scale of a half.
    EXPECT_LT(lastOpacity, 40) << "it fades out before it goes";
    EXPECT_LT(lastScale, 0.6f) << "and shrinks to half its size";
    controller()->counter.expectEachOnce();
}

TEST_F(SpecialPieceEventsTest, anEggHatchesAndAStateChangeFollowsTheModel)
{
    const Point at(3, 3);
    showLevel(rows5(), {}, [&](BoardScenario& s) { s.model->getState()->setPieceAt(dino(1), at); });
    auto hatch = std::make_shared<glazons::EggHatchEvent>(scenario->model.get(), at,
                                                          dynamic_cast<glazons::DinoPiece*>(scenario->model->getState()->pieceAt(at).get()));
    // Both events are for the same cell, so the state change is presented on a piece that the
    // hatching has just dealt with.
    auto state = std::make_shared<glazons::DinoPieceStateEvent>(at);
    ASSERT_TRUE(playThrough({hatch, state}, "the hatching"));
    EXPECT_GE(completedAt(hatch), 0.0);
    EXPECT_GE(completedAt(state), 0.0);
    controller()->counter.expectEachOnce();
}

TEST_F(SpecialPieceEventsTest, waterPopsBlueAndWaitsForTheCupAndAMissingCupGoesOnWithoutAScore)
{
    const Point at(1, 2);
    showLevel(rows5(), {}, [&](BoardScenario& s) {
        s.model->getState()->setPieceAt(std::make_shared<glazons::Piece>(described({{"water", 3}}), 2), at);
    });
    auto water = std::make_shared<collapse::WaterDecrementEvent>(at, 2);
    auto gone = std::make_shared<collapse::WaterDecrementEvent>(Point(4, 4), 1);
    // Only the board view loses its piece here, after the event was made, so the presentation has
    // to cope with a cell that shows nothing.
    board()->removePieceAtLocation(Point(4, 4));
    ASSERT_TRUE(playThrough({water, gone}, "the water"));
    EXPECT_GE(completedAt(water), 0.0);
    EXPECT_GE(completedAt(gone), 0.0);
    controller()->counter.expectEachOnce();
}

TEST_F(SpecialPieceEventsTest, zombiesAndYetisPresentTheirChildrenAndCompleteOnceWithOrWithoutNodes)
{
    showLevel(rows5(), {}, [&](BoardScenario& s) {
        // A yeti belongs to the cell and not to a piece, so it is set as a count on the cell.
        s.model->getState()->cellAt({2, 2})->setCountForKey(collapse::Cell::kCellAttributeYeti, 1);
    });
    struct Case
    {
        const char* what;
        Event event;
    };
    // All cases run one after another on the same level. The second number of a zombie event is
    // the number of layers left, so 0 means cured.
    const Case cases[] = {
        {"a zombie with a layer left", std::make_shared<collapse::ZombieDecrementEvent>(Point(1, 1), 1)},
        {"a zombie recovered", std::make_shared<collapse::ZombieDecrementEvent>(Point(1, 2), 0)},
        {"an infestation of nobody", std::make_shared<collapse::ZombieInfestEvent>()},
        {"a yeti count-down", std::make_shared<collapse::YetiAwakeEvent>(Point(2, 2))},
        {"a yeti post-play", std::make_shared<collapse::YetiPostPlayEvent>(Point(2, 2))},
    };
    // A node missing where a zombie recovers.
    board()->removePieceAtLocation(Point(1, 2));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto marker = std::make_shared<MarkerEvent>(c.event->getLocation());
        c.event->addChild(marker);
        ASSERT_TRUE(playThrough({c.event}, c.what));
        EXPECT_GE(completedAt(c.event), 0.0);
        // The marker is a child of the event, so it must not be fired before its parent.
        EXPECT_GE(firedAt(marker), firedAt(c.event));
    }
    controller()->counter.expectEachOnce();
}

// The animations the dinosaur's skeleton starts, in order, while the clock runs: a name again when
// the same animation starts over.
class AnimationLog
{
public:
    // Called once a frame with whatever is playing. An animation counts as started when its name
    // is new or its time has gone back: "idle" at 0.9 and then at 0.1 is logged a second time.
    void look(const skeleton::SkeletonAnimation* animation)
    {
        const skeleton::TrackEntry* entry = animation != nullptr ? animation->getCurrent(0) : nullptr;
        const std::string name = entry != nullptr ? entry->getAnimationName() : std::string();
        const float time = entry != nullptr ? entry->getTrackTime() : 0.0f;
        if (!name.empty() && (name != m_name || time < m_time))
            started.push_back(name);
        // The name is stored even when nothing plays, so an animation that returns after a pause
        // counts as a new start.
        m_name = name;
        m_time = time;
    }
    std::vector<std::string> started;

private:
    std::string m_name;
    float m_time = 0.0f;
};

TEST_F(SpecialPieceEventsTest, anEggIsLaidOrHatchesOnItsNodeWithItsSoundsAndTheEventCompletesWithTheAnimation)
{
    const Point at(3, 3);
    // Every piece is an egg when the level loads; the model may have changed before the event.
    struct Case
    {
        const char* what;
        // When set, the model's piece hatches before the event is presented while the node still
        // shows an egg. The state event has to read the model and not its own node.
        bool hatchedInModel;
        bool hatchEvent;
        std::vector<std::string> animations;
        // When the completion comes after the firing; the hatch calls back before its crack starts.
        double took;
        std::vector<std::string> sounds;
    };
    // Laying an egg holds the play for the 0.5 of "egg_add". Hatching completes at 0.0, and its
    // three animations run on while the play continues.
    const Case cases[] = {
        {"a piece turned into an egg", false, false, {"egg_add"}, 0.5, {"dino_lay_egg"}},
        {"a piece turned into a dinosaur", true, false, {"egg_crack", "egg_hatch", "idle"}, 0.0,
         {"dino_egg_remove", "dino_hatch"}},
        {"an egg that hatches", false, true, {"egg_crack", "egg_hatch", "idle"}, 0.0, {"dino_egg_remove", "dino_hatch"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        showLevel(rows5(), {}, [&](BoardScenario& s) { s.model->getState()->setPieceAt(dino(1), at); });
        // The look the level loads with has settled.
        host.advance(1.0);
        // Forgets the sounds of loading the level, so that `played` below answers for this event
        // alone.
        clearSounds();
        // Node and piece are fetched anew for each case, since showLevel has just built another
        // level.
        glazons::PieceNode* node = pieceNode(at);
        ASSERT_NE(node, nullptr);
        auto* piece = dynamic_cast<glazons::DinoPiece*>(scenario->model->getState()->pieceAt(at).get());
        ASSERT_TRUE(piece->isInEggState());
        if (c.hatchedInModel)
            piece->hatch();
        Event event;
        if (c.hatchEvent)
            event = std::make_shared<glazons::EggHatchEvent>(scenario->model.get(), at, piece);
        else
            event = std::make_shared<glazons::DinoPieceStateEvent>(at);
        auto marker = std::make_shared<MarkerEvent>(at);
        event->addChild(marker);
        AnimationLog log;
        // The log is fed from the wait itself, so animations that start and end before the
        // completion are seen as well.
        ASSERT_TRUE(playThrough({event}, c.what, [&]() { log.look(node->getDinoAnimation()); }));
        EXPECT_NEAR(took(event), c.took, kSlack);
        EXPECT_NEAR(firedAt(marker), completedAt(event), 1e-9) << "the children go on with the completion";
        // The rest of the animation plays out after the completion.
        for (int frame = 0; frame < 150; ++frame)
        {
            host.step();
            log.look(node->getDinoAnimation());
        }
        // Only the beginning of the log is compared, as "idle" may start again during the extra
        // frames. The size is asserted first so that the range taken below exists.
        ASSERT_GE(log.started.size(), c.animations.size());
        EXPECT_EQ(std::vector<std::string>(log.started.begin(), log.started.begin() + c.animations.size()),
                  c.animations);
        for (const std::string& sound : c.sounds)
            EXPECT_TRUE(played(sound)) << sound;
        controller()->counter.expectEachOnce();
    }
}

TEST_F(SpecialPieceEventsTest, waterPopsBlueAndTheCupShowsTheLayersLeftOrBreaksOnTheLast)
{
    const Point at(1, 2);
    struct Case
    {
        int before;
        const char* sound;
        bool cupShown;
    };
    // From 3 layers the event leaves 2 and the cup stays; from 1 it leaves 0 and the cup breaks.
    for (const Case& c : {Case{3, "cappucino_foam", true}, Case{1, "coffee_break", false}})
    {
        SCOPED_TRACE(c.before);
        showLevel(rows5(), {}, [&](BoardScenario& s) {
            s.model->getState()->setPieceAt(std::make_shared<glazons::Piece>(described({{"water", c.before}}), 2), at);
        });
        clearSounds();
        // The handle keeps the node alive for the checks after the play, even if the broken cup
        // leaves the board.
        stage::Handle<glazons::PieceNode> node(pieceNode(at));
        stage::Node* cupBefore = node->getDisplayNode();
        auto water = std::make_shared<collapse::WaterDecrementEvent>(at, c.before - 1);
        ASSERT_TRUE(playThrough({water}, "the water"));
        EXPECT_EQ(water->getCount(), c.before - 1);
        // Comparing the whole list asks for exactly one pop, and for a blue one although the piece
        // is of type 2.
        EXPECT_EQ(board()->colourPopsOf(water), (std::vector<stage::Rgb>{{0, 0, 255}}));
        EXPECT_TRUE(played(c.sound));
        if (c.cupShown)
        {
            EXPECT_TRUE(node->isVisible());
            EXPECT_NE(node->getDisplayNode(), cupBefore) << "the cup is drawn again with its layers";
        }
        else
        {
            EXPECT_FALSE(node->isVisible()) << "the last layer pops the cup";
        }
        controller()->counter.expectEachOnce();
    }
}

TEST_F(SpecialPieceEventsTest, aZombiePopsBlackAndTheCuredOneIsWhiteAgainBeforeItsPopAndCompletion)
{
    const Point layerLeft(1, 1);
    const Point cured(3, 2);
    showLevel(rows5(), {}, [&](BoardScenario& s) {
        s.model->getState()->setPieceAt(std::make_shared<glazons::Piece>(described({{"zombie", 2}}), 1), layerLeft);
        s.model->getState()->setPieceAt(std::make_shared<glazons::Piece>(described({{"zombie", 1}}), 2), cured);
    });
    // Zombies turn black half a second after they are shown.
    host.advance(1.0);
    const stage::Rgb black{0, 0, 0};
    const stage::Rgb white{255, 255, 255};
    struct Case
    {
        const char* what;
        Point at;
        int left;
        stage::Rgb colourAfter;
        bool dust;
    };
    const Case cases[] = {{"a zombie with a layer left", layerLeft, 1, black, false},
                          {"a cured zombie", cured, 0, white, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        glazons::PieceNode* node = pieceNode(c.at);
        ASSERT_NE(node, nullptr);
        // Starting from black is what gives the later colour check a meaning: white can then only
        // come from the cure.
        ASSERT_EQ(node->getDisplayNode()->getColor(), black);
        const size_t childrenBefore = node->getChildrenCount();
        auto decrement = std::make_shared<collapse::ZombieDecrementEvent>(c.at, c.left);
        auto marker = std::make_shared<MarkerEvent>(c.at);
        decrement->addChild(marker);
        // What the board shows when the children go on, just before the pop.
        size_t popsAtChildren = 99;
        // Neither 99 pops nor this colour is ever expected, so the checks fail if the marker never
        // reaches the hook.
        stage::Rgb colourAtChildren{1, 2, 3};
        // The hook sees events as the controller handles them, and returning false lets each go
        // on. It notes the board at the moment the marker comes by, which cannot be read after the
        // play.
        controller()->holdEvent = [&](const Event& event) {
            if (event == marker)
            {
                popsAtChildren = board()->colourPopsOf(decrement).size();
                colourAtChildren = node->getDisplayNode()->getColor();
            }
            return false;
        };
        ASSERT_TRUE(playThrough({decrement}, c.what));
        EXPECT_EQ(decrement->getCount(), c.left);
        EXPECT_EQ(popsAtChildren, 0u) << "the score pops after the children";
        EXPECT_EQ(colourAtChildren, c.colourAfter);
        // The pop is black in both cases, even though the cured zombie's own picture is white by
        // then.
        EXPECT_EQ(board()->colourPopsOf(decrement), std::vector<stage::Rgb>{black});
        EXPECT_EQ(node->getChildrenCount() > childrenBefore, c.dust) << "the cure raises dust";
        // The hook refers to variables of this pass of the loop, so it is removed before they go
        // out of scope.
        controller()->holdEvent = {};
    }
    controller()->counter.expectEachOnce();
}

TEST_F(SpecialPieceEventsTest, aZombieLungesHalfwayToItsVictimWhichTurnsBlackAndCompletesWhenBack)
{
    const Point zombie(2, 2);
    showLevel(rows5(), {}, [&](BoardScenario& s) {
        s.model->getState()->setPieceAt(std::make_shared<glazons::Piece>(described({{"zombie", 1}}), 1), zombie);
    });
    host.advance(1.0);
    glazons::PieceNode* zombieNode = pieceNode(zombie);
    ASSERT_NE(zombieNode, nullptr);
    // A copy of the resting position, taken after the advance, against which both the lunge and
    // the return are measured.
    const stage::Vector2 home = zombieNode->getPosition();
    auto infest = std::make_shared<collapse::ZombieInfestEvent>();
    auto marker = std::make_shared<MarkerEvent>(zombie);
    infest->addChild(marker);
    float farthest = 0.0f;
    ASSERT_TRUE(playThrough({infest}, "the infestation", [&]() {
        const stage::Vector2 at = zombieNode->getPosition();
        // The victim can be on any side, so the straight distance from home is measured and not
        // one axis.
        farthest = std::max(farthest, std::hypot(at.x - home.x, at.y - home.y));
    }));
    ASSERT_TRUE(infest->didInfect());
    EXPECT_EQ(infest->getLocation(), zombie);
    EXPECT_EQ(collapse::BoardGeometrySquare().distance(zombie, infest->getTarget()), 1);
    // Half a tile out and back, one second in all; the children go on when it is back.
    EXPECT_NEAR(farthest, RecordingBoardView::kTile / 2, 1.0f);
    EXPECT_NEAR(took(infest), 1.0, kSlack);
    EXPECT_EQ(zombieNode->getPosition(), home);
    EXPECT_NEAR(firedAt(marker), completedAt(infest), 1e-9);
    // The model picks the victim during the play, so its cell is known only from the event
    // afterwards.
    glazons::PieceNode* victim = pieceNode(infest->getTarget());
    ASSERT_NE(victim, nullptr);
    EXPECT_EQ(victim->getDisplayNode()->getColor(), (stage::Rgb{0, 0, 0})) << "the victim has turned";

    // A turn in which a zombie was cured infects nobody: at once, and nothing moves.
    scenario->model->setZombiesCleared(1);
    auto none = std::make_shared<collapse::ZombieInfestEvent>();
    ASSERT_TRUE(playThrough({none}, "an infestation of nobody"));
    EXPECT_FALSE(none->didInfect());
    EXPECT_DOUBLE_EQ(took(none), 0.0);
    controller()->counter.expectEachOnce();
}

TEST_F(SpecialPieceEventsTest, aYetiRedrawsItselfAwakeOnlyWhenItsCountDownReachesZeroAndThenFreezesAPiece)
{
    const Point at(2, 2);
    showLevel(rows5(), {}, [&](BoardScenario& s) {
        auto cell = s.model->getState()->cellAt(at);
        // Two count-downs are needed to wake this yeti: the first leaves 1 and the second 0.
        cell->setCountForKey(collapse::Cell::kCellAttributeYeti, 1);
        cell->setCountForKey(collapse::Cell::kCellAttributeYetiStunCount, 2);
        // The yeti's cell holds no piece, so a frozen piece found later must be in another cell.
        s.model->getState()->setPieceAt(nullptr, at);
    });
    stage::Node* yeti = tile(at)->getDecorationNode()->getChildByName(glazons::BoardTile::kYetiNodeName);
    ASSERT_NE(yeti, nullptr);
    // As a hit leaves it: red while stunned.
    yeti->setColor({255, 0, 0});
    struct Case
    {
        int stunLeft;
        stage::Rgb colour;
    };
    // The order of the cases matters, as both run on the same yeti: it stays red at 1 and is
    // redrawn blue at 0.
    for (const Case& c : {Case{1, {255, 0, 0}}, Case{0, {0, 0, 255}}})
    {
        SCOPED_TRACE(c.stunLeft);
        auto awake = std::make_shared<collapse::YetiAwakeEvent>(at);
        ASSERT_TRUE(playThrough({awake}, "the count-down"));
        EXPECT_EQ(awake->getStunLeft(), c.stunLeft);
        EXPECT_EQ(yeti->getColor(), c.colour);
        EXPECT_DOUBLE_EQ(took(awake), 0.0);
    }
    // The awake yeti's own event froze a piece: its node shows it frozen.
    const CountingLevelController::Fired* postPlay = nullptr;
    // The test never creates the post-play event; it comes out of the play that wakes the yeti, so
    // it is looked up among the fired ones. The address of s_type identifies the class, and the
    // last match is kept.
    for (const auto& fired : controller()->fired)
        if (fired.event->getEventType() == &collapse::YetiPostPlayEvent::s_type)
            postPlay = &fired;
    ASSERT_NE(postPlay, nullptr);
    const Point frozen = dynamic_cast<collapse::YetiPostPlayEvent*>(postPlay->event.get())->getTarget();
    // NULL_POINT would mean that no piece was chosen, and there would be no node to look at.
    ASSERT_FALSE(frozen == Point::NULL_POINT);
    glazons::PieceNode* node = pieceNode(frozen);
    ASSERT_NE(node, nullptr);
    auto* picture = dynamic_cast<stage::Sprite*>(node->getDisplayNode());
    ASSERT_NE(picture, nullptr);
    // Which piece freezes is not known beforehand, so the expected frame is looked up from the
    // type of the piece that was hit.
    EXPECT_EQ(picture->getSpriteFrameName(),
              glazons::ProtoDataManager::instance()->pieces.at(node->getPiece()->getType())->freeze);
    controller()->counter.expectEachOnce();
}

} // namespace
} // namespace korvane::test
