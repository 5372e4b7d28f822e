// The game's world-map steps on the stand-in map ("worldConfig/worldConfig.json"): the character's
// fall at the first visit, walking to a level and entering it through the loading scene, the
// lives rule, gates opening with a world key, the tournament-end bubble before world 2, and the
// starter stadium's bubble and tournament map.
#include "data/KVJsonValueFormatter.h"
#include "economy/KVEconomy.h"
#include "game/Controllers/GZSinglePlayModeController.h"
#include "game/Controllers/UI/GZWorldTutorialViewController.h"
#include "game/GZCharacterManager.h"
#include "game/GZResourceProducers.h"
#include "game/GZResources.h"
#include "game/Nodes/GZAssetManager.h"
#include "game/Nodes/GZLevelScene.h"
#include "game/Nodes/GZLoadingScene.h"
#include "game/Nodes/GZModalFactory.h"
#include "game/Nodes/Modals/GZLevelOutOfLivesModal.h"
#include "game/Nodes/Tournaments/GZTournamentMapScene.h"
#include "game/Nodes/World/GZSinglePlayerMapScene.h"
#include "game/Nodes/World/GZWorldCharacter.h"
#include "game/Nodes/World/GZWorldFriendIcon.h"
#include "game/Nodes/World/Steps/GZWorldGateStep.h"
#include "game/Nodes/World/Steps/GZWorldLevelStep.h"
#include "game/Nodes/World/Steps/GZWorldStadiumStep.h"
#include "garden/KVGarden.h"
#include "platform/files/FileLookup.h"
#include "platform/stage/Widgets.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/system/Clock.h"
#include "tests/support/KVAssertGuard.h"
#include "tests/userinterface/Nodes/World/KVWorldBookTestSupport.h"
#include "tournament/DataModels/KVTournament.h"
#include "tournament/KVTournamentManager.h"
#include "userinterface/Modals/Base/KVModalQueue.h"
#include "userinterface/Scenes/Base/KVWorldLevelLoaded.h"
#include "utility/KVLocalize.h"
#include "userinterface/Utility/KVAssetConfig.h"
#include "utility/KVAssertException.h"
#include "utility/KVSha1ContentProtector.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace korvane::test {
namespace {

namespace fs = std::filesystem;
using level::LevelId;

// Every test starts at this second, so the end times of tournaments can be written as offsets and
// the labels that count down to them can be compared exactly.
constexpr int64_t kNowSeconds = 1800000000;
// The timings file is locked with this salt and the asset configuration is given the same one; the
// two must match for the file to be accepted.
constexpr const char* kProducersSalt = "world-steps-test-salt";

// Depth-first search that tries the direct children of a node before going down into them. The
// root itself is not compared, and a null root gives null, so the result of another lookup can be
// passed straight in.
stage::Node* findNamed(stage::Node* root, const std::string& name)
{
    if (root == nullptr)
        return nullptr;
    if (stage::Node* found = root->getChildByName(name))
        return found;
    for (stage::Node* child : root->getChildren())
        if (stage::Node* found = findNamed(child, name))
            return found;
    return nullptr;
}

// Whether some label below the root shows the text.
bool showsText(stage::Node* root, const std::string& text)
{
    if (root == nullptr)
        return false;
    // Labels come in several widget types, so they are recognised by their common interface. The
    // text must match exactly, and the label's own visible flag counts, not the flags of its
    // parents.
    if (auto* label = dynamic_cast<stage::LabelProtocol*>(root))
        if (label->getString() == text && root->isVisible())
            return true;
    for (stage::Node* child : root->getChildren())
        if (showsText(child, text))
            return true;
    return false;
}

// Runs the real map scene with the game's own steps, character and dialogs. SetUp brings the
// process-wide services into a known state in which the character neither falls nor changes; tests
// that want a fall undo one of these settings before openMap().
class WorldStepsTest : public WorldFixture
{
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        const std::string source = KV_TEST_SOURCE_DIR;
        stage::FileUtilities::getInstance().setAssetRoots(
            {assets.assets(), source + "/assets/files", source + "/data/assets"});
        // The search roots belong to the process, so the previous ones are kept for TearDown to
        // put back.
        savedSearchRoots = platform::files::searchRoots();
        platform::files::setSearchRoots({assets.assets(), source + "/assets/files", source + "/data/assets"});
        // The clock counts in microseconds, hence the factor of a million. From here on time is
        // under the test's control.
        platform::clock::setVirtual(kNowSeconds * 1000000);
        // The layout names its node types by reader, and these registrations tie the names to the
        // game's classes. Without them the casts in stepOf() and characterOf() would not find the
        // game's types.
        registerReader<glazons::WorldLevelStep>("WorldLevelStepNodeReader");
        registerReader<glazons::WorldGateStep>("WorldGateStepNodeReader");
        registerReader<glazons::WorldStadiumStep>("WorldStadiumStepNodeReader");
        registerReader<glazons::WorldCharacter>("WorldCharacterNodeReader");
        registerReader<glazons::WorldFriendIcon>("WorldFriendIconNodeReader");
        userinterface::AssetManager::factory = glazons::AssetManager::getFactory();
        userinterface::UserInterfaceServiceLocator::destroy();
        // The pointer is kept after it has been handed to the service locator, because the tests
        // go on asking it for the current character.
        characters = new glazons::CharacterManager();
        userinterface::UserInterfaceServiceLocator::init(new glazons::ModalFactory(),
                                                         new userinterface::StartupBoosterInformer(), characters,
                                                         nullptr);
        // The order matters: the characters' resources must exist before the first one can be
        // awarded, and the character has to be owned before it is made current.
        characters->initCustomResources();
        award(*characters->getCharacterAtIndex(0).getCharacterResource(), 1);
        characters->setCurrentCharacter(0);
        ASSERT_EQ(characters->getCurrentIndex(), 0);
        // Storing the current character as the previous one makes an ordinary visit count as
        // unchanged, so it does not trigger the fall of a new character.
        store->setString(glazons::WorldCharacter::kDataKeyPreviousCharacter,
                         characters->getCurrentCharacter().getInternalName());
        garden::Garden::init([](std::function<void(float)>) {}, [] {});
        // The fixture's economy already holds gold, so the game's kinds are not all set up: the world
        // keys are added by hand.
        storage->addType(glazons::Resources::s_worldKey);
        glazons::WorldCharacter::s_characterFallen = true;
        // The tournament manager lives for the process: every test starts it empty.
        tournament::TournamentManager* manager = tournament::TournamentManager::getInstance();
        manager->setStadiums(data::JsonValueFormatter().parseString(R"([{"id": 99, "internal_name": "none"}])"));
    }
    void TearDown() override
    {
        // The host goes first, so the scenes are gone before the dialogs, producers and factories
        // they use are taken down.
        hostSlot.reset();
        userinterface::ModalQueue::getInstance()->reset();
        glazons::ResourceProducers::destroy();
        userinterface::AssetConfig::getInstance()->setContentProtectedSalt("");
        WorldFixture::TearDown();
        garden::Garden::destroy();
        // The factory is a plain static pointer set by this fixture, so it is deleted here and
        // then cleared to leave no dangling pointer for the next test.
        delete userinterface::AssetManager::factory;
        userinterface::AssetManager::factory = nullptr;
        platform::clock::useSystem();
        platform::files::setSearchRoots(savedSearchRoots);
    }

    glazons::SinglePlayerMapScene* openMap()
    {
        glazons::SinglePlayerMapScene* map = glazons::SinglePlayerMapScene::create();
        EXPECT_NE(map, nullptr);
        // Tutorial bubbles are attached to the map itself, so searching the map's own tree with
        // showsText() finds them. This has to be set before the scene runs, as a first visit
        // schedules its bubble on entry.
        map->getWorldTutorialViewController().setNode(map);
        stage::Director::getInstance().runWithScene(map);
        host().step();
        return map;
    }

    template <class T>
    static T* stepOf(glazons::SinglePlayerMapScene* map, const std::string& name)
    {
        // Null covers three cases alike: no book loaded, no step of that name, or a step of
        // another type.
        return map->getBook() != nullptr ? dynamic_cast<T*>(map->getBook()->getCharacterStep(name)) : nullptr;
    }
    static glazons::WorldCharacter* characterOf(glazons::SinglePlayerMapScene* map)
    {
        return map->getBook() != nullptr ? dynamic_cast<glazons::WorldCharacter*>(map->getBook()->getCharacter())
                                         : nullptr;
    }
    static std::string standsOn(glazons::SinglePlayerMapScene* map)
    {
        glazons::WorldCharacter* character = characterOf(map);
        return character != nullptr ? character->getLastStepName() : std::string();
    }

    // Goes through a gift transaction instead of writing to a storage, so it takes the economy's
    // normal path. It adds to what is held: two calls of one key give two. A failed assertion ends
    // only this helper, not the calling test.
    void award(const economy::Resource& resource, uint64_t amount)
    {
        auto* economy = economy::Economy::getInstance();
        auto gift = economy->getTransactionDatabase()->makeTransaction(
            "test", {}, {economy::ResourceAmount(resource, amount)}, economy::TransactionType::Gift);
        ASSERT_TRUE(economy->getTransactionManager()->perform(gift));
    }

    // Makes a won stretch consistent in one call: levels unlocked, one star each, later worlds
    // playable. For LevelId(1, 0) that means stars on 0_0 to 0_5 and on 1_0, with world 1 set to
    // Playable; world 0 keeps the status it had.
    void winUpTo(const LevelId& last)
    {
        unlockUpTo(last);
        for (int world = 0; world <= last.getWorldNumber(); ++world)
        {
            for (int number = 0; number < 6; ++number)
                if (LevelId(world, number) <= last)
                    levels()->setStarsAchieved(LevelId(world, number), 1);
            if (world > 0)
                levels()->setWorldStatus(world, level::WorldStatus::Playable);
        }
    }

    // The producers read their timings from a protected file of their own folder.
    static void startProducers()
    {
        // The process id in the name keeps test processes running at the same time out of each
        // other's folder.
        const fs::path root = fs::path(testing::TempDir()) / ("gz_world_steps_" + std::to_string(::getpid()));
        fs::create_directories(root);
        std::string content = R"({"lives": "30:00", "worldKeys": ["1:00:00"], "unlimited_lives": {"unlimited_3": "3:00:00"}})";
        // Locking changes the text in place, so it has to happen before the text is written.
        utility::Sha1ContentProtector(kProducersSalt).lock(content);
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the producers read it.
        std::ofstream(root / "resourceProducers.json", std::ios::binary) << content;
        userinterface::AssetConfig::getInstance()->setContentProtectedSalt(kProducersSalt);
        stage::FileUtilities& files = stage::FileUtilities::getInstance();
        const std::vector<std::string> saved = files.getAssetRoots();
        // For the length of init() this folder is the sole asset root, so the file name cannot
        // resolve to the shipped timings. The folder is deleted right afterwards, which works
        // because the timings are read during init().
        files.setAssetRoots({root.string()});
        glazons::ResourceProducers::init();
        files.setAssetRoots(saved);
        fs::remove_all(root);
    }

    // The starter stadium (id 1) and its running tournament 5 with the given levels completed.
    static void startStarterTournament(int completedLevels)
    {
        tournament::TournamentManager* manager = tournament::TournamentManager::getInstance();
        manager->setStadiums(data::JsonValueFormatter().parseString(
            R"([{"id": 1, "name": "Starter", "internal_name": "starter_stadium", "required_achievement_level": 0}])"));
        std::string scores;
        // The separator goes before every entry but the first, so the list is valid JSON for any
        // count.
        for (int i = 0; i < completedLevels; ++i)
            scores += std::string(i == 0 ? "" : ", ") + R"({"score": "100", "stars": 1, "rank": 0})";
        const std::string answer = R"({"running_tournaments": [{"id": 5, "stadium_id": 1, "name": "Starter Cup", "total_entries": 40, "end_time": )" +
                                   std::to_string(kNowSeconds + 3600) +
                                   R"(, "user_tournament_state": {"tournament_id": 5, "rank": 3, "level_scores": [)" +
                                   scores + "]}}]}";
        manager->setActiveTournaments(data::JsonValueFormatter().parseString(answer));
    }

    // The scene a loading scene builds after a switch; null when no switch happened.
    userinterface::Scene* destinationOfSwitch(glazons::LoadingScene** seen = nullptr)
    {
        glazons::LoadingScene* loading = nullptr;
        stepUntil(
            [&] {
                loading = dynamic_cast<glazons::LoadingScene*>(stage::Director::getInstance().getRunningScene());
                return loading != nullptr;
            },
            2.0);
        if (seen != nullptr)
            *seen = loading;
        if (loading == nullptr)
            return nullptr;
        stepUntil([&] { return loading->getDestinationScene() != nullptr; }, 5.0);
        return loading->getDestinationScene();
    }

    glazons::CharacterManager* characters = nullptr;
    std::vector<std::string> savedSearchRoots;
};

// Follows the very first visit on the clock: character hidden, then falling, then the bubble. The
// first step is meanwhile the sole one enabled.
TEST_F(WorldStepsTest, theFirstVisitFallsInShowsTheFirstLevelBubbleAndLeavesOnlyTheFirstStepEnabled)
{
    // Undoes the fixture's setting, so this visit counts as the first and the fall is due.
    glazons::WorldCharacter::s_characterFallen = false;
    unlockUpTo(LevelId(0, 0));
    glazons::SinglePlayerMapScene* map = openMap();
    glazons::WorldCharacter* character = characterOf(map);
    ASSERT_NE(character, nullptr);
    ASSERT_NE(character->getSkeleton(), nullptr);
    EXPECT_EQ(character->getSkeleton()->getSkeletonFile(), "spine/characters/glazy.json");
    EXPECT_EQ(standsOn(map), "level_0_0");

    for (userinterface::WorldCharacterStep* step : map->getBook()->getLoadedCharacterSteps())
        EXPECT_EQ(step->isEnabled(), step->getName() == "level_0_0") << step->getName();

    // The character is still hidden at 0.85 s and falling at 0.95 s, so the fall starts between
    // the two. The fall plays on track 1, while track 0 carries the idle animation.
    host().advance(0.85);
    EXPECT_FALSE(character->getSkeleton()->isVisible()) << "hidden until the fall";
    host().advance(0.1);
    ASSERT_TRUE(character->getSkeleton()->isVisible());
    ASSERT_NE(character->getSkeleton()->getCurrent(1), nullptr);
    EXPECT_EQ(character->getSkeleton()->getCurrent(1)->getAnimationName(), "fall_from_top");
    EXPECT_TRUE(glazons::WorldCharacter::s_characterFallen);

    const std::string bubble = glazons::WorldTutorialViewController::kFirstLevelText;
    // With the fall starting between 0.85 s and 0.95 s, the bubble is due between 1.25 s and 1.35
    // s; the checks at 1.25 s and 1.45 s enclose it.
    host().advance(0.3);
    EXPECT_FALSE(showsText(map, bubble)) << "the bubble follows the fall by 0.4 s";
    host().advance(0.2);
    EXPECT_TRUE(showsText(map, bubble));
}

TEST_F(WorldStepsTest, aLaterVisitWithTheSameCharacterStandsWithoutFallingOrBubble)
{
    unlockUpTo(LevelId(0, 0));
    glazons::SinglePlayerMapScene* map = openMap();
    glazons::WorldCharacter* character = characterOf(map);
    ASSERT_NE(character, nullptr);
    EXPECT_TRUE(character->getSkeleton()->isVisible());
    EXPECT_EQ(character->getSkeleton()->getCurrent(0)->getAnimationName(), "idle_01");
    host().advance(2.0);
    // The fall would use track 1, so an empty track after two seconds shows that none was started.
    EXPECT_EQ(character->getSkeleton()->getCurrent(1), nullptr);
    EXPECT_FALSE(showsText(map, glazons::WorldTutorialViewController::kFirstLevelText));
    EXPECT_TRUE(stepOf<glazons::WorldLevelStep>(map, "level_0_0")->isEnabled());
}

TEST_F(WorldStepsTest, aChangedCharacterFallsInAgainAndIsRemembered)
{
    winUpTo(LevelId(0, 1));
    // Differs from the current character, so the fall is due even though the flag for the first
    // one is already set.
    store->setString(glazons::WorldCharacter::kDataKeyPreviousCharacter, "frosty");
    glazons::SinglePlayerMapScene* map = openMap();
    glazons::WorldCharacter* character = characterOf(map);
    ASSERT_NE(character, nullptr);
    // The new name is stored as soon as the map opens, before the fall is played, so leaving early
    // does not make the same character fall again.
    EXPECT_EQ(store->getString(glazons::WorldCharacter::kDataKeyPreviousCharacter, ""), "glazy");
    EXPECT_FALSE(character->getSkeleton()->isVisible());
    host().advance(1.0);
    ASSERT_NE(character->getSkeleton()->getCurrent(1), nullptr);
    EXPECT_EQ(character->getSkeleton()->getCurrent(1)->getAnimationName(), "fall_from_top");
    // The first level is won: no bubble, and every step stays enabled.
    host().advance(1.0);
    EXPECT_FALSE(showsText(map, glazons::WorldTutorialViewController::kFirstLevelText));
    EXPECT_TRUE(stepOf<glazons::WorldLevelStep>(map, "level_0_0")->isEnabled());
}

TEST_F(WorldStepsTest, tappingALevelWalksThereAndEntersItThroughTheLoadingSceneWithItsTip)
{
    give(collapse::Resources::s_lives, 3);
    winUpTo(LevelId(0, 1));
    // Unlocked but not won, so the character starts here, one step beyond the target, and the tap
    // really needs a walk.
    levels()->setLevelUnlocked(LevelId(0, 2), true);
    glazons::SinglePlayerMapScene* map = openMap();
    ASSERT_EQ(standsOn(map), "level_0_2");
    auto* target = stepOf<glazons::WorldLevelStep>(map, "level_0_1");
    ASSERT_NE(target, nullptr);
    ASSERT_NE(target->getButton(), nullptr);
    // Labels count from one, so the second level of world 0 reads "2". Its single star comes from
    // winUpTo().
    EXPECT_EQ(target->getLevelNumberLabel()->getString(), "2");
    EXPECT_TRUE(target->getChildByName("stars_1")->isVisible());
    EXPECT_FALSE(target->getChildByName("stars_2")->isVisible());

    // Remembered before the walk, because landing moves the number down by 40.
    const float home = target->getLevelNumberLabel()->getPosition().y;
    host().advance(0.6);
    const stage::Size& size = target->getButton()->getContentSize();
    // The centre is taken in the button's own coordinates and converted, so the tap goes through
    // the map's scrolling and real touch handling.
    host().tap(target->getButton()->convertToWorld({size.width * 0.5f, size.height * 0.5f}));
    ASSERT_TRUE(stepUntil([&] { return standsOn(map) == "level_0_1"; }, 5.0));
    EXPECT_FLOAT_EQ(target->getLevelNumberLabel()->getPosition().y, home - 40.0f) << "the number makes room on landing";

    glazons::LoadingScene* loading = nullptr;
    userinterface::Scene* destination = destinationOfSwitch(&loading);
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->getLevelId(), LevelId(0, 1));
    auto* level = dynamic_cast<glazons::LevelScene*>(destination);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->getLevelId(), LevelId(0, 1));
    EXPECT_NE(std::dynamic_pointer_cast<glazons::SinglePlayModeController>(level->getPlayMode()), nullptr);
    EXPECT_EQ(level->getPlayMode()->getLevelId(), LevelId(0, 1));
    // The map uses this value on the way back to decide where the character stands, as the next
    // test does by setting it by hand.
    EXPECT_EQ(userinterface::getLastLevelLoaded(), LevelId(0, 1));
}

// Back on the map from a won first level (left through its dialog's "back"), the character stands on
// it and the tournament hill has come up at the bottom: one tap where the step is drawn opens the
// level again, and the hill is not what takes it.
TEST_F(WorldStepsTest, oneTapOnTheFirstLevelAfterItsWinOpensItAgainWithTheTournamentHillUp)
{
    give(collapse::Resources::s_lives, 3);
    winUpTo(LevelId(0, 0));
    levels()->setLevelUnlocked(LevelId(0, 1), true);
    // Without this the newly unlocked level 0_1 could be chosen as the place to stand; the test
    // needs the character already on the step that is tapped.
    userinterface::updateLastLevelLoaded(LevelId(0, 0));
    glazons::SinglePlayerMapScene* map = openMap();
    ASSERT_EQ(standsOn(map), "level_0_0");
    host().advance(0.6);
    stage::Node* hill = findNamed(map->getBottomHud(), "tournamentHillNode");
    ASSERT_NE(hill, nullptr);
    // Whether the hill shows also depends on the tournament manager's last answer (its own tests
    // cover that rule); here it is up, as after a player's first win, so that its touch area is there.
    hill->setVisible(true);

    auto* step = stepOf<glazons::WorldLevelStep>(map, "level_0_0");
    ASSERT_NE(step, nullptr);
    ASSERT_NE(step->getButton(), nullptr);
    const stage::Size& size = step->getButton()->getContentSize();
    host().tap(step->getButton()->convertToWorld({size.width * 0.5f, size.height * 0.5f}));
    host().step();
    // Checked one step after the tap, so a lobby opened by the hill is reported as the cause
    // before the wait for the loading scene fails.
    EXPECT_FALSE(map->getTournamentLobby() != nullptr && map->getTournamentLobby()->isLobbyShown()) << "the hill took the tap";

    glazons::LoadingScene* loading = nullptr;
    auto* level = dynamic_cast<glazons::LevelScene*>(destinationOfSwitch(&loading));
    ASSERT_NE(loading, nullptr) << "one tap on the step did not leave the map";
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->getLevelId(), LevelId(0, 0));
}

TEST_F(WorldStepsTest, aLevelCanBePlayedWithALifeOrDuringUnlimitedLivesElseTheOutOfLivesDialogShows)
{
    // The producers have to run before the step is asked, since a period of unlimited lives is
    // started and stopped on them.
    startProducers();
    struct Case
    {
        const char* what;
        bool unlimited;
        uint64_t lives;
        bool affordable;
    };
    // The order matters: the last case leaves no life and no unlimited period, and the arrival
    // after the loop relies on exactly that state.
    const Case cases[] = {
        {"unlimited lives and none left", true, 0, true},
        {"a life left", false, 1, true},
        {"no life left", false, 0, false},
    };
    unlockUpTo(LevelId(0, 0));
    glazons::SinglePlayerMapScene* map = openMap();
    auto* step = stepOf<glazons::WorldLevelStep>(map, "level_0_0");
    ASSERT_NE(step, nullptr);
    for (const Case& c : cases)
    {
        // Sets the amount outright, so no case inherits lives from the one before.
        storage->set(economy::ResourceAmount(collapse::Resources::s_lives, c.lives));
        if (c.unlimited)
            glazons::ResourceProducers::getInstance()->startUnlimitedLives("unlimited_3");
        else
            glazons::ResourceProducers::getInstance()->stopUnlimitedLives();
        EXPECT_EQ(step->canAffordToPlay(LevelId(0, 0)), c.affordable) << c.what;
    }
    // With no life and no unlimited period, arriving on the step asks for lives instead of playing.
    step->characterReachedThisDestination();
    host().advance(1.0);
    const std::vector<userinterface::Modal*> shown = userinterface::ModalQueue::getInstance()->getShownModals(map);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(dynamic_cast<glazons::LevelOutOfLivesModal*>(shown[0]), nullptr);
    // The refusal must also keep the map: a dialog shown while the level loads behind it would
    // fail here.
    EXPECT_EQ(dynamic_cast<glazons::LoadingScene*>(stage::Director::getInstance().getRunningScene()), nullptr);
}

TEST_F(WorldStepsTest, aLevelMissingFromTheCatalogueHidesItsStep)
{
    userinterface::WorldBook* book = showBook(writeBook({{{{0, 0}, {9, 0}}, {"level_0_0", "level_9_0"}}}));
    ASSERT_NE(book, nullptr);
    host().step();
    book->centerAtButton(LevelId(0, 0), false, userinterface::kCharacterMovementPlace);
    auto* missing = dynamic_cast<glazons::WorldLevelStep*>(book->getCharacterStep("level_9_0"));
    auto* known = dynamic_cast<glazons::WorldLevelStep*>(book->getCharacterStep("level_0_0"));
    ASSERT_NE(missing, nullptr);
    ASSERT_NE(known, nullptr);
    // A level that is not in the catalogue has the absolute number -1 instead of a position.
    EXPECT_EQ(missing->getAbsoluteLevelNumber(), -1);
    EXPECT_FALSE(missing->isVisible());
    EXPECT_TRUE(known->isVisible());
}

TEST_F(WorldStepsTest, aGateMadePlayablePlaysItsOpeningOnceThenWalksToItsFirstLevel)
{
    give(collapse::Resources::s_lives, 3);
    winUpTo(LevelId(0, 2));
    levels()->setWorldStatus(1, level::WorldStatus::Unlocked);
    // The key arrives while the map shows (a key held on entering would walk the character to the gate
    // first, and the test catalogue's world 0 is longer than the book).
    glazons::SinglePlayerMapScene* map = openMap();
    award(glazons::Resources::s_worldKey, 1);
    auto* gate = stepOf<glazons::WorldGateStep>(map, "gate_1");
    ASSERT_NE(gate, nullptr);
    ASSERT_NE(gate->getSkeleton(), nullptr);
    EXPECT_TRUE(gate->getSkeleton()->isVisible());
    EXPECT_FALSE(gate->getPlayableImage()->isVisible());

    std::vector<std::string> played;
    skeleton::SkeletonAnimation* pot = gate->getSkeleton();
    pot->setStartListener([&](int track) {
        const std::string name = pot->getCurrent(track)->getAnimationName();
        // rfind() from position 0 is a prefix test. Idle animations are left out, so the list
        // holds just the steps of the opening.
        if (name.rfind("Idle", 0) != 0)
            played.push_back(name);
    });
    bool cheered = false;
    gate->onStepClicked(gate);
    // The status changes with the click itself, before any animation has run, so leaving the map
    // during the opening does not undo it.
    EXPECT_EQ(levels()->getWorldStatus(1), level::WorldStatus::Playable);
    ASSERT_TRUE(stepUntil(
        [&] {
            // The cheer is on screen for a part of the opening, so it is sampled at every step of
            // the wait; looking for it afterwards would miss it.
            cheered = cheered || showsText(gate, "OH YES!");
            return standsOn(map) == "level_1_0";
        },
        20.0));
    EXPECT_TRUE(cheered);
    // The exact list shows that the filling and the exit each start once and in this order.
    EXPECT_EQ(played, (std::vector<std::string>{"PotInFillUp", "FillUP_Exit"}));
    EXPECT_FALSE(gate->getSkeleton()->isVisible());
    EXPECT_TRUE(gate->getPlayableImage()->isVisible());
    EXPECT_FALSE(gate->isEnabled());
}

TEST_F(WorldStepsTest, aLockedGateTappedSaysNiceTryInThePlayersLanguageForTwoSeconds)
{
    // The texts come from the player's language, not as the code writes them.
    utility::Localize::destroy();
    utility::Localize::init({});
    // The English text is the key, as in a strings file, so these lines must match the wording
    // used by the gate letter for letter.
    for (std::string line : {std::string("\"NICE TRY\" = \"BIEN ESSAYE\";"),
                             std::string("\"You'll have to finish all the levels first.\" = \"Finis d'abord tous les niveaux.\";")})
        utility::Localize::getInstance()->addKeyValueLine(line);

    glazons::SinglePlayerMapScene* map = openMap();
    ASSERT_EQ(levels()->getWorldStatus(1), level::WorldStatus::Locked);
    auto* gate = stepOf<glazons::WorldGateStep>(map, "gate_1");
    ASSERT_NE(gate, nullptr);
    ASSERT_NE(gate->getExclaimNode(), nullptr);
    EXPECT_FALSE(showsText(gate, "BIEN ESSAYE"));
    gate->onStepClicked(gate);
    EXPECT_TRUE(gate->getExclaimNode()->isVisible());
    EXPECT_TRUE(showsText(gate, "BIEN ESSAYE"));
    EXPECT_TRUE(showsText(gate, "Finis d'abord tous les niveaux."));
    EXPECT_EQ(levels()->getWorldStatus(1), level::WorldStatus::Locked);
    EXPECT_TRUE(userinterface::ModalQueue::getInstance()->getShownModals(map).empty()) << "a locked gate only exclaims";
    EXPECT_TRUE(userinterface::ModalQueue::getInstance()->getPendingModals().empty());
    // Visible at 1.9 s and gone at 2.1 s, which places the end of the exclamation at two seconds.
    host().advance(1.9);
    EXPECT_TRUE(gate->getExclaimNode()->isVisible());
    host().advance(0.2);
    EXPECT_FALSE(gate->getExclaimNode()->isVisible());
    // The translations belong to the process, so they are dropped before another test looks for
    // English texts.
    utility::Localize::destroy();
}

TEST_F(WorldStepsTest, aGateFoundPlayableShowsItsImageAndStaysDisabled)
{
    // Reaching level 1_0 makes world 1 playable before the map opens, so the gate has to choose
    // its look from the stored status without playing its opening.
    winUpTo(LevelId(1, 0));
    glazons::SinglePlayerMapScene* map = openMap();
    auto* gate = stepOf<glazons::WorldGateStep>(map, "gate_1");
    ASSERT_NE(gate, nullptr);
    EXPECT_TRUE(gate->getPlayableImage()->isVisible());
    EXPECT_FALSE(gate->getSkeleton()->isVisible());
    EXPECT_FALSE(gate->isEnabled());
    auto* button = dynamic_cast<stage::Widget*>(gate->getChildByName("gate_button"));
    ASSERT_NE(button, nullptr);
    // The button inside the gate has its own flag, separate from that of the step, so both are
    // checked.
    EXPECT_FALSE(button->isEnabled());
    // A redraw of the map keeps it so.
    map->getBook()->onWorldStatusChanged();
    EXPECT_FALSE(gate->isEnabled());
    EXPECT_TRUE(gate->getPlayableImage()->isVisible());
}

// Joins the gate's opening with the end of the starter tournament: the character has to wait for
// the bubble before it walks on to world 2.
TEST_F(WorldStepsTest, openingWorldTwoAfterTheStarterStadiumShowsTheTournamentEndBubbleBeforeTheWalk)
{
    give(collapse::Resources::s_lives, 3);
    winUpTo(LevelId(1, 2));
    levels()->setWorldStatus(2, level::WorldStatus::Unlocked);
    award(glazons::Resources::s_worldKey, 1);
    // With five completed levels the starter stadium counts as finished, which the assertion below
    // confirms before the map is opened.
    startStarterTournament(5);
    ASSERT_TRUE(glazons::WorldGateStep::didCompleteStarterStadium());
    glazons::SinglePlayerMapScene* map = openMap();
    // Adds to the key given above, so two are held, as many as the number of the world. The second
    // comes after the map has opened, because holding it on entry would already start the walk to
    // the gate.
    award(glazons::Resources::s_worldKey, 1);
    ASSERT_EQ(standsOn(map), "level_1_2");
    auto* gate = stepOf<glazons::WorldGateStep>(map, "gate_2");
    ASSERT_NE(gate, nullptr);
    gate->onStepClicked(gate);
    const std::string bubble = glazons::WorldTutorialViewController::kTournamentEndText;
    ASSERT_TRUE(stepUntil([&] { return showsText(map, bubble); }, 10.0));
    // Still just within the bubble's time; the character must stand on the old step without any
    // action running, so a walk that had begun under the bubble is caught as well.
    host().advance(4.9);
    EXPECT_EQ(standsOn(map), "level_1_2");
    EXPECT_EQ(characterOf(map)->getNumberOfRunningActions(), 0u) << "no walk while the bubble shows";
    ASSERT_TRUE(stepUntil([&] { return standsOn(map) == "level_2_0"; }, 10.0));
}

TEST_F(WorldStepsTest, theStarterStadiumShowsItsBubbleOnlyAtTheFirstArrivalAndOpensTheTournamentMapAfterFiveSeconds)
{
    // No completed level, which is the state in which the first arrival shows the bubble and the
    // step keeps its details hidden.
    startStarterTournament(0);
    winUpTo(LevelId(0, 2));
    glazons::SinglePlayerMapScene* map = openMap();
    // The starter stadium carries the number -1, so its node name has two separators in a row: an
    // underscore and a minus sign.
    auto* stadium = stepOf<glazons::WorldStadiumStep>(map, "stadium_-1");
    ASSERT_NE(stadium, nullptr);
    EXPECT_EQ(stadium->getStadiumNumber(), -1);
    host().step();
    EXPECT_TRUE(stadium->isActive());
    EXPECT_TRUE(stadium->isVisible());
    EXPECT_FALSE(findNamed(stadium, "detailNode")->isVisible()) << "no details before its first level";

    stadium->characterReachedThisDestination();
    EXPECT_TRUE(stadium->isTournamentTutorialShown());
    EXPECT_TRUE(showsText(map, glazons::WorldTutorialViewController::kTournamentText));
    // At 4.9 s the map must still be running. The call after it waits at most 2 s for the loading
    // scene, so the switch has to come between 4.9 s and 6.9 s.
    host().advance(4.9);
    EXPECT_EQ(stage::Director::getInstance().getRunningScene(), map);
    auto* tournamentMap = dynamic_cast<glazons::TournamentMapScene*>(destinationOfSwitch());
    ASSERT_NE(tournamentMap, nullptr);
    ASSERT_NE(tournamentMap->getTournament(), nullptr);
    EXPECT_EQ(tournamentMap->getTournament()->getId(), 5);
}

// One map stays open while the user state of its tournament is replaced, so the test also shows
// that the step picks up new results without being entered again.
TEST_F(WorldStepsTest, theStarterStadiumShowsTheRankAsTheLobbyDoes)
{
    // The server counts ranks from 0; the step shows the rank plus one, as the lobby does.
    struct Case
    {
        const char* what;
        const char* userState;
        const char* shown;
    };
    // A rank of 0 reads "1". Without a rank the tournament's 40 entries take its place, so the
    // label reads 40 + 1 = 41, behind everyone.
    const Case cases[] = {
        {"first place", R"({"tournament_id": 5, "rank": 0, "level_scores": [{"score": "100"}]})", "1"},
        {"no rank yet", R"({"tournament_id": 5, "level_scores": [{"score": "100"}]})", "41"},
    };
    startStarterTournament(1);
    winUpTo(LevelId(0, 2));
    glazons::SinglePlayerMapScene* map = openMap();
    auto* stadium = stepOf<glazons::WorldStadiumStep>(map, "stadium_-1");
    ASSERT_NE(stadium, nullptr);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        tournament::TournamentManager::getInstance()->getStarterTournament()->setUserState(
            data::JsonValueFormatter().parseString(c.userState));
        // The labels are redrawn as the scene updates, so one step is needed before the new rank
        // can be read.
        host().step();
        EXPECT_EQ(dynamic_cast<stage::LabelProtocol*>(findNamed(stadium, "rankLabel"))->getString(), c.shown);
    }
}

TEST_F(WorldStepsTest, theStarterStadiumGoesStraightToItsMapOnceTheBubbleWasShownOrItsFirstLevelPlayed)
{
    // One completed level is enough to count as started, which brings up the details and skips the
    // bubble.
    startStarterTournament(1);
    winUpTo(LevelId(0, 2));
    glazons::SinglePlayerMapScene* map = openMap();
    auto* stadium = stepOf<glazons::WorldStadiumStep>(map, "stadium_-1");
    ASSERT_NE(stadium, nullptr);
    host().step();
    EXPECT_TRUE(findNamed(stadium, "detailNode")->isVisible());
    // The tournament ends 3600 s after the fixed start of the clock, which reads as 01 hours and
    // 00 minutes; the stored rank 3 is shown as 4.
    EXPECT_EQ(dynamic_cast<stage::LabelProtocol*>(findNamed(stadium, "hourLabel"))->getString(), "01");
    EXPECT_EQ(dynamic_cast<stage::LabelProtocol*>(findNamed(stadium, "minuteLabel"))->getString(), "00");
    EXPECT_EQ(dynamic_cast<stage::LabelProtocol*>(findNamed(stadium, "rankLabel"))->getString(), "4");

    stadium->characterReachedThisDestination();
    EXPECT_FALSE(stadium->isTournamentTutorialShown());
    EXPECT_FALSE(showsText(map, glazons::WorldTutorialViewController::kTournamentText));
    // Well before the bubble's five seconds.
    EXPECT_NE(dynamic_cast<glazons::TournamentMapScene*>(destinationOfSwitch()), nullptr);
}

// Checks how a node name turns into a number and an internal name. A name with the wrong prefix or
// without a number is reported, and the step then keeps -1, the starter stadium.
TEST_F(WorldStepsTest, aStadiumReadsItsNumberFromItsNodeName)
{
    struct Case
    {
        const char* name;
        int number;
        const char* internalName;
        bool valid;
    };
    const Case cases[] = {
        {"stadium_-1", -1, "starter_stadium", true},
        {"stadium_3", 3, "stadium_3", true},
        {"arena_3", -1, "starter_stadium", false},
        {"stadium_x", -1, "starter_stadium", false},
    };
    // For the length of the test a failed assertion throws instead of stopping the program, so the
    // bad names can be checked in the same loop as the good ones.
    AssertThrowingScope throwing;
    for (const Case& c : cases)
    {
        stage::Handle<glazons::WorldStadiumStep> step(stage::create<glazons::WorldStadiumStep>());
        step->setName(c.name);
        std::string failure;
        try
        {
            // The step is entered by hand, outside a map, so the name is read without a book or a
            // scene around it.
            step->onEnter();
        }
        catch (const utility::AssertException& e)
        {
            failure = e.what();
        }
        // The message about the node name alone decides between valid and invalid. Another
        // assertion raised by entering the step without a map would not count, but its text is
        // printed if the check fails.
        EXPECT_EQ(failure.find("invalid node name") != std::string::npos, !c.valid) << c.name << ": " << failure;
        EXPECT_EQ(step->getStadiumNumber(), c.number) << c.name;
        EXPECT_EQ(glazons::WorldStadiumStep::stadiumInternalName(step->getStadiumNumber()), c.internalName) << c.name;
        // Balances onEnter() also when it threw, before the handle lets the step go.
        step->onExit();
    }
}

} // namespace
} // namespace korvane::test
