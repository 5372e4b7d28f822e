// The level's first dialogs on a running level: the intro (number, objective, goal figure, the
// character the level unlocks, its closing) and the video offer that may follow it.
#include "game/Controllers/GZTournamentPlayModeController.h"
#include "game/GZNodeReaders.h"
#include "game/GZProtoGoal.h"
#include "game/Nodes/GZAssetManager.h"
#include "game/Nodes/GZModalFactory.h"
#include "game/Nodes/Modals/GZGenericModal.h"
#include "game/Nodes/Modals/GZLevelGoalExclaimModal.h"
#include "game/Nodes/Modals/GZLevelVideoForPowerupsModal.h"
#include "game/Nodes/Modals/GZWaitingModal.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/stage/Label.h"
#include "tests/game/Controllers/GZLevelControllerFixture.h"
#include "userinterface/Character/KVCharactersManager.h"
#include "userinterface/KVUserInterfaceServiceLocator.h"
#include "userinterface/Modals/Base/KVModalQueue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvane::test {
namespace {

using glazons::LevelGoalExclaimModal;
using glazons::LevelVideoForPowerupsModal;

// The game's dialogs, with the intros and offers it made counted.
class CountingGameFactory : public glazons::ModalFactory
{
public:
    // Counts the request and leaves the making to the game's own factory, so the dialogs under
    // test are real ones. The count rises whether or not a dialog comes back.
    userinterface::Modal* createLevelGoalExclaimModal(levelnodes::LevelController* controller) override
    {
        ++intros;
        return glazons::ModalFactory::createLevelGoalExclaimModal(controller);
    }
    userinterface::Modal* createLevelVideoForPowerupsModal(levelnodes::LevelController* controller) override
    {
        ++offers;
        return glazons::ModalFactory::createLevelVideoForPowerupsModal(controller);
    }
    int intros = 0;
    int offers = 0;
};

// A tournament whose server lets every level start at once.
class OpenTournament : public glazons::TournamentPlayModeController
{
public:
    // Answers inside the call itself, so no server is needed, yet the start still takes the
    // tournament's path with its spinner.
    void startLevel(LevelCallback done) override { done(true); }
};

// Written in mixed case because the intro is expected to show the name in capitals.
constexpr const char* kCharacterName = "Glazy";

// Runs a real level with the game's own dialogs in place of the base fixture's counting ones. A
// test prepares characters first, then calls enterWith(), which starts the scene and with it the
// intro; the ad switches belong to the level's controller and can be set only after that.
class LevelStartModalsTest : public GameLevelFixture
{
protected:
    // The exchange is done in the constructor, after the base fixture's constructor and before
    // SetUp, so the game's factory is in place when a test starts its level.
    LevelStartModalsTest()
    {
        glazons::NodeReaders::init();
        // This factory is static and lasts from one test to the next, so it is set only when
        // nothing has set it yet.
        if (userinterface::AssetManager::factory == nullptr)
            userinterface::AssetManager::factory = glazons::AssetManager::getFactory();
        // The fixture's counting factory gives way to the game's.
        userinterface::UserInterfaceServiceLocator::destroy();
        // The old factory went with the locator, so the base fixture's pointer to it must not be
        // used any more.
        modals = nullptr;
        factory = new CountingGameFactory();
        characters = new userinterface::CharactersManager();
        // The locator receives both objects; the fixture keeps plain pointers to them and does not
        // delete them.
        userinterface::UserInterfaceServiceLocator::init(factory, nullptr, characters, nullptr);
    }

    // A character that the level unlocks.
    void unlockCharacterAt(const level::LevelId& id)
    {
        userinterface::CharacterInfo character(
            "glazy", userinterface::CharacterUIInfo("Glazons/world/common/character/spine/character.atlas",
                                                    "spine/character.json", "default", "", "", "", kCharacterName));
        // The level is set before the character is handed over, and tests call this before
        // enterWith(), because the intro looks for an unlocked character when it is made.
        character.setUnlockWithLevel(id);
        characters->addCharacter(character);
    }

    // The level in the play mode given (the fixture's own when none).
    void enterWith(const level::LevelId& id, std::shared_ptr<levelnodes::PlayModeController> mode = nullptr)
    {
        const std::string text = gameLevelText(7, 7, kUnreachableGoal, 20);
        // The level has to be stored under its id before the scene is created, since the scene is
        // given only the id. A failed assertion here leaves just this helper, not the test that
        // called it.
        ASSERT_TRUE(level::LevelManager::getInstance()->saveLevelData(id, std::vector<char>(text.begin(), text.end())));
        if (!mode)
            mode = playMode;
        // The id goes to the play mode as well as to the scene, so both speak of the same level.
        mode->setLevelId(id);
        levelScene = stage::create<GameStageLevelScene>(id, mode, host);
        stage::Director::getInstance().runWithScene(levelScene.get());
        host.step();
        ASSERT_NE(controller(), nullptr);
    }

    std::vector<userinterface::Modal*> shown() const
    {
        return userinterface::ModalQueue::getInstance()->getShownModals(levelScene.get());
    }

    // The first shown dialog of the wanted type, or null. Null means not yet shown as well as
    // already closed, which is why passIntro() also looks at the factory's count.
    template <class T>
    T* shownOf() const
    {
        for (userinterface::Modal* modal : shown())
            if (auto* found = dynamic_cast<T*>(modal))
                return found;
        return nullptr;
    }

    LevelGoalExclaimModal* intro() const { return shownOf<LevelGoalExclaimModal>(); }

    static stage::Node* find(stage::Node* root, const std::string& name) { return glazons::findNamedNode(root, name); }
    // A missing node and a node without text both give the marker string, so a wrong name in a
    // test shows as a failed comparison instead of a crash.
    static std::string textOf(stage::Node* node)
    {
        auto* label = dynamic_cast<stage::LabelProtocol*>(node);
        return label != nullptr ? label->getString() : std::string("<not a text>");
    }

    // Taps the middle of the node in world coordinates through the host's input, so the press
    // travels the way a finger's would and a covered or disabled node does not simply get its
    // handler called.
    void tapNode(stage::Node* node)
    {
        ASSERT_NE(node, nullptr);
        const stage::Size& size = node->getContentSize();
        host.tap(node->convertToWorld({size.width * 0.5f, size.height * 0.5f}));
        host.step();
    }

    // The ad manager is part of the running controller, so this is usable only after enterWith().
    FixedAdManager& ads() { return controller()->ads; }

    // Until the intro has been shown and has closed (a tournament's comes after the start's spinner).
    bool passIntro()
    {
        // No intro is on screen before it is made either, so the count must have reached one
        // first. The spinner is checked too, because a tournament shows it ahead of the intro.
        return advanceUntil(
            host, [this]() { return factory->intros == 1 && intro() == nullptr && shownOf<glazons::WaitingModal>() == nullptr; },
            "the intro to close");
    }

    CountingGameFactory* factory = nullptr;
    userinterface::CharactersManager* characters = nullptr;
};

TEST_F(LevelStartModalsTest, theIntroNamesTheLevelAndItsGoalAndShowsTheGoalFigure)
{
    const level::LevelId id(3, 1);
    enterWith(id);
    LevelGoalExclaimModal* modal = intro();
    ASSERT_NE(modal, nullptr);
    EXPECT_EQ(factory->intros, 1);
    stage::Node* root = modal->getRoot();
    ASSERT_NE(root, nullptr);
    // The expected number is worked out by the level manager, as the label shows the place in the
    // whole game and not the pair 3 and 1.
    const int number = level::LevelManager::getInstance()->getAbsoluteLevelNumber(id);
    EXPECT_EQ(textOf(find(root, "levelLabel")), "Level " + std::to_string(number));
    // The goal of the level file is "just-score", whose definition is named "Score".
    EXPECT_EQ(textOf(find(root, "objectiveLabel")), "Score");
    EXPECT_TRUE(find(root, "objectiveLabel")->isVisible());
    // No character unlocks here.
    EXPECT_EQ(textOf(find(root, "unlockingText")), "");
    EXPECT_FALSE(find(root, "characterNode")->isVisible());
    EXPECT_FALSE(find(root, "objectiveLabelWithCharacter")->isVisible());
    EXPECT_FALSE(find(root, "glazonSprite")->isVisible());
    stage::Node* anchor = find(root, "spineAnchor");
    // Exactly one child: the figure is added to the anchor once.
    ASSERT_EQ(anchor->getChildren().size(), 1u);
    auto* figure = dynamic_cast<skeleton::SkeletonAnimation*>(anchor->getChildren().front());
    ASSERT_NE(figure, nullptr);
    EXPECT_EQ(figure->getPosition(), stage::Vector2(0, -20));
    // Track 0 is where the figure plays. The mode in this goal's definition picks the animation
    // named here.
    EXPECT_EQ(figure->getCurrent(0)->getAnimationName(), "animation");
}

// The parameter is true for a tournament and false for single play.
class UnlockingLevelIntroTest : public LevelStartModalsTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(UnlockingLevelIntroTest, showsTheCharacterInSinglePlayButNotInATournament)
{
    const bool inTournament = GetParam();
    const level::LevelId id(2, 4);
    // Done for both plays, so the tournament case shows that the character is left out although
    // the level does unlock one.
    unlockCharacterAt(id);
    std::shared_ptr<levelnodes::PlayModeController> mode;
    if (inTournament)
    {
        auto tournament = std::make_shared<OpenTournament>();
        tournament->setLevelIndex(2);
        mode = tournament;
    }
    enterWith(id, mode);
    // A tournament's start waits for the server behind a spinner.
    host.advance(1.0);
    LevelGoalExclaimModal* modal = intro();
    ASSERT_NE(modal, nullptr);
    stage::Node* root = modal->getRoot();
    stage::Node* anchor = find(root, "spineCharacterAnchor");
    if (inTournament)
    {
        // The index set above is 2 and counts from zero, so the title is one higher. It comes from
        // the tournament's index and not from the level id.
        EXPECT_EQ(textOf(find(root, "levelLabel")), "Level 3");
        EXPECT_EQ(textOf(find(root, "unlockingText")), "");
        EXPECT_FALSE(find(root, "characterNode")->isVisible());
        EXPECT_FALSE(find(root, "objectiveLabelWithCharacter")->isVisible());
        EXPECT_TRUE(find(root, "objectiveLabel")->isVisible());
        // Nothing is loaded for the character, rather than loaded and hidden.
        EXPECT_TRUE(anchor->getChildren().empty());
    }
    else
    {
        EXPECT_EQ(textOf(find(root, "unlockingText")), "GLAZY unlocked!");
        EXPECT_TRUE(find(root, "characterNode")->isVisible());
        // The objective moves to a second label that leaves room for the character, so exactly one
        // of the two is visible at a time.
        EXPECT_FALSE(find(root, "objectiveLabel")->isVisible());
        EXPECT_EQ(textOf(find(root, "objectiveLabelWithCharacter")), "Score");
        ASSERT_EQ(anchor->getChildren().size(), 1u);
        auto* character = dynamic_cast<skeleton::SkeletonAnimation*>(anchor->getChildren().front());
        ASSERT_NE(character, nullptr);
        EXPECT_EQ(character->getPosition(), stage::Vector2(0, -57));
        EXPECT_EQ(character->getCurrent(0)->getAnimationName(), "book_in");
    }
}

// The parameters become readable test names, so a failure tells which play it was.
INSTANTIATE_TEST_SUITE_P(Plays, UnlockingLevelIntroTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "tournament" : "singlePlay");
                         });

// One figure mode with the animation expected at the start, whether that one loops, and what is on
// the track two and a half seconds later.
struct FigureCase
{
    const char* mode;
    const char* first;
    bool firstLoops;
    // The animation after the first one has completed.
    const char* then;
};

class GoalFigureTest : public LevelStartModalsTest, public ::testing::WithParamInterface<FigureCase>
{
};

TEST_P(GoalFigureTest, theFigureModeChoosesTheAnimation)
{
    const FigureCase& c = GetParam();
    // A goal definition built by hand, so each mode can be tried without a level that uses it. The
    // offset and scale differ from a plain placement, which shows that they are really applied.
    data::Value record(data::Value::kMap);
    record["name"] = data::Value("Score");
    record["glazonSpineType"] = data::Value(c.mode);
    record["glazonSpineJson"] = data::Value("spine/goals/just_score.json");
    record["glazonSpineAtlas"] = data::Value("Glazons/level/goals/spine/just_score.atlas");
    record["glazonSpineOffsetX"] = data::Value(12);
    record["glazonSpineOffsetY"] = data::Value(-20);
    record["glazonSpineScale"] = data::Value(0.8);
    glazons::ProtoGoal goal(record);
    stage::Node* anchor = stage::Node::create();
    // The anchor hangs in the scene so that advancing the host also moves the figure's animation
    // on.
    scene->addChild(anchor);
    // The setup is static and needs no dialog, only an anchor and a goal.
    skeleton::SkeletonAnimation* figure = LevelGoalExclaimModal::setupGlazonAnimation(anchor, goal);
    ASSERT_NE(figure, nullptr);
    EXPECT_EQ(figure->getParent(), anchor);
    EXPECT_EQ(figure->getPosition(), stage::Vector2(12, -20));
    EXPECT_FLOAT_EQ(figure->getScale(), 0.8f);
    EXPECT_EQ(figure->getCurrent(0)->getAnimationName(), c.first);
    EXPECT_EQ(figure->getCurrent(0)->getLoop(), c.firstLoops);
    // Long enough for the first animation of "intro_loop" to end and the queued one to take over.
    // The other modes must still show their first animation.
    host.advance(2.5);
    // A track with nothing on it would read as no name and fail the comparison instead of
    // following a null pointer.
    EXPECT_EQ(figure->getCurrent(0) != nullptr ? figure->getCurrent(0)->getAnimationName() : std::string(), c.then);

    record["glazonSpineJson"] = data::Value("");
    // With this path the call gives null and adds nothing, so the anchor still holds just the
    // figure from the first call.
    EXPECT_EQ(LevelGoalExclaimModal::setupGlazonAnimation(anchor, glazons::ProtoGoal(record)), nullptr);
    EXPECT_EQ(anchor->getChildren().size(), 1u);
}

// In "intro_loop" the first animation plays once and hands over to "loop". "loop" and "goal" share
// the animation name and differ in whether it repeats.
INSTANTIATE_TEST_SUITE_P(Modes, GoalFigureTest,
                         ::testing::Values(FigureCase{"intro_loop", "intro", false, "loop"},
                                           FigureCase{"loop", "animation", true, "animation"},
                                           FigureCase{"idle_sleep", "idle_sleep", false, "idle_sleep"},
                                           FigureCase{"goal", "animation", false, "animation"}),
                         [](const ::testing::TestParamInfo<FigureCase>& info) {
                             // Two cases start with "animation", so the index is added to keep the
                             // test names unique, as in animation_1 and animation_3.
                             return std::string(info.param.first) + "_" + std::to_string(info.index);
                         });

// The intro closes at its display time or at the first touch, and once: with a video ready the
// offer follows exactly once.
class IntroClosingTest : public LevelStartModalsTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(IntroClosingTest, atItsTimeOrAtTheFirstTouchOnce)
{
    const bool touched = GetParam();
    enterWith(level::LevelId(3, 1));
    // Set while the intro is already up: the offer is decided when the intro closes, so this is
    // still in time.
    ads().eligible = true;
    ads().videoLoaded = true;
    LevelGoalExclaimModal* modal = intro();
    ASSERT_NE(modal, nullptr);
    // Keeps the dialog alive past its closing, as its parent is read afterwards.
    stage::Handle<LevelGoalExclaimModal> held(modal);
    if (touched)
    {
        // One second is before the display time runs out, so the hiding seen next is the touch's
        // doing.
        host.advance(1.0);
        tapNode(find(modal->getRoot(), "touchPanel"));
        EXPECT_TRUE(modal->isHiding());
    }
    else
    {
        // The two checks lie a tenth of a second before and after the display time, so closing too
        // early or too late both fail.
        host.advance(LevelGoalExclaimModal::kDisplayTime - 0.1);
        EXPECT_FALSE(modal->isHiding());
        host.advance(0.2);
        EXPECT_TRUE(modal->isHiding());
    }
    // In the touched case this also passes the moment when the intro would have closed by itself.
    // A second closing would then make a second offer, and the count below would be 2.
    host.advance(LevelGoalExclaimModal::kDisplayTime + 1.0);
    EXPECT_EQ(modal->getParent(), nullptr);
    EXPECT_EQ(factory->offers, 1);
    EXPECT_NE(shownOf<LevelVideoForPowerupsModal>(), nullptr);
    EXPECT_EQ(ads().asked.back(), LevelVideoForPowerupsModal::kAdTypeLevel);
}

INSTANTIATE_TEST_SUITE_P(Closings, IntroClosingTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "touched" : "timedOut");
                         });

// The first flag picks the play mode and the next two go to the ad manager. The last member is how
// many offers the factory must have made.
struct OfferCase
{
    bool tournament;
    bool allowed;
    bool loaded;
    int offers;
};

class VideoOfferAfterIntroTest : public LevelStartModalsTest, public ::testing::WithParamInterface<OfferCase>
{
};

TEST_P(VideoOfferAfterIntroTest, followsOnlyWhenTheAdKindIsAllowedAndAVideoIsLoaded)
{
    const OfferCase& c = GetParam();
    std::shared_ptr<levelnodes::PlayModeController> mode;
    if (c.tournament)
    {
        auto tournament = std::make_shared<OpenTournament>();
        tournament->setLevelIndex(0);
        mode = tournament;
    }
    enterWith(level::LevelId(3, 1), mode);
    // The switches are set after the level starts and before passIntro(), since the intro's
    // closing reads them.
    ads().eligible = c.allowed;
    ads().videoLoaded = c.loaded;
    ASSERT_TRUE(passIntro());
    EXPECT_EQ(factory->offers, c.offers);
    // back() on an empty list is undefined, so the test stops here if the ad manager was never
    // asked.
    ASSERT_FALSE(ads().asked.empty());
    // The ad kind depends on the play mode: 2 in a tournament and 0 in single play. It is asked
    // for in the refused cases too.
    EXPECT_EQ(ads().asked.back(), c.tournament ? 2 : 0);
    EXPECT_EQ(shownOf<LevelVideoForPowerupsModal>() != nullptr, c.offers == 1);
}

// From the case with both conditions met, single play takes away the permission and then the
// video. Either one alone is enough to drop the offer.
INSTANTIATE_TEST_SUITE_P(Policies, VideoOfferAfterIntroTest,
                         ::testing::Values(OfferCase{false, true, true, 1}, OfferCase{false, false, true, 0},
                                           OfferCase{false, true, false, 0}, OfferCase{true, true, true, 1},
                                           OfferCase{true, false, true, 0}),
                         [](const ::testing::TestParamInfo<OfferCase>& info) {
                             return std::string(info.param.tournament ? "tournament" : "single") +
                                    (info.param.allowed ? "_allowed" : "_refused") +
                                    (info.param.loaded ? "_loaded" : "_noVideo");
                         });

TEST_F(LevelStartModalsTest, anIntroMadeWhileAnotherDialogHoldsTheQueueIsDroppedButOneAfterAHidingSpinnerShows)
{
    enterWith(level::LevelId(3, 1));
    // The level's own intro has to be over first, so that the queue is free for the dialogs made
    // here.
    ASSERT_TRUE(waitForInput());
    userinterface::ModalQueue* queue = userinterface::ModalQueue::getInstance();

    glazons::GenericModal* message = glazons::GenericModal::create("Oops!", "text", "OK");
    ASSERT_NE(message, nullptr);
    queue->pushModal(message);
    host.advance(1.0);
    userinterface::Modal* late = factory->createLevelGoalExclaimModal(controller());
    ASSERT_NE(late, nullptr);
    // The queue works with the modal interface, so the node behind it is held through a cast. The
    // handle lets the test look at the intro after the queue has let it go.
    stage::Handle<stage::Node> lateNode(dynamic_cast<stage::Node*>(late));
    queue->enqueueModal(late);
    // Closing the message is the queue's chance to show what waits. The intro must be neither
    // shown nor still pending afterwards.
    message->hideModal(false);
    host.advance(1.0);
    EXPECT_TRUE(shown().empty());
    EXPECT_TRUE(queue->getPendingModals().empty());
    EXPECT_EQ(lateNode->getParent(), nullptr);
    // Only this test holds it now: the dialog gave up its own reference when it was dropped.
    EXPECT_EQ(lateNode->referenceCount(), 1u);

    glazons::WaitingModalHolder spinner;
    ASSERT_TRUE(spinner.show());
    host.advance(1.0);
    // Hiding only begins here and the next intro is queued without a frame between, so it meets a
    // spinner that is still on its way out and must wait for it instead of being dropped.
    spinner.hide();
    userinterface::Modal* next = factory->createLevelGoalExclaimModal(controller());
    ASSERT_NE(next, nullptr);
    queue->enqueueModal(next);
    host.advance(1.0);
    EXPECT_EQ(shown(), std::vector<userinterface::Modal*>{next});
}

// Puts the offer up directly through the factory, so its buttons can be tried without depending on
// the rule that lets it follow the intro.
class VideoOfferTest : public LevelStartModalsTest
{
protected:
    // The offer on the level's screen, its video ready.
    LevelVideoForPowerupsModal* openOffer(std::shared_ptr<levelnodes::PlayModeController> mode = nullptr)
    {
        enterWith(level::LevelId(3, 1), std::move(mode));
        // The intro is passed before the ad configurations and the video are set, so the screen is
        // clear when the offer is queued.
        EXPECT_TRUE(passIntro());
        data::Value configs(data::Value::kVector);
        // Both kinds are set up alike, with up to 5 views, so a view booked under the wrong kind
        // would show in that kind's count.
        for (int type : {LevelVideoForPowerupsModal::kAdTypeLevel, LevelVideoForPowerupsModal::kAdTypeTournament})
        {
            data::Value config(data::Value::kMap);
            config[native::AdManager::kAdType] = data::Value(type);
            config[native::AdManager::kMaxTimes] = data::Value(5);
            configs.pushBack(config);
        }
        ads().setAdConfigs(configs);
        ads().videoLoaded = true;
        userinterface::Modal* modal = factory->createLevelVideoForPowerupsModal(controller());
        auto* offer = dynamic_cast<LevelVideoForPowerupsModal*>(modal);
        EXPECT_NE(offer, nullptr);
        userinterface::ModalQueue::getInstance()->enqueueModal(modal);
        host.advance(1.0);
        return offer;
    }

    // Each shot leaves one "StartupBoosterPlay" among the plays the controller has started, so
    // their number tells whether the reward was given and how often.
    size_t cannonShots() const
    {
        std::vector<std::string> plays = controller()->playsStarted();
        return static_cast<size_t>(std::count(plays.begin(), plays.end(), "StartupBoosterPlay"));
    }
};

// The play mode, and the answer the video is made to give.
struct AnswerCase
{
    bool tournament;
    bool success;
};

class VideoAnswerTest : public VideoOfferTest, public ::testing::WithParamInterface<AnswerCase>
{
};

TEST_P(VideoAnswerTest, aWatchedVideoFiresTheCannonAndRecordsTheViewAFailedOneOnlyCloses)
{
    const AnswerCase& c = GetParam();
    std::shared_ptr<levelnodes::PlayModeController> mode;
    if (c.tournament)
        mode = std::make_shared<OpenTournament>();
    LevelVideoForPowerupsModal* offer = openOffer(mode);
    ASSERT_NE(offer, nullptr);
    stage::Handle<LevelVideoForPowerupsModal> held(offer);
    ASSERT_EQ(shown(), std::vector<userinterface::Modal*>{offer});
    const int kind = c.tournament ? LevelVideoForPowerupsModal::kAdTypeTournament : LevelVideoForPowerupsModal::kAdTypeLevel;
    // Taken before the press, so the check below measures what this video added.
    const int viewsBefore = ads().viewsForAdTypeInPeriod(kind);

    tapNode(find(offer->getRoot(), "watchButton"));
    EXPECT_EQ(ads().videosShown, 1);
    host.advance(1.0);
    EXPECT_NE(shownOf<glazons::WaitingModal>(), nullptr);
    // The answer comes in through the ad manager, as a real video's would, so the way from there
    // to the offer is tested as well.
    ads().didCompleteIncentivizedVideo(c.success, 1);
    host.advance(2.0);
    EXPECT_EQ(shownOf<glazons::WaitingModal>(), nullptr);
    EXPECT_EQ(offer->getParent(), nullptr) << "the offer closes whatever the answer";
    // The shot and the recorded view go together: a failed video gives neither.
    EXPECT_EQ(cannonShots(), c.success ? 1u : 0u);
    EXPECT_EQ(ads().viewsForAdTypeInPeriod(kind), viewsBefore + (c.success ? 1 : 0));
    // The other kind must stay at zero, which shows that the view is booked under the kind of the
    // current play mode.
    const int other = c.tournament ? LevelVideoForPowerupsModal::kAdTypeLevel : LevelVideoForPowerupsModal::kAdTypeTournament;
    EXPECT_EQ(ads().viewsForAdTypeInPeriod(other), 0);
}

INSTANTIATE_TEST_SUITE_P(Answers, VideoAnswerTest,
                         ::testing::Values(AnswerCase{false, true}, AnswerCase{false, false}, AnswerCase{true, true},
                                           AnswerCase{true, false}),
                         [](const ::testing::TestParamInfo<AnswerCase>& info) {
                             return std::string(info.param.tournament ? "tournament" : "single") +
                                    (info.param.success ? "_watched" : "_failed");
                         });

TEST_F(VideoOfferTest, aVideoNoLongerLoadedMakesThePressDoNothingAndCloseStillCloses)
{
    LevelVideoForPowerupsModal* offer = openOffer();
    ASSERT_NE(offer, nullptr);
    stage::Handle<LevelVideoForPowerupsModal> held(offer);
    // The video disappears after the offer was made, so the press has to ask for it again instead
    // of relying on the earlier answer.
    ads().videoLoaded = false;
    tapNode(find(offer->getRoot(), "watchButton"));
    host.advance(1.0);
    EXPECT_EQ(ads().videosShown, 0);
    // The press leaves the offer up with no spinner over it, so the player still has the close
    // button.
    EXPECT_EQ(shown(), std::vector<userinterface::Modal*>{offer});

    tapNode(find(offer->getRoot(), "closeButton"));
    host.advance(1.0);
    EXPECT_EQ(offer->getParent(), nullptr);
    EXPECT_TRUE(shown().empty());
    // Closing without a video gives no reward.
    EXPECT_EQ(cannonShots(), 0u);
}

} // namespace
} // namespace korvane::test
