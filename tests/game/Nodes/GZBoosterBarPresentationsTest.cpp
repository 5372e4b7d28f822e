// The booster bar's own presentations: charging by launched pieces, firing and resetting a cannon,
// the super cannon of the level start, frozen moves, paused pieces and the score multiplier.
#include "game/Boosters/GZBoosterPieceLaunchedEvent.h"
#include "game/Boosters/GZBoosterPlay.h"
#include "game/Boosters/GZPauseBoosters.h"
#include "game/DataModels/Board/GZDinoPiece.h"
#include "game/GZProtoDataManager.h"
#include "game/GZStartupBoosterPlay.h"
#include "game/Nodes/GZBoosterBarUpdateEvent.h"
#include "game/Nodes/GZBoosterPlayUpdateEvent.h"
#include "game/Nodes/GZBoosterShotSupport.h"
#include "game/Nodes/GZUIPauseMovesBoosterEvent.h"
#include "game/Nodes/GZUIPausePiecesBoosterEvent.h"
#include "game/Nodes/GZUIPointMultiplierBoosterEvent.h"
#include "game/Nodes/GZUIStartupBoosterPlay.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/stage/ParticleSystem.h"
#include "platform/stage/Sprite.h"
#include "tests/game/Nodes/GZBoosterShotFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace korvane::test {
namespace {

namespace c = korvane::collapse;
namespace g = korvane::glazons;
using States = std::vector<std::shared_ptr<g::BoosterState>>;

// The charging presentation with chosen cannon positions, recording what the bar is handed.
class RecordingBarUpdate : public AimedPresentation<g::BoosterBarUpdateEvent>
{
public:
    // The origins are indexed by cannon position. The update list is only borrowed, so it has to
    // outlive the presentation.
    RecordingBarUpdate(std::vector<stage::Vector2> origins, std::vector<States>* updates)
        : AimedPresentation(std::move(origins)), m_updates(updates)
    {
    }

protected:
    // Replaces the real bar update, so no bar is needed on stage. The method is const, which is
    // why the record goes through a pointer to a list held by the test.
    void updateBar(const levelnodes::LevelController*, const States& states) const override
    {
        m_updates->push_back(states);
    }

private:
    std::vector<States>* m_updates;
};

// Takes over both outputs of a play, the firing and the bar update, and records them without
// calling the base class, so a test sees which of the two a play asks for.
class RecordingPlayUpdate : public g::BoosterPlayUpdateEvent
{
public:
    RecordingPlayUpdate(std::vector<int>* fired, std::vector<States>* updates) : m_fired(fired), m_updates(updates) {}

protected:
    void fireCannon(const levelnodes::LevelController*, int position) const override { m_fired->push_back(position); }
    void updateBar(const levelnodes::LevelController*, const States& states) const override
    {
        m_updates->push_back(states);
    }

private:
    std::vector<int>* m_fired;
    std::vector<States>* m_updates;
};

// The frozen-moves presentation from a chosen cannon point, recording each pause it asks for
// before the level controller shows it.
class RecordingPauseMoves : public AimedPresentation<g::UIPauseMovesBoosterEvent>
{
public:
    RecordingPauseMoves(std::vector<stage::Vector2> origins, std::vector<std::pair<int, double>>* pauses,
                        const stage::HeadlessHost& host)
        : AimedPresentation(std::move(origins)), m_pauses(pauses), m_host(host)
    {
    }

protected:
    // The time is noted before the base class acts, then the real pause still runs, so both the
    // moment of the request and the frozen counter it brings up can be checked.
    void pauseMoves(levelnodes::LevelController* controller, int moves) const override
    {
        m_pauses->push_back({moves, m_host.getElapsed()});
        g::UIPauseMovesBoosterEvent::pauseMoves(controller, moves);
    }

private:
    std::vector<std::pair<int, double>>* m_pauses;
    const stage::HeadlessHost& m_host;
};

// The start-up play aimed at a chosen piece, as its model pass leaves it.
class AimedStartupPlay : public g::StartupBoosterPlay
{
public:
    // Sets the target directly, so a test can fire the play without running its model pass.
    // NULL_POINT stands for no target.
    explicit AimedStartupPlay(const c::Point& at) { m_location = at; }
};

class BoosterBarPresentationsTest : public BoosterShotFixture
{
protected:
    // Counts direct children of the level view only. Other sprites may already be there, so tests
    // compare with a count taken beforehand.
    std::vector<stage::Sprite*> sprites() const
    {
        std::vector<stage::Sprite*> found;
        for (stage::Node* node : levelView->getChildren())
            if (auto* sprite = dynamic_cast<stage::Sprite*>(node))
                found.push_back(sprite);
        return found;
    }

    // Grows by one entry for each bar update; a test that fires more than once clears it between
    // rounds.
    std::vector<States> updates;
};

TEST_F(BoosterBarPresentationsTest, aLaunchedPieceChargesOnlyItsNotReadyCannonsEachWithItsOwnCopyAt1000PointsPerSecond)
{
    const c::Point at(1, 0);
    const stage::Vector2 from = tileCentre(at);
    // Cannons 0 and 3 take the colour and need pieces; 1 is another colour, 2 is already ready and
    // 4 is finished (the level was won).
    auto first = cannon(definition(1, 3), 0);
    auto other = cannon(definition(2, 3), 1);
    auto ready = cannon(definition(1, 0), 2);
    auto second = cannon(definition(1, 3), 3);
    auto finished = cannon(definition(1, 3), 4);
    // Finishing must come after the cannon is built with open needs, so that only the finished
    // state can exclude it from charging.
    finished->finish();
    setBar({first, other, ready, second, finished});
    // One entry per cannon position. Only 0 and 3 get a real place, straight above the piece at
    // 1000 and 500 points; the others are left at the default because no copy should fly there.
    const std::vector<stage::Vector2> origins = {from + stage::Vector2(0, 1000), {}, {}, from + stage::Vector2(0, 500),
                                                 {}};
    present<g::BoosterPieceLaunchedEvent>(std::make_shared<RecordingBarUpdate>(origins, &updates));

    // The baseline is taken before firing, so that only the flying copies are counted later.
    const size_t spritesBefore = sprites().size();
    g::Piece piece(1);
    auto event = std::make_shared<g::BoosterPieceLaunchedEvent>(&piece, at);
    event->setModel(board.model.get());
    int handOnCount = 0;
    event->addChild(std::make_shared<HandOnCountingChild>(handOnCount));
    fire(event, "charge");

    // No frame has passed since the firing, so the copies are still at their start: completion
    // does not wait for them.
    ASSERT_EQ(counter().firings().back().completions, 1) << "charging completes at once";
    EXPECT_EQ(handOnCount, 1);
    ASSERT_EQ(updates.size(), 1u);
    // One update carries both charged cannons together, in bar order, and holds the very state
    // objects of the cannons rather than equal copies.
    ASSERT_EQ(updates[0].size(), 2u);
    EXPECT_EQ(updates[0][0], first->getState());
    EXPECT_EQ(updates[0][1], second->getState());
    EXPECT_EQ(first->getState()->getPieceCount(), 1);
    EXPECT_EQ(other->getState()->getPieceCount(), 0);

    std::vector<stage::Sprite*> copies = sprites();
    ASSERT_EQ(copies.size(), spritesBefore + 2);
    // A copy leaves once it reached its cannon: 500 points take half a second, 1000 points one.
    const double start = host.getElapsed();
    // The nearer copy has to be awaited first, because timeUntil moves the clock on. Both times
    // are measured from the same start: 500 / 1000 = 0.5 s and 1000 / 1000 = 1 s.
    const double nearGone = timeUntil([&] { return sprites().size() == spritesBefore + 1; }, 2.0);
    const double farGone = timeUntil([&] { return sprites().size() == spritesBefore; }, 2.0);
    EXPECT_NEAR(nearGone - start, 0.5, 2 * kFrame);
    EXPECT_NEAR(farGone - start, 1.0, 2 * kFrame);
    counter().expectEachOnce();
}

TEST_F(BoosterBarPresentationsTest, aPieceWithoutColourChargesItsCannonWithoutACopy)
{
    // The colour -1 is given to both the cannon and the piece, so they still match and the count
    // goes from 0 to 1.
    auto colourless = cannon(definition(-1, 3), 0);
    setBar({colourless});
    present<g::BoosterPieceLaunchedEvent>(std::make_shared<RecordingBarUpdate>(std::vector<stage::Vector2>{{}}, &updates));
    const size_t spritesBefore = sprites().size();
    g::Piece piece(-1);
    auto event = std::make_shared<g::BoosterPieceLaunchedEvent>(&piece, c::Point(0, 0));
    event->setModel(board.model.get());
    fire(event, "charge without colour");
    ASSERT_EQ(updates.size(), 1u);
    ASSERT_EQ(updates[0].size(), 1u);
    EXPECT_EQ(updates[0][0]->getPieceCount(), 1);
    // Read before any frame passes, when a copy would still be on its way and could not be missed.
    EXPECT_EQ(sprites().size(), spritesBefore);
    counter().expectEachOnce();
}

TEST_F(BoosterBarPresentationsTest, aFiredCannonPlaysItsFireAnimationAResetOneOnlyUpdatesTheBar)
{
    auto loaded = cannon(definition(1, 3), 1);
    // Position 0 is left empty on purpose; the last part of the test plays on it.
    setBar({nullptr, loaded});
    std::vector<int> fired;
    present<g::BoosterPlay>(std::make_shared<RecordingPlayUpdate>(&fired, &updates));
    for (bool fires : {true, false})
    {
        SCOPED_TRACE(fires ? "fired" : "reset");
        // Both records start empty in each round, so the counts below belong to one play only.
        fired.clear();
        updates.clear();
        auto play = std::make_shared<g::BoosterPlay>(1, fires);
        play->setModel(board.model.get());
        // The model pass has to run before the presentation, which takes the cannon's state from
        // the play.
        play->doEvent();
        int handOnCount = 0;
        play->addChild(std::make_shared<HandOnCountingChild>(handOnCount));
        fire(play, fires ? "fire" : "reset");
        // The recorded number is the cannon's position in the bar, 1, and a reset records none.
        // The bar update below is expected in both rounds.
        EXPECT_EQ(fired, fires ? std::vector<int>{1} : std::vector<int>{});
        ASSERT_EQ(updates.size(), 1u);
        ASSERT_EQ(updates[0].size(), 1u);
        EXPECT_EQ(updates[0][0], loaded->getState());
        EXPECT_GE(handOnCount, 1);
        EXPECT_EQ(counter().firings().back().completions, 1);
    }
    // A play on an empty position has no state for the bar.
    updates.clear();
    // The model pass finds no cannon at position 0, so the presentation has nothing to hand to the
    // bar, yet it still has to complete.
    auto empty = std::make_shared<g::BoosterPlay>(0, false);
    empty->setModel(board.model.get());
    empty->doEvent();
    fire(empty, "empty position");
    EXPECT_TRUE(updates.empty());
    counter().expectEachOnce();
}

TEST_F(BoosterBarPresentationsTest, theSuperCannonCompletesAfterItsRiseItsLoadAndTheFlightHandingTheChildrenOnThen)
{
    const c::Point at(2, 1);
    auto play = std::make_shared<AimedStartupPlay>(at);
    play->addChild(child(at, "powerup"));
    // A value no real count reaches here, so the check below fails if the completion callback is
    // never called.
    size_t handOnsAtCompletion = 99;
    const double firedAt = host.getElapsed();
    // The callback notes how many children were handed on at the moment of completion, which shows
    // the order of the two even though both happen in the same frame.
    fire(play, "super cannon", [&] { handOnsAtCompletion = handOns.size(); });

    std::vector<skeleton::SkeletonAnimation*> cannons =
        skeletonsOf(levelView.get(), g::UIStartupBoosterPlay::kSuperCannonSkeleton);
    ASSERT_EQ(cannons.size(), 2u) << "the cannon and its dipster";
    const double done = timeUntil([&] { return counter().firings().back().completions == 1; }, 5.0);
    // "cannon_in" 1.0 s, "cannon_shot_in" 0.5 s in the stand-in, then the 0.9 s flight.
    EXPECT_NEAR(done - firedAt, 1.0 + 0.5 + 0.9, 3 * kFrame);
    EXPECT_EQ(handOnsAtCompletion, 1u);
    ASSERT_EQ(handOns.size(), 1u);
    EXPECT_DOUBLE_EQ(handOns[0].at, done);
    // The impact shows on the target piece; the cannon stays and goes on to its way out.
    std::vector<skeleton::SkeletonAnimation*> impacts = skeletonsOf(pieceNode(at), "spine/level/dipster/dipsters.json");
    ASSERT_EQ(impacts.size(), 1u);
    EXPECT_TRUE(impacts[0]->isVisible());
    // rfind with start 0 finds a match only at the beginning, so any animation whose name starts
    // with "puff_0" is accepted.
    EXPECT_EQ(playing(impacts[0]).rfind("puff_0", 0), 0u);
    // Down from two: the dipster is gone after its flight and only the cannon is left.
    EXPECT_EQ(skeletonsOf(levelView.get(), g::UIStartupBoosterPlay::kSuperCannonSkeleton).size(), 1u);
    EXPECT_TRUE(played("cannon_shot"));
    // Lets the rest of the animation play out, so a late second completion would be counted.
    host.advance(2.0);
    counter().expectEachOnce();
}

TEST_F(BoosterBarPresentationsTest, theSuperCannonWithoutATargetPieceHandsOnAndCompletesAtOnce)
{
    auto play = std::make_shared<AimedStartupPlay>(c::Point::NULL_POINT);
    int handOnCount = 0;
    play->addChild(std::make_shared<HandOnCountingChild>(handOnCount));
    fire(play, "super cannon without target");
    EXPECT_EQ(counter().firings().back().completions, 1);
    EXPECT_EQ(handOnCount, 1);
    EXPECT_TRUE(skeletonsOf(levelView.get(), g::UIStartupBoosterPlay::kSuperCannonSkeleton).empty());
}

class FrozenMovesTest : public BoosterBarPresentationsTest
{
protected:
    // Members with initialisers, such as start and pauses, are ready before this body runs, so
    // they can be handed to the presentation here. The button is found by name, and its y of 900
    // is the base of the frozen counter's 910.
    FrozenMovesTest()
    {
        movesButton = stage::Node::create();
        movesButton->setName(g::LevelController::kMovesButtonName);
        movesButton->setContentSize(stage::Size(80, 40));
        movesButton->setPosition(600, 900);
        levelView->addChild(movesButton);
        present<g::PauseMovesBoosterEvent>(
            std::make_shared<RecordingPauseMoves>(std::vector<stage::Vector2>{start}, &pauses, host));
    }

    std::shared_ptr<g::PauseMovesBoosterEvent> frozen(int moves)
    {
        // The event receives a raw pointer to the booster, so the booster is kept in a member to
        // outlive the event.
        booster = cannon(definition(1, 3, moves), 0);
        auto event = std::make_shared<g::PauseMovesBoosterEvent>(booster.get(), booster->getState());
        event->setModel(board.model.get());
        // The model pass is done here, so the tests only have to fire the returned event.
        event->doEvent();
        return event;
    }

    // Where the dipsters start, and also the reference point for telling that one has left.
    const stage::Vector2 start{100, 100};
    stage::Node* movesButton = nullptr;
    std::shared_ptr<g::Booster> booster;
    std::vector<std::pair<int, double>> pauses;
};

TEST_F(FrozenMovesTest, threeMovesSendThreeDipstersHalfASecondApartPausingAtTheFirstArrivalCompletingAtTheLast)
{
    auto event = frozen(3);
    int handOnCount = 0;
    event->addChild(std::make_shared<HandOnCountingChild>(handOnCount));
    const double firedAt = host.getElapsed();
    fire(event, "frozen moves");
    std::vector<skeleton::SkeletonAnimation*> dipsters = skeletonsOf(levelView.get(), "spine/level/dipster/Dipster.json");
    ASSERT_EQ(dipsters.size(), 3u);
    // The handles keep the dipsters alive after they leave the stage, so their position and parent
    // can still be read at the end.
    std::vector<stage::Handle<skeleton::SkeletonAnimation>> held(dipsters.begin(), dipsters.end());
    for (skeleton::SkeletonAnimation* dipster : dipsters)
    {
        EXPECT_EQ(dipster->getSkin(), "Frozen");
        EXPECT_EQ(playing(dipster), "DipFire");
    }
    // -1 marks a dipster that has not left yet; each departure is written once, in the first frame
    // that shows it away from the start.
    std::vector<double> departures(3, -1.0);
    while (host.getElapsed() - firedAt < 3.0)
    {
        host.step();
        for (size_t i = 0; i < 3; ++i)
            if (departures[i] < 0 && held[i]->getPosition().distance(start) > 0.01f)
                departures[i] = host.getElapsed();
    }
    // Departures are seen in the first frame after each delay ends.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(departures[i] - firedAt, 0.2 + 0.5 * static_cast<double>(i), 2 * kFrame) << "dipster " << i;
    // A single request covers all three moves; the later arrivals do not ask again.
    ASSERT_EQ(pauses.size(), 1u);
    EXPECT_EQ(pauses[0].first, 3);
    EXPECT_NEAR(pauses[0].second - firedAt, 1.7, 2 * kFrame);
    EXPECT_NEAR(counter().firings().back().completedAt - firedAt, 2.7, 2 * kFrame);
    EXPECT_EQ(handOnCount, 1);
    // The level controller shows the frozen counter on the moves button's parent, 10 points up.
    skeleton::SkeletonAnimation* frost = controller()->getFrozenMovesAnimation();
    ASSERT_NE(frost, nullptr);
    EXPECT_EQ(frost->getParent(), levelView.get());
    EXPECT_FLOAT_EQ(frost->getPosition().y, 910.0f);
    for (const auto& dipster : held)
        EXPECT_EQ(dipster->getParent(), nullptr);
    counter().expectEachOnce();
}

TEST_F(FrozenMovesTest, noPausedMoveSendsNoDipsterAndCompletesOnceAtOnce)
{
    auto event = frozen(0);
    int handOnCount = 0;
    event->addChild(std::make_shared<HandOnCountingChild>(handOnCount));
    fire(event, "no frozen moves");
    EXPECT_EQ(counter().firings().back().completions, 1);
    EXPECT_EQ(handOnCount, 1);
    EXPECT_TRUE(skeletonsOf(levelView.get(), "spine/level/dipster/Dipster.json").empty());
    // Longer than the 2.7 s that three moves take, so a delayed pause would have happened by now.
    host.advance(3.0);
    EXPECT_TRUE(pauses.empty());
    EXPECT_EQ(controller()->getFrozenMovesAnimation(), nullptr);
    counter().expectEachOnce();
}

TEST_F(BoosterBarPresentationsTest, pausedPiecesDimAtOnceWithTheMatchSound)
{
    // Only dinosaurs can be paused.
    board.model->setDinoCountdown(100);
    const c::Point dinoAt[] = {{0, 0}, {2, 1}};
    for (const c::Point& at : dinoAt)
    {
        // The model and the view are changed together: the state gets the dinosaur, and the old
        // node is removed before a new one is added at the same cell. Otherwise the dimming would
        // be checked on the node of the former piece.
        auto dino = std::make_shared<g::DinoPiece>(2, g::ProtoDataManager::instance()->pieces.at(2).get(),
                                                   g::DinoPiece::kPieceAttributeDinoValue);
        board.model->getState()->setPieceAt(dino, at);
        view()->removePieceAtLocation(at);
        ASSERT_NE(view()->addPiece(at, dino, true), nullptr);
    }
    auto booster = cannon(definition(1, 3, 2), 0);
    auto event = std::make_shared<g::PausePiecesBoosterEvent>(booster.get(), booster->getState());
    event->setModel(board.model.get());
    // Fills the list of paused locations, which the presentation needs when it is fired.
    event->doEvent();
    ASSERT_EQ(event->getPausedLocations().size(), 2u);
    int handOnCount = 0;
    event->addChild(std::make_shared<HandOnCountingChild>(handOnCount));
    // Sounds played before the firing must not count towards the single match sound expected
    // below.
    clearSounds();
    fire(event, "paused pieces");
    EXPECT_EQ(counter().firings().back().completions, 1);
    EXPECT_EQ(handOnCount, 1);
    // Checked without letting a frame pass, so the dimming is set at once rather than faded. The
    // ordinary piece at (1, 1) keeps its full 255.
    for (const c::Point& at : dinoAt)
        EXPECT_EQ(pieceNode(at)->getDisplayNode()->getOpacity(), 100) << c::toString(at);
    EXPECT_EQ(pieceNode({1, 1})->getDisplayNode()->getOpacity(), 255);
    EXPECT_EQ(timesPlayed("match_"), 1);
}

TEST_F(BoosterBarPresentationsTest, theMultiplierCompletesAtOnceAndItsLabelGrowsThenShrinksIntoTheScoreBar)
{
    // The label flies to a node found by this name, so the test places one at a known point.
    auto* scoreBar = stage::Node::create();
    scoreBar->setName(g::UIPointMultiplierBoosterEvent::kScoreBarName);
    scoreBar->setPosition(300, 1000);
    levelView->addChild(scoreBar);
    present<g::PointMultiplierBoosterEvent>(
        std::make_shared<AimedPresentation<g::UIPointMultiplierBoosterEvent>>(std::vector<stage::Vector2>{{100, 100}}));
    auto booster = cannon(definition(1, 3, 5), 0);
    auto event = std::make_shared<g::PointMultiplierBoosterEvent>(booster.get(), booster->getState());
    const size_t spritesBefore = sprites().size();
    fire(event, "multiplier");
    EXPECT_EQ(counter().firings().back().completions, 1);
    std::vector<stage::Sprite*> added = sprites();
    ASSERT_EQ(added.size(), spritesBefore + 1);
    // The newest child is the last in the list. The handle keeps the label readable after it has
    // been removed.
    stage::Handle<stage::Sprite> label(added.back());
    EXPECT_FLOAT_EQ(label->getScale(), 0.0f);
    // Now at 1.4 s: the label appears after the dipster's 0.9 s flight, grows for 0.4 s, and 0.1 s
    // is left as slack.
    host.advance(0.9 + 0.4 + 0.1);
    EXPECT_NEAR(label->getScale(), 1.0f, 0.01f);
    // Now at 2.3 s: the label has reached the score bar at half size but is still on stage. The
    // next step, to 2.9 s, sees it removed.
    host.advance(0.4 + 0.5);
    EXPECT_NEAR(label->getScale(), 0.5f, 0.01f);
    EXPECT_NEAR(label->getPosition().distance(stage::Vector2(300, 1000)), 0.0f, 0.5f);
    host.advance(0.6);
    EXPECT_EQ(label->getParent(), nullptr);
}

TEST_F(BoosterBarPresentationsTest, theMultipliersDipsterFliesToTheCentreWhereItsStarsBurstOnArrival)
{
    present<g::PointMultiplierBoosterEvent>(
        std::make_shared<AimedPresentation<g::UIPointMultiplierBoosterEvent>>(std::vector<stage::Vector2>{{100, 100}}));
    auto booster = cannon(definition(1, 3, 5), 0);
    auto event = std::make_shared<g::PointMultiplierBoosterEvent>(booster.get(), booster->getState());
    fire(event, "multiplier");
    const stage::Vector2 centre(levelView->getContentSize().width / 2, levelView->getContentSize().height / 2);
    skeleton::SkeletonAnimation* dipster = nullptr;
    stage::Handle<stage::ParticleSystem> stars;
    // Both nodes are picked out by type, and the dipster also by its skeleton file, since the
    // level view may hold other animations.
    for (stage::Node* child : levelView->getChildren())
    {
        if (auto* animation = dynamic_cast<skeleton::SkeletonAnimation*>(child))
            if (animation->getSkeletonFile() == g::presentation::kFlyingDipsterSkeleton)
                dipster = animation;
        if (auto* system = dynamic_cast<stage::ParticleSystem*>(child))
            stars = system;
    }
    ASSERT_NE(dipster, nullptr);
    EXPECT_EQ(dipster->getSkin(), "Defalt");
    EXPECT_EQ(current(dipster), "DipFire");
    EXPECT_EQ(dipster->getPosition(), stage::Vector2(100, 100));
    // The particle system is already created and placed when the event fires; only its start is
    // delayed.
    ASSERT_TRUE(stars);
    EXPECT_FLOAT_EQ(stars->getScale(), 5.0f);
    EXPECT_EQ(stars->getPosition(), centre);
    EXPECT_FALSE(stars->isActive()) << "the stars wait for the dipster";
    // 0.85 s and then 0.95 s enclose the arrival at 0.9 s.
    host.advance(0.85);
    EXPECT_FALSE(stars->isActive());
    host.advance(0.1);
    EXPECT_TRUE(stars->isActive()) << "they burst as it arrives, 0.9 s after the firing";
    // The handle keeps the particle system alive, so its parent can be read after it has taken
    // itself off the stage.
    host.advance(5.0);
    EXPECT_EQ(stars->getParent(), nullptr);
}

} // namespace
} // namespace korvane::test
