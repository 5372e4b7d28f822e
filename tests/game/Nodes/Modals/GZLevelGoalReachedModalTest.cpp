// The level-won dialog on the headless stage against a level controller without views that holds
// a finished result: the stars landing on the virtual clock, the mystery box of a first three-star
// result and its dialog, the character the level unlocks, the friends' list merge and the
// tournament view.
#include "data/KVDataManager.h"
#include "data/KVJsonValueFormatter.h"
#include "economy/KVEconomy.h"
#include "economy/Transactions/KVTransactionDatabase.h"
#include "economy/Transactions/KVTransactionManager.h"
#include "game/Controllers/GZSinglePlayModeController.h"
#include "game/Controllers/GZTournamentPlayModeController.h"
#include "game/GZCharacterManager.h"
#include "game/GZResources.h"
#include "game/Nodes/Modals/GZCharacterUnlockedModal.h"
#include "game/Nodes/Modals/GZLevelGoalReachedModal.h"
#include "level/KVLevelManager.h"
#include "levelnodes/Controllers/KVLevelController.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/stage/AudioPlayer.h"
#include "tests/game/Nodes/Modals/GZGameModalFixture.h"
#include "tournament/DataModels/KVTournament.h"
#include "tournament/KVTournamentManager.h"
#include "userinterface/KVUserInterfaceServiceLocator.h"
#include "userinterface/Modals/Base/KVModalFactory.h"
#include "userinterface/Modals/Base/KVMysteryBoxesModal.h"
#include "userinterface/Nodes/Base/KVButton.h"
#include "utility/KVEventDispatcher.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace korvane::test {
namespace {

using glazons::LevelGoalReachedModal;

data::Value json(const std::string& text) { return data::JsonValueFormatter().parseString(text); }

// A finished level without views: the result the dialog reads and the exits it asks for.
class WonController : public levelnodes::LevelController
{
public:
    // The play mode is moved on to the base class, and the first base argument is null because
    // this level has no view. The constructor fills in the finished result at once, so a dialog
    // created from this controller can read it without a level being played.
    WonController(std::shared_ptr<levelnodes::PlayModeController> playMode, const level::LevelId& id, int stars,
                  int score)
        : LevelController(nullptr, std::move(playMode))
    {
        // The id goes into both the controller and the result so that the two name the same level.
        m_levelId = id;
        m_levelResult.setLevelId(id);
        m_levelResult.setStarsAchieved(stars);
        m_levelResult.setScore(score);
    }
    // Records the request instead of leaving the level. The number of entries shows how often the
    // dialog asked to leave and each value shows which way: true from the next button, false from
    // the back button or the back key.
    void goToWorld(bool next) override { exits.push_back(next); }

    std::vector<bool> exits;
};

// Gives the tests a way to set the starting rank, which the dialog compares with the current rank
// to tell how many places the player moved up. Ranks count from zero: a current rank of 4 is shown
// as "#5".
class RankedTournamentPlay : public glazons::TournamentPlayModeController
{
public:
    void setRankAtStart(int rank) { m_rankAtStart = rank; }
};

// The framework's own mystery-box dialog, so the won dialog's use of it is seen on its own.
class BoxesFactory : public userinterface::ModalFactory
{
public:
    userinterface::Modal* createMysteryBoxesModal() override
    {
        auto* modal = userinterface::MysteryBoxesModal::createDummy();
        made.push_back(modal);
        return modal;
    }
    // The dialogs in the order they were made. These are plain pointers that this class never
    // deletes, so a test may use an entry only while that dialog still exists.
    std::vector<userinterface::MysteryBoxesModal*> made;
};

// Sets up saved data, the economy and the user interface services afresh for each test, and offers
// helpers that open the dialog and read its state from the node tree, the audio journal and the
// modal queue.
class LevelWonModalTest : public GameModalFixture
{
protected:
    LevelWonModalTest()
    {
        // Clearing comes before the economy starts, so balances and stars saved by an earlier test
        // do not reach this one. The exact amounts checked later, such as one box or 7 glazons,
        // count on starting from zero.
        data::DataManager::getInstance()->clear();
        economy::Economy::init();
        glazons::Resources::init();
        auto* characters = new glazons::CharacterManager();
        characters->initCustomResources();
        factory = new BoxesFactory();
        // The locator is one global instance, so one that is already set up is destroyed before
        // this test's factory and character manager go in.
        if (userinterface::UserInterfaceServiceLocator::isInitialized())
            userinterface::UserInterfaceServiceLocator::destroy();
        userinterface::UserInterfaceServiceLocator::init(factory, nullptr, characters, nullptr);
        // The level whose win unlocks a character, and one that unlocks none.
        for (int world = 0; world < 3 && characterLevel.isNull(); ++world)
            for (int number = 0; number < 20 && characterLevel.isNull(); ++number)
                if (characters->getCharacterIndexForLevel(level::LevelId(world, number)) >= 0)
                    characterLevel = level::LevelId(world, number);
        // An effect's repeat guard counts from the clock's zero: the first sounds come later.
        host.advance(1.0);
        // Drops whatever was logged during setup, so the star sounds counted later belong to the
        // dialog under test.
        stage::AudioPlayer::getInstance().clearJournal();
    }
    ~LevelWonModalTest() override
    {
        // What is still up goes as the queue would take it away, before the level it belongs to.
        for (userinterface::Modal* modal : queue().getShownModals(scene.get()))
        {
            modal->hideModal(true);
            modal->onDispose();
        }
        queue().reset();
        // Objects waiting in the release pool go now, while the controller and the services they
        // may still refer to exist.
        stage::ReleasePool::instance().drain();
        // The dialogs were created with a plain pointer to this controller, so it is destroyed
        // only after the queue and the pool have let them go.
        controller.reset();
        userinterface::UserInterfaceServiceLocator::destroy();
        economy::Economy::destroy();
        data::DataManager::getInstance()->clear();
    }

    static void setPreviousStars(const level::LevelId& id, int stars)
    {
        // Writes straight to the saved progress, under the level's progress key followed by "/"
        // and the stars key. It has to run before the dialog is created, since the dialog takes
        // its previous star count at that moment.
        data::DataManager::getInstance()->setInt(
            level::LevelManager::getLevelProgressInfoKey(id) + "/" + level::LevelManager::kDataKeyStarsEarned, stars);
    }

    // Made (reading the stars the level had) and enqueued, as the level's end does.
    LevelGoalReachedModal* open(std::shared_ptr<levelnodes::PlayModeController> playMode, int stars,
                                int previousStars = 0, const level::LevelId& id = level::LevelId(0, 1))
    {
        setPreviousStars(id, previousStars);
        playMode->setLevelId(id);
        // Assigning here destroys the controller of any earlier call. A test that opens the dialog
        // twice must therefore hide the first one and let it finish before calling again.
        controller = std::make_unique<WonController>(playMode, id, stars, 4200);
        LevelGoalReachedModal* modal = LevelGoalReachedModal::create(controller.get());
        // A fatal ASSERT returns without a value, so it cannot be used in a function that returns
        // the modal. Callers that need to stop on null check the result themselves.
        EXPECT_NE(modal, nullptr);
        queue().enqueueModal(modal);
        // One step lets the queue show the dialog, so on return it has been entered and the first
        // star, if there is one, has already started.
        host.step();
        return modal;
    }
    LevelGoalReachedModal* openSingle(int stars, int previousStars = 0, const level::LevelId& id = level::LevelId(0, 1))
    {
        return open(std::make_shared<glazons::SinglePlayModeController>(), stars, previousStars, id);
    }

    static userinterface::Button* button(LevelGoalReachedModal* modal, const std::string& name)
    {
        // The result is null when no node has that name or when the node is not a button.
        return dynamic_cast<userinterface::Button*>(find(modal, name));
    }
    // The "StarLand" animations on the empty stars, in star order.
    static std::vector<skeleton::SkeletonAnimation*> landedStars(LevelGoalReachedModal* modal)
    {
        // A star counts from the moment its animation is attached to the empty star, not from the
        // moment it has landed. Hidden animations count too, which lets the box test look at their
        // visibility.
        std::vector<skeleton::SkeletonAnimation*> stars;
        for (const char* name : {"empty_star_1", "empty_star_2", "empty_star_3"})
            if (stage::Node* star = find(modal, name))
                for (stage::Node* child : star->getChildren())
                    if (auto* animation = dynamic_cast<skeleton::SkeletonAnimation*>(child))
                        stars.push_back(animation);
        return stars;
    }
    // Lists the star effects in the order they were played. A journal line counts when it begins
    // with "playEffect " and holds the file name between a slash and a dot, so "/star_1." matches
    // while "empty_star_1" or "star_10" would not.
    static std::vector<std::string> starSounds()
    {
        std::vector<std::string> sounds;
        for (const std::string& line : stage::AudioPlayer::getInstance().getJournal())
            for (const char* star : {"star_1", "star_2", "star_3"})
                if (line.rfind("playEffect ", 0) == 0 && line.find(std::string("/") + star + ".") != std::string::npos)
                    sounds.push_back(star);
        return sounds;
    }
    uint64_t held(const economy::Resource& resource) const
    {
        return economy::Economy::getInstance()->getResourceStorage()->getAmount(resource);
    }
    std::vector<std::string> shownNames()
    {
        // The names come in the queue's order, with the dialog shown last at the end, so a list of
        // two also says which one lies on top.
        std::vector<std::string> names;
        for (userinterface::Modal* modal : queue().getShownModals(scene.get()))
            names.push_back(modal->getContextName());
        return names;
    }
    size_t characterDialogsShown()
    {
        size_t count = 0;
        // Counts by type, so the won dialog underneath does not matter. A failed cast gives null
        // and adds nothing.
        for (userinterface::Modal* modal : queue().getShownModals(scene.get()))
            count += dynamic_cast<glazons::CharacterUnlockedModal*>(modal) != nullptr ? 1 : 0;
        return count;
    }

    // The same pointer is handed to the service locator and the fixture never deletes it. It is
    // kept to reach the box dialogs the factory made.
    BoxesFactory* factory = nullptr;
    // Stays null when none of the 60 levels searched, numbers 0 to 19 in worlds 0 to 2, unlocks a
    // character. Each test that uses it asserts first that it is set.
    level::LevelId characterLevel;
    // Owns the level behind the dialog and must outlive every dialog created from it.
    std::unique_ptr<WonController> controller;
};

TEST_F(LevelWonModalTest, starsLandOneByOneAndTheDialogWaitsForTheLast)
{
    // Three stars now and three before, so no box is awarded and the star sequence is seen without
    // a second dialog.
    LevelGoalReachedModal* modal = openSingle(3, 3);
    ASSERT_NE(modal, nullptr);
    EXPECT_EQ(modal->getPreviousStars(), 3);
    const float land = 0.8f;

    // The first star starts on entry; each next one when the one before has landed.
    EXPECT_EQ(landedStars(modal).size(), 1u);
    EXPECT_EQ(starSounds(), std::vector<std::string>({"star_1"}));
    EXPECT_FALSE(modal->isEnabled());
    // The extra 0.05 seconds puts every later check just past a landing: 0.85 is past the first at
    // 0.8, 1.65 past the second at 1.6 and 2.45 past the third at 2.4.
    host.advance(land + 0.05);
    EXPECT_EQ(landedStars(modal).size(), 2u);
    EXPECT_EQ(starSounds(), std::vector<std::string>({"star_1", "star_2"}));
    EXPECT_FALSE(modal->isEnabled());
    host.advance(land);
    EXPECT_EQ(landedStars(modal).size(), 3u);
    EXPECT_EQ(starSounds(), std::vector<std::string>({"star_1", "star_2", "star_3"}));
    // The third star has started but not landed, so the dialog and its next button must still
    // refuse input.
    EXPECT_FALSE(modal->isEnabled());
    EXPECT_FALSE(button(modal, "next_level_button")->isEnabled());
    ASSERT_NE(landedStars(modal).back()->getCurrent(), nullptr);
    EXPECT_EQ(landedStars(modal).back()->getCurrent()->getAnimationName(), "StarLand");

    host.advance(land);
    EXPECT_TRUE(modal->isEnabled());
    EXPECT_TRUE(button(modal, "next_level_button")->isEnabled());
    EXPECT_TRUE(button(modal, "next_level_button")->isIdleEnabled());
    EXPECT_EQ(modal->getNextStar(), 3);
    // 3 stars again: nothing awarded, no box dialog.
    EXPECT_EQ(held(glazons::Resources::s_mysteryBoxes), 0u);
    EXPECT_TRUE(factory->made.empty());
    // The score counts up after a short delay.
    settle(1.0);
    EXPECT_EQ(textOf(find(modal, "scoreText")), "4200");
}

TEST_F(LevelWonModalTest, noStarsLeavesTheDialogEnabledWithoutPulseOrUnlock)
{
    ASSERT_FALSE(characterLevel.isNull());
    LevelGoalReachedModal* modal = openSingle(0, 0, characterLevel);
    // Three stars would need 2.4 seconds, so after 3 seconds a missing star or unlock is really
    // absent and not just late.
    settle(3.0);
    EXPECT_TRUE(modal->isEnabled());
    EXPECT_TRUE(landedStars(modal).empty());
    EXPECT_TRUE(starSounds().empty());
    EXPECT_FALSE(button(modal, "next_level_button")->isIdleEnabled());
    EXPECT_EQ(characterDialogsShown(), 0u);
    auto* characters = userinterface::UserInterfaceServiceLocator::getInstance()->getCharactersManager();
    // Looks at the character itself as well as the dialogs, since an unlock without a dialog would
    // pass the check above.
    EXPECT_FALSE(characters->getCharacterAtIndex(characters->getCharacterIndexForLevel(characterLevel)).isUsable());
}

TEST_F(LevelWonModalTest, aFirstThreeStarResultAwardsOneBoxAndOpensItsDialog)
{
    // Going from two stars to three is what earns the box. With three stars already saved, as in
    // the first test, nothing is awarded.
    LevelGoalReachedModal* modal = openSingle(3, 2);
    // Awarded on entry, before the stars land.
    EXPECT_EQ(held(glazons::Resources::s_mysteryBoxes), 1u);
    EXPECT_TRUE(factory->made.empty());
    // Three landings take 2.4 seconds, and 0.1 more lets the last one finish and open the box
    // dialog.
    host.advance(3 * 0.8 + 0.1);
    ASSERT_EQ(factory->made.size(), 1u);
    EXPECT_EQ(shownNames(), std::vector<std::string>({"LevelGoalReachedModal", "MysteryBoxesModal"}));
    // The stars have landed, yet the dialog stays disabled and its next button does not pulse
    // until the box dialog is done.
    EXPECT_FALSE(modal->isEnabled());
    EXPECT_FALSE(button(modal, "next_level_button")->isIdleEnabled());
    // The landed stars hide while the boxes open.
    for (skeleton::SkeletonAnimation* star : landedStars(modal))
        EXPECT_FALSE(star->isVisible());

    // What the boxes gave while they were open.
    economy::Economy* economy = economy::Economy::getInstance();
    // Adds 7 golden glazons at no cost while the box dialog is up. The won dialog was made before
    // that, so the 7 on its label at the end shows that the balance was read again later.
    economy->getTransactionManager()->perform(economy->getTransactionDatabase()->makeTransaction(
        "box prize", {}, {economy::ResourceAmount(glazons::Resources::s_goldenGlazons, 7)},
        economy::TransactionType::Reward));
    factory->made[0]->onBackClicked(nullptr);
    // A second press during its hide finds the continuation already spent.
    factory->made[0]->onBackClicked(nullptr);
    settle(3.0);
    EXPECT_EQ(shownNames(), std::vector<std::string>({"LevelGoalReachedModal"}));
    EXPECT_TRUE(modal->isEnabled());
    EXPECT_TRUE(button(modal, "next_level_button")->isIdleEnabled());
    EXPECT_EQ(textOf(find(modal, "totalGlazonsLabel")), "7");
    for (skeleton::SkeletonAnimation* star : landedStars(modal))
        EXPECT_TRUE(star->isVisible());
    // Still one box: neither the closing nor the second press awarded another or took it away.
    EXPECT_EQ(held(glazons::Resources::s_mysteryBoxes), 1u);
}

TEST_F(LevelWonModalTest, theBoxDialogsContinuationRunsWhenItClosesWithoutItsButton)
{
    ASSERT_FALSE(characterLevel.isNull());
    // Three stars over none on a character's level sets up both follow-ups, the box dialog first
    // and then the unlocked character.
    LevelGoalReachedModal* modal = openSingle(3, 0, characterLevel);
    host.advance(3 * 0.8 + 0.1);
    ASSERT_EQ(factory->made.size(), 1u);
    // The box dialog ends its own way: its hide, without the back handler.
    factory->made[0]->hideModal(false);
    // Half a second is enough for the continuation to run but short enough that the character's
    // dialog is still up to be counted.
    settle(0.5);
    EXPECT_TRUE(button(modal, "next_level_button")->isIdleEnabled());
    // The level's character unlocked once, its dialog over the won dialog.
    EXPECT_EQ(characterDialogsShown(), 1u);
    // The character's dialog goes away without any input, and the won dialog is enabled again
    // afterwards.
    settle(3.0);
    EXPECT_EQ(characterDialogsShown(), 0u);
    EXPECT_TRUE(modal->isEnabled());
}

TEST_F(LevelWonModalTest, theLastStarUnlocksTheLevelsCharacterOnce)
{
    ASSERT_FALSE(characterLevel.isNull());
    auto* characters = userinterface::UserInterfaceServiceLocator::getInstance()->getCharactersManager();
    const int index = characters->getCharacterIndexForLevel(characterLevel);
    // One star, the same as before, earns no box, so the unlock follows the landing directly.
    LevelGoalReachedModal* modal = openSingle(1, 1, characterLevel);
    // The only star lands after 0.8 seconds, so 0.85 is just past the moment that unlocks the
    // character.
    host.advance(0.85);
    EXPECT_TRUE(characters->getCharacterAtIndex(index).isUsable());
    ASSERT_EQ(characterDialogsShown(), 1u);
    // The last entry is the topmost dialog, here the character's dialog over the won dialog.
    auto* unlocked = dynamic_cast<glazons::CharacterUnlockedModal*>(queue().getShownModals(scene.get()).back());
    ASSERT_NE(unlocked->getCharacter(), nullptr);
    // Matching the skeleton file with the character's own definition path shows that the dialog
    // presents this level's character and not another one.
    EXPECT_EQ(unlocked->getCharacter()->getSkeletonFile(),
              characters->getCharacterAtIndex(index).getUIInfo().getSpineDefinitionPath());
    settle(3.0);
    EXPECT_EQ(characterDialogsShown(), 0u);
    EXPECT_TRUE(modal->isEnabled());

    // Winning it again: the character is already usable, no second dialog.
    modal->hideModal(false);
    settle(1.0);
    // The first dialog was hidden and given a second to finish, because this call destroys the
    // controller it was using.
    openSingle(1, 1, characterLevel);
    host.advance(0.85);
    EXPECT_EQ(characterDialogsShown(), 0u);
}

TEST_F(LevelWonModalTest, aTournamentWinNeverAwardsNorUnlocks)
{
    ASSERT_FALSE(characterLevel.isNull());
    auto play = std::make_shared<RankedTournamentPlay>();
    // In single play the same stars on the same level give both a box and a character, so only the
    // play mode can account for their absence here. No tournament is set on it, so the dialog also
    // has to open without one.
    LevelGoalReachedModal* modal = open(play, 3, 0, characterLevel);
    settle(4.0);
    EXPECT_EQ(held(glazons::Resources::s_mysteryBoxes), 0u);
    EXPECT_TRUE(factory->made.empty());
    EXPECT_EQ(characterDialogsShown(), 0u);
    EXPECT_TRUE(modal->isEnabled());
    // The next button still pulses: a tournament win skips the rewards but not the normal end of
    // the star sequence.
    EXPECT_TRUE(button(modal, "next_level_button")->isIdleEnabled());
}

TEST_F(LevelWonModalTest, nextAndBackLeaveTheLevelOnlyOnce)
{
    struct Case
    {
        const char* button;
        bool next;
    };
    for (const Case& c : {Case{"next_level_button", true}, Case{"back_button", false}})
    {
        SCOPED_TRACE(c.button);
        // Without stars the dialog is soon enabled. Each round gets a new controller, so its list
        // of exits starts empty.
        LevelGoalReachedModal* modal = openSingle(0);
        settle(1.0);
        tap(button(modal, c.button));
        // The second tap comes straight after the first, before the dialog has had time to go
        // away.
        tap(button(modal, c.button));
        // Comparing the whole list checks both the direction and that the second tap added
        // nothing.
        EXPECT_EQ(controller->exits, std::vector<bool>({c.next}));
        // Lets the dialog leave the queue before the next round replaces its controller.
        settle(2.0);
        EXPECT_TRUE(shownNames().empty());
    }
}

TEST_F(LevelWonModalTest, theBackKeyWaitsForTheStars)
{
    // Two stars need 1.6 seconds to land. The first press comes at 0.5 and is ignored, the second
    // at 2.0 and leaves the level the way the back button does.
    LevelGoalReachedModal* modal = openSingle(2, 2);
    settle(0.5);
    modal->onDeviceBackClicked();
    EXPECT_TRUE(controller->exits.empty());
    settle(1.5);
    modal->onDeviceBackClicked();
    EXPECT_EQ(controller->exits, std::vector<bool>({false}));
}

TEST(LevelWonMergeTest, thePlayerIsPlacedAmongTheFriendsOnlyWhenTheScoreRanks)
{
    // Both lists are JSON arrays with the best score first: the friends before the merge and the
    // rows expected after it.
    struct Case
    {
        const char* name;
        const char* friends;
        int score;
        const char* shown;
    };
    // The player goes in above the first of the top three rows that his score equals or beats, and
    // his old row is dropped. With 120 against 100 and his own 40, he moves to the top and the 40
    // disappears. His own better row blocks the merge: 85 changes nothing when he already has 90,
    // although it beats the 80 below. A score that beats no row is not added at the end, even when
    // there is room, so an empty list stays empty.
    const std::vector<Case> cases = {
        {"improves his row", R"([{"uid":"a","score":100},{"uid":"me","score":90},{"uid":"c","score":80}])", 95,
         R"([{"uid":"a","score":100},{"uid":"me","score":95},{"uid":"c","score":80}])"},
        {"falls short of his own row", R"([{"uid":"me","score":90},{"uid":"b","score":80}])", 85,
         R"([{"uid":"me","score":90},{"uid":"b","score":80}])"},
        {"two better friends, a free row", R"([{"uid":"a","score":100},{"uid":"b","score":90}])", 50,
         R"([{"uid":"a","score":100},{"uid":"b","score":90}])"},
        {"an empty list", "[]", 50, "[]"},
        {"a tie ranks", R"([{"uid":"a","score":100},{"uid":"b","score":50}])", 50,
         R"([{"uid":"a","score":100},{"uid":"me","score":50},{"uid":"b","score":50}])"},
        {"new at the top, moved up from below", R"([{"uid":"a","score":100},{"uid":"me","score":40}])", 120,
         R"([{"uid":"me","score":120},{"uid":"a","score":100}])"},
        {"only the first three rows count", R"([{"uid":"a","score":9},{"uid":"b","score":8},{"uid":"c","score":7},
           {"uid":"d","score":1}])", 5, R"([{"uid":"a","score":9},{"uid":"b","score":8},{"uid":"c","score":7},
           {"uid":"d","score":1}])"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        data::Value player = json(R"({"uid":"me"})");
        player["score"] = c.score;
        data::Value merged = LevelGoalReachedModal::mergePlayerScore(json(c.friends), player);
        data::Value expected = json(c.shown);
        // Stops before the loop if the sizes differ, so no row is read out of range. For the empty
        // list this is the whole check, as the loop does not run.
        ASSERT_EQ(merged.size(), expected.size());
        for (unsigned i = 0; i < expected.size(); ++i)
        {
            EXPECT_EQ(merged.at(i).at("uid").asString(), expected.at(i).at("uid").asString()) << "row " << i;
            EXPECT_EQ(merged.at(i).at("score").asInt(), expected.at(i).at("score").asInt()) << "row " << i;
        }
    }
}

class LevelWonTournamentTest : public LevelWonModalTest
{
protected:
    // Builds a play mode with a tournament of three levels and four prize brackets. The user state
    // is given as JSON and the starting rank counts from zero, like the ranks inside that state.
    // Two brackets share the score 200 so that a tie can be tested, and the last one asks for 0.
    std::shared_ptr<RankedTournamentPlay> tournamentPlay(const std::string& userState, int rankAtStart)
    {
        auto play = std::make_shared<RankedTournamentPlay>();
        auto tournament = std::make_shared<tournament::Tournament>();
        tournament->configure(json(R"({"id":7,"name":"Cup","total_entries":3,
            "tournament_levels":[{"level_number":1},{"level_number":2},{"level_number":3}],
            "tournament_prizes":[{"bubble_score":500,"end_rank":1},{"bubble_score":200,"end_rank":5},
                                 {"bubble_score":200,"end_rank":10},{"bubble_score":0,"end_rank":50}]})"));
        tournament->setUserState(json(userState));
        play->setTournament(tournament);
        // The index counts from zero, so this is the second level and the dialog reads entry 1 of
        // the level scores. That is why the first entry in the test below can be null.
        play->setLevelIndex(1);
        play->setRankAtStart(rankAtStart);
        return play;
    }
};

TEST_F(LevelWonTournamentTest, theRankViewReadsTheTournamentAndFollowsItsUpdates)
{
    auto play = tournamentPlay(R"({"total_score":300,"rank":4,"level_scores":[null,{"score":300,"rank":8}]})", 5);
    LevelGoalReachedModal* modal = open(play, 2);
    settle(0.1);
    EXPECT_FALSE(find(modal, "highScoreContainer")->isVisible());
    // The current rank of 4, counted from zero, is shown as 5. It is not the starting rank, which
    // also happens to be 5 here but would read "#6".
    EXPECT_EQ(textOf(find(modal, "yourRankLabel")), "#5");
    // The level rank: the total is at least the rank itself.
    EXPECT_TRUE(find(modal, "levelRankLabel")->isVisible());
    // Rank 8 counted from zero is shown as 9. The tournament has only 3 entries, fewer than that,
    // so the total is raised to 9 as well.
    EXPECT_EQ(textOf(find(modal, "levelRankLabel")), "9/9");
    // 300 reaches the two 200 brackets: the earlier one.
    EXPECT_TRUE(find(modal, "medalNode")->isVisible());
    // This is the end rank of the chosen bracket, shown as it stands without adding one. The later
    // 200 bracket would have given 10.
    EXPECT_EQ(textOf(find(modal, "medalRankLabel")), "5");
    // One child means that a single medal was put in, however many brackets the score reaches.
    EXPECT_EQ(find(modal, "medalContainer")->getChildrenCount(), 1u);
    EXPECT_TRUE(find(modal, "movedUpLabel")->isVisible());
    EXPECT_TRUE(find(modal, "youJustMovedLabel")->isVisible());
    // From rank 5 to rank 4 is one place, so the singular is used.
    EXPECT_EQ(textOf(find(modal, "movedUpLabel")), "1 place!");

    // The server's new state: down to rank 6, no score for the level, no bracket reached.
    play->getTournament()->setUserState(json(R"({"total_score":-5,"rank":6,"level_scores":[]})"));
    // The new state is set first and announced second, because the dialog refreshes its view in
    // answer to this event and must find the new values already there.
    utility::EventDispatcher::getInstance()->notify(tournament::TournamentManager::kEventKeyTournamentsUserStateProcessed);
    EXPECT_EQ(textOf(find(modal, "yourRankLabel")), "#7");
    // The list of level scores is now empty, so there is no entry 1 and the level rank is hidden.
    EXPECT_FALSE(find(modal, "levelRankLabel")->isVisible());
    // A total of -5 lies below even the bracket that asks for 0, so no medal is shown.
    EXPECT_FALSE(find(modal, "medalNode")->isVisible());
    // Rank 6 is worse than the starting rank 5, so both labels about moving up are hidden.
    EXPECT_FALSE(find(modal, "movedUpLabel")->isVisible());
    EXPECT_FALSE(find(modal, "youJustMovedLabel")->isVisible());
}

TEST_F(LevelWonTournamentTest, movingUpSeveralPlacesReadsThePlural)
{
    auto play = tournamentPlay(R"({"total_score":0,"rank":1,"level_scores":[]})", 4);
    LevelGoalReachedModal* modal = open(play, 1);
    settle(0.1);
    // From rank 4 to rank 1 makes three places.
    EXPECT_EQ(textOf(find(modal, "movedUpLabel")), "3 places!");
    // A score of 0 still reaches the bracket whose bubble score is 0.
    EXPECT_EQ(textOf(find(modal, "medalRankLabel")), "50");
}

TEST(LevelWonPrizeTest, theHighestBracketReachedWinsAndTiesPickTheEarlier)
{
    tournament::Tournament tournament;
    // The scores are deliberately out of order, so the result has to come from comparing them and
    // not from the position in the list.
    tournament.configure(json(R"({"tournament_prizes":[{"bubble_score":100},{"bubble_score":300},
        {"bubble_score":300},{"bubble_score":200}]})"));
    const auto& prizes = tournament.getPrizes();
    // The checks below expect positions in this list, so all four prizes must be there, including
    // the two with equal scores.
    ASSERT_EQ(prizes.size(), 4u);
    EXPECT_EQ(LevelGoalReachedModal::prizeIndexForScore(prizes, 50), -1);
    EXPECT_EQ(LevelGoalReachedModal::prizeIndexForScore(prizes, 100), 0);
    // 250 reaches the brackets of 100 and 200. The higher one wins although it comes last, which
    // gives position 3.
    EXPECT_EQ(LevelGoalReachedModal::prizeIndexForScore(prizes, 250), 3);
    // Positions 1 and 2 both ask for 300, and the earlier one is taken.
    EXPECT_EQ(LevelGoalReachedModal::prizeIndexForScore(prizes, 300), 1);
    EXPECT_EQ(LevelGoalReachedModal::prizeIndexForScore(prizes, 5000), 1);
    // Without prizes the answer is -1 for any score, the same as for a score that reaches no
    // bracket.
    EXPECT_EQ(LevelGoalReachedModal::prizeIndexForScore({}, 5000), -1);
}

} // namespace
} // namespace korvane::test
