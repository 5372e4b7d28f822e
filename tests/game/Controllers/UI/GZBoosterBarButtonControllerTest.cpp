/*
 * Drives the cannons of the booster bar through their states on a running level: Charging,
 * Loading, Ready, Shooting, Unloading and back to Charging, with Aiming before the shot for a
 * cannon that needs a target. In most of the tests cannon 0 fires without a target and cannon 1 is
 * the aimed one. A test enters its level first, then fetches the buttons, moves them by presses,
 * taps or booster changes, and lets the host's clock run the animations. What happened is read
 * back from the button's state and nodes, the audio journal, the level result and the list of
 * fired plays.
 */
#include "tests/game/Controllers/UI/GZBoosterBarFixture.h"

#include "collapse/KVRemovePiece.h"
#include "game/Boosters/GZBoosterPlay.h"
#include "game/Boosters/GZBoosterState.h"
#include "platform/stage/ColorLayer.h"
#include "userinterface/Modals/Base/KVModalQueue.h"
#include "userinterface/Modals/Base/KVNotEnoughResourcesModal.h"
#include "userinterface/Nodes/Base/KVButton.h"

#include <gtest/gtest.h>

namespace korvane::test {
namespace {

using glazons::CannonState;

// States as plain numbers, which gtest can compare and print when two sequences differ.
std::vector<int> asInts(const std::vector<CannonState>& states)
{
    std::vector<int> values;
    for (CannonState state : states)
        values.push_back(static_cast<int>(state));
    return values;
}

// Building the vector explicitly is what selects the overload above. Passing the list straight on
// would call this function again without end.
std::vector<int> asInts(std::initializer_list<CannonState> states) { return asInts(std::vector<CannonState>(states)); }

class BoosterBarButtonTest : public BoosterBarFixture
{
protected:
    // Counts by type, since the list also holds events that are not a booster's. The total covers
    // everything in the list so far, so a caller that wants one shot's plays subtracts an earlier
    // count.
    size_t boosterPlaysFired() const
    {
        size_t plays = 0;
        for (const auto& event : counting->fired)
            plays += std::dynamic_pointer_cast<glazons::BoosterPlay>(event) ? 1 : 0;
        return plays;
    }
    // A cell whose piece has the aimed cannon's colour: the bomb takes only those.
    collapse::Point colouredCell(glazons::BoosterBarButtonController* button) const
    {
        const auto& state = controller()->getBoardModel()->getState();
        // Searches row by row from (0, 0) and returns the first match. The bounds expect a board
        // of 9 x 9, and cells without a piece are passed over.
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 9; ++x)
            {
                const auto& piece = state->pieceAt(collapse::Point(x, y));
                if (piece && piece->getType() == button->getDefinition()->piece)
                    return collapse::Point(x, y);
            }
        // ADD_FAILURE is used because gtest's ASSERT macros cannot leave a function that returns a
        // value. The test goes on with a default point.
        ADD_FAILURE() << "no piece of the cannon's colour";
        return collapse::Point();
    }
    std::string boostersUsed() const
    {
        const data::Value& used =
            game()->getLevelResult().getLevelResultValue().at(level::LevelResult::kLevelResultKeyBoosters);
        // A level in which no booster was used has a null value here, which is read as an empty
        // string.
        return used.isNull() ? std::string() : used.asString();
    }
};

TEST_F(BoosterBarButtonTest, aCannonWithoutSelectionRunsItsCycleWithEachStatesAnimationAndSound)
{
    enterBarLevel(level::LevelId(1, 3));
    glazons::BoosterBarButtonController* button = cannon(0);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isAvailable());
    EXPECT_TRUE(button->getButtonNode()->isVisible());
    EXPECT_TRUE(button->isCurrentState(CannonState::Charging)) << "a fresh cannon charges at once";
    EXPECT_EQ(animationOf(button->getCannon()), "cannon_closed");
    EXPECT_EQ(text(button->getRemainingLabel()), "11");
    EXPECT_EQ(text(button->getNameLabel()), "rain_line_horizontal");
    EXPECT_EQ(button->getFireButton()->getPosition(), button->getFireButtonOutPos());

    // Filling the booster does not by itself tell the button. The button moves on when it is
    // handed the new state, so both calls are needed, in this order.
    button->getBooster()->activateBooster();
    button->updateWithState(button->getBooster()->getState());
    std::vector<std::string> animations;
    // The list starts with the state the button is in now. Loading as its first entry therefore
    // shows that the update had already ended Charging, before any time passed.
    EXPECT_EQ(asInts(statesUntil(button, CannonState::Ready, &animations)),
              asInts({CannonState::Loading, CannonState::Ready}));
    // One animation is noted for each state, at the same index. The extra parentheses keep the
    // comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(animations, (std::vector<std::string>{"cannon_in", "cannon_still"}));
    EXPECT_TRUE(button->getCannon()->getCurrent(0)->getLoop());
    EXPECT_TRUE(playedEffect("cannon_ready"));
    host.advance(1.0);
    EXPECT_EQ(button->getFireButton()->getPosition(), button->getFireButtonInPos());
    EXPECT_EQ(button->getFireGlow()->getOpacity(), 255);

    // With the journal emptied, the first effect found below has to come from the shot and not
    // from the loading before it.
    stage::AudioPlayer::getInstance().clearJournal();
    const size_t before = boosterPlaysFired();
    // Two presses with no time between them: the second must add neither a booster to the level
    // result nor a second play, and the achievement must count one shot.
    button->onFireButtonClicked();
    button->onFireButtonClicked();
    EXPECT_TRUE(button->isCurrentState(CannonState::Shooting));
    EXPECT_EQ(animationOf(button->getCannon()), "cannon_shoot");
    ASSERT_FALSE(effects().empty());
    EXPECT_EQ(effects().front(), "cannon_shot");
    EXPECT_NE(button->getButtonNode()->getChildByName("cannonSmoke"), nullptr);
    EXPECT_EQ(boostersUsed(), "rain_line_horizontal") << "the second press found the cannon shooting";
    EXPECT_EQ(achievementValue("fire100Cannons"), 1);

    animations.clear();
    EXPECT_EQ(asInts(statesUntil(button, CannonState::Charging, &animations)),
              asInts({CannonState::Shooting, CannonState::Unloading, CannonState::Charging}));
    // Index 1 belongs to Unloading, the second of the three states listed above.
    EXPECT_EQ(animations.at(1), "cannon_out");
    EXPECT_EQ(boosterPlaysFired() - before, 1u);
    EXPECT_EQ(button->getBooster()->getState()->getLevel(), 1) << "each shot moves the booster to its next level";
    // The next level of the booster needs more matches: 15, where the first needed 11.
    EXPECT_EQ(text(button->getRemainingLabel()), "15");
    ASSERT_TRUE(settle("the booster's play"));
    host.advance(1.6);
    EXPECT_EQ(button->getButtonNode()->getChildByName("cannonSmoke"), nullptr) << "the smoke goes after 1.5 s";
    EXPECT_EQ(button->getFireButton()->getPosition(), button->getFireButtonOutPos());
    EXPECT_EQ(button->getFireGlow()->getOpacity(), 0);
}

TEST_F(BoosterBarButtonTest, anAimedCannonTakesItsTargetFromThePickerAndARefusalReturnsItToReady)
{
    enterBarLevel(level::LevelId(1, 3));
    glazons::BoosterBarButtonController* button = cannon(1);
    ASSERT_NE(button->getPiecePicker(), nullptr) << "an aimed booster needs a picker";
    ASSERT_EQ(cannon(0)->getPiecePicker(), nullptr);
    loadCannon(button);
    host.advance(1.0);

    // The hint points at the cannon; taking aim takes the mask away.
    button->createCannonMask();
    stage::AudioPlayer::getInstance().clearJournal();
    button->onFireButtonClicked();
    EXPECT_TRUE(button->isCurrentState(CannonState::Aiming));
    EXPECT_EQ(button->getCannonMask(), nullptr);
    EXPECT_TRUE(playedEffect("cannon_aim"));
    EXPECT_TRUE(button->getPiecePicker()->isEnabled());
    EXPECT_FALSE(board()->getTouchHandler()->areTouchesEnabled()) << "the board's own input is off while aiming";
    EXPECT_EQ(boostersUsed(), "bomb_pickup");

    // A touch that gives no board point is refused.
    button->getPiecePicker()->onTouchEnded(nullptr, nullptr);
    EXPECT_TRUE(button->isCurrentState(CannonState::Ready));
    EXPECT_EQ(animationOf(button->getCannon()), "cannon_still");
    EXPECT_TRUE(button->getCannon()->getCurrent(0)->getLoop());
    EXPECT_EQ(button->getFireButton()->getPosition(), button->getFireButtonInPos());
    EXPECT_FALSE(button->getPiecePicker()->isEnabled());
    EXPECT_TRUE(board()->getTouchHandler()->areTouchesEnabled()) << "a refusal gives the board its input back";
    EXPECT_TRUE(button->getBooster()->getTargets().empty());

    // Aimed again, a tap on a piece is its target; the touch never reaches the board.
    button->onFireButtonClicked();
    ASSERT_TRUE(button->isCurrentState(CannonState::Aiming));
    EXPECT_FALSE(button->getBooster()->getHighlightedPieces().empty()) << "the pieces it may take are raised";
    // The size before the tap is also the index of the first event fired after it: with 4 events
    // so far, at(4) is the new one. The ASSERT_GT below ensures that this entry exists.
    const size_t firedBefore = counting->fired.size();
    const collapse::Point target = colouredCell(button);
    host.tap(screenPoint(target));
    EXPECT_TRUE(button->isCurrentState(CannonState::Shooting));
    ASSERT_FALSE(button->getBooster()->getTargets().empty());
    EXPECT_EQ(button->getBooster()->getTargets().front(), target);
    ASSERT_GT(counting->fired.size(), firedBefore);
    EXPECT_TRUE(std::dynamic_pointer_cast<glazons::BoosterPlay>(counting->fired.at(firedBefore)))
        << "the first play after the tap is the booster's, not a swap";
    // Passing nullptr leaves the animations unrecorded, as only the order of states matters here.
    EXPECT_EQ(asInts(statesUntil(button, CannonState::Charging, nullptr)),
              asInts({CannonState::Shooting, CannonState::Unloading, CannonState::Charging}));
    EXPECT_TRUE(button->getBooster()->getTargets().empty()) << "leaving the shot clears the targets";
    ASSERT_TRUE(settle("the bomb's play"));
}

TEST_F(BoosterBarButtonTest, hidingWhileShootingStopsEveryTransitionAndKeepsTheTargets)
{
    enterBarLevel(level::LevelId(1, 3));
    glazons::BoosterBarButtonController* button = cannon(1);
    loadCannon(button);
    button->onFireButtonClicked();
    host.tap(screenPoint(colouredCell(button)));
    ASSERT_TRUE(button->isCurrentState(CannonState::Shooting));
    // A copy, not a reference, so that the comparison after hiding is with the targets as they
    // were during the shot.
    const std::vector<collapse::Point> targets = button->getBooster()->getTargets();
    ASSERT_FALSE(targets.empty());

    bar()->hide();
    EXPECT_TRUE(bar()->isHidden());
    EXPECT_TRUE(button->isCurrentState(CannonState::Hidden));
    // Gives any transition still pending from the shot time to run. Leaving the shot would clear
    // the targets and raise the booster's level from 0 to 1, so both being unchanged shows that it
    // never happened.
    host.advance(3.0);
    EXPECT_TRUE(button->isCurrentState(CannonState::Hidden));
    EXPECT_EQ(button->getBooster()->getTargets(), targets);
    EXPECT_EQ(button->getBooster()->getState()->getLevel(), 0) << "no exit of the shot ran";
    EXPECT_EQ(button->getButtonNode()->getOpacity(), 0) << "the button faded out";
    // Hidden is not left by a direct request, nor by a booster update as tried next.
    EXPECT_FALSE(button->tryChangeState(CannonState::Charging));
    button->updateWithState(button->getBooster()->getState());
    EXPECT_TRUE(button->isCurrentState(CannonState::Hidden));
}

TEST_F(BoosterBarButtonTest, theFirstTutorialLevelsStartPartFilled)
{
    struct Case
    {
        int world;
        int level;
        std::string remaining;
    };
    // The plain cannon needs 11 matches on its first level.
    for (const Case& c : {Case{0, 1, "6"}, Case{0, 2, "9"}, Case{0, 3, "6"}, Case{0, 4, "6"}, Case{1, 2, "6"},
                          Case{1, 3, "11"}, Case{0, 5, "11"}})
    {
        // Each case enters a new level, so the cannon is fetched again after it and not kept from
        // the case before.
        enterBarLevel(level::LevelId(c.world, c.level));
        EXPECT_EQ(text(cannon(0)->getRemainingLabel()), c.remaining) << c.world << "-" << c.level;
    }
}

TEST_F(BoosterBarButtonTest, aChargeUpdatesOnlyItsOwnCannonAndOpensItsDoors)
{
    enterBarLevel(level::LevelId(1, 3));
    glazons::BoosterBarButtonController* plain = cannon(0);
    glazons::BoosterBarButtonController* aimed = cannon(1);
    stage::AudioPlayer::getInstance().clearJournal();

    // As with a real charge, the booster counts first and the bar then passes its state on. The
    // list holds only the plain cannon's state, and the aimed one must keep its own 10.
    plain->getBooster()->incrementPieceCount();
    bar()->handleBoosterState({plain->getBooster()->getState()});
    EXPECT_TRUE(playedEffect("cannon_fill"));
    EXPECT_EQ(text(aimed->getRemainingLabel()), "10") << "the other cannon took no notice";
    EXPECT_TRUE(aimed->isCurrentState(CannonState::Charging));
    EXPECT_EQ(animationOf(aimed->getCannon()), "cannon_closed");
    // The two steps lie on either side of the 0.2 s delay: the doors are still closed at 0.1 s and
    // opening at 0.25 s.
    host.advance(0.1);
    EXPECT_EQ(animationOf(plain->getCannon()), "cannon_closed");
    host.advance(0.15);
    EXPECT_EQ(animationOf(plain->getCannon()), "doors_powerup") << "the doors open 0.2 s after the fill";
    host.advance(1.0);
    EXPECT_EQ(text(plain->getRemainingLabel()), "10") << "the label counted down from 11";
    EXPECT_TRUE(plain->isCurrentState(CannonState::Charging));
}

TEST_F(BoosterBarButtonTest, buyingIsOfferedOnlyInTournamentPlay)
{
    enterBarLevel(level::LevelId(1, 3));
    EXPECT_FALSE(cannon(0)->getBuyButton()->isVisible());
    EXPECT_FALSE(cannon(0)->getBuyButton()->isEnabled());
    // Switching the whole bar off and on could enable every button in it, including one that is
    // not on offer.
    bar()->setEnabled(false);
    bar()->setEnabled(true);
    EXPECT_FALSE(cannon(0)->getBuyButton()->isEnabled()) << "the hidden button stays off";

    // The play mode is set before the level is entered again, and the button is fetched anew
    // because the earlier one belonged to the previous level.
    playMode = std::make_shared<TournamentRecordingPlayMode>();
    enterBarLevel(level::LevelId(1, 3));
    glazons::BoosterBarButtonController* button = cannon(0);
    EXPECT_TRUE(button->getBuyButton()->isVisible());
    EXPECT_EQ(text(button->getPriceLabel()), "30");

    // Without the price the can't-afford dialog opens and the cannon keeps charging.
    userinterface::ModalQueue* queue = userinterface::ModalQueue::getInstance();
    // Counted beforehand so that the test depends only on the one dialog added. The size check
    // below also guarantees that shown.back() has an element to return.
    const size_t shownBefore = queue->getShownModals(queue->getActiveContext()).size();
    button->onBuyButtonClicked();
    EXPECT_TRUE(button->isCurrentState(CannonState::Charging));
    EXPECT_FALSE(button->getBooster()->getState()->isReady());
    const std::vector<userinterface::Modal*> shown = queue->getShownModals(queue->getActiveContext());
    ASSERT_EQ(shown.size(), shownBefore + 1) << "the dialog is pushed at once";
    EXPECT_NE(dynamic_cast<userinterface::NotEnoughResourcesModal*>(shown.back()), nullptr);

    // The price of 30 leaves 10 of the 40. The purchase fills the booster at once, so the cannon
    // goes to Loading without a single match.
    give(glazons::Resources::s_goldenGlazons, 40);
    button->onBuyButtonClicked();
    EXPECT_EQ(held(glazons::Resources::s_goldenGlazons), 10u);
    EXPECT_TRUE(button->getBooster()->getState()->isReady());
    EXPECT_TRUE(button->isCurrentState(CannonState::Loading));
}

TEST_F(BoosterBarButtonTest, theFireOriginIsTheCannonOnTheScreenAndTheMaskCoversTheBoard)
{
    enterBarLevel(level::LevelId(1, 3));
    glazons::BoosterBarButtonController* button = cannon(0);
    skeleton::SkeletonAnimation* skeleton = button->getCannon();
    // The point is an offset in the space of the skeleton's parent. Converting it through that
    // node includes the parent's own position and scale, so the expected value holds wherever the
    // bar is placed.
    EXPECT_EQ(button->getFireOriginPoint(), skeleton->getParent()->convertToWorld(stage::Vector2(74.5f, 162.0f)));

    button->createCannonMask();
    ASSERT_NE(button->getCannonMask(), nullptr);
    EXPECT_EQ(button->getCannonMask()->getParent(), board());
    EXPECT_EQ(button->getCannonMask()->getFillColor().a, 150);
    button->hideCannonMask();
    EXPECT_EQ(button->getCannonMask(), nullptr);
}

TEST_F(BoosterBarButtonTest, aPositionWithoutABoosterLeavesItsButtonHiddenAndUnavailable)
{
    std::string text = plainLevelText(9, 9);
    // Position 1 of the text is just after the opening brace, so the new key becomes the first one
    // and needs its trailing comma. Only the first bar position gets a booster. The local name
    // text hides the fixture's text() helper for the rest of this test.
    text.insert(1, "\"boosterbar1\": 1, ");
    enterLevel(level::LevelId(1, 3), text);
    EXPECT_TRUE(cannon(0)->isAvailable());
    glazons::BoosterBarButtonController* empty = cannon(1);
    // The button object exists even without a booster. It is marked unavailable instead of being
    // null, so callers ask isAvailable and not for a null pointer.
    ASSERT_NE(empty, nullptr);
    EXPECT_FALSE(empty->isAvailable());
    EXPECT_FALSE(empty->canShoot());
    EXPECT_FALSE(empty->getButtonNode()->isVisible());
    // These three calls have no expectation of their own: they must simply return although there
    // is no booster behind the button.
    empty->onFireButtonClicked();
    empty->onBuyButtonClicked();
    empty->hide();
    // One filled position is enough for the bar as a whole to count as having a cannon.
    EXPECT_TRUE(bar()->isCannonAvailable());
    EXPECT_EQ(bar()->getCannonTutorialText(), "MATCH");
}

} // namespace
} // namespace korvane::test
