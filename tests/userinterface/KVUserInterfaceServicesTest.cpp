// The service locator (ownership, the string table of the device language, a second init), the
// state that outlives screens (purchases, tournament levels, the current context) and the base
// start-up booster informer.
#include "platform/stage/Application.h"
#include "tests/support/KVAssertGuard.h"
#include "tests/userinterface/KVServicesFixture.h"
#include "userinterface/Character/KVCharactersManager.h"
#include "userinterface/KVUserInterfaceState.h"
#include "userinterface/Utility/KVResolutionManager.h"
#include "utility/KVAssertException.h"
#include "utility/KVEventDispatcher.h"
#include "utility/KVLocalize.h"
#include "native/Store/KVStoreManager.h"

namespace korvane::test {
namespace {

using userinterface::UserInterfaceServiceLocator;

// Counts the deletions of the objects the locator owns.
struct Deletions
{
    int factories = 0, informers = 0, managers = 0;
};
// Deleted through a pointer to the base class, it still counts, because the destructor overrides a
// virtual one. The informer and manager below work the same way.
class CountedFactory : public userinterface::ModalFactory
{
public:
    explicit CountedFactory(Deletions& d) : d_(d) {}
    ~CountedFactory() override { ++d_.factories; }

private:
    Deletions& d_;
};
class CountedInformer : public userinterface::StartupBoosterInformer
{
public:
    explicit CountedInformer(Deletions& d) : d_(d) {}
    ~CountedInformer() override { ++d_.informers; }

private:
    Deletions& d_;
};
class CountedManager : public userinterface::CharactersManager
{
public:
    explicit CountedManager(Deletions& d) : d_(d) {}
    ~CountedManager() override { ++d_.managers; }

private:
    Deletions& d_;
};

class TestApplication : public stage::Application
{
public:
    // Reports success without doing anything; the test constructs the application but does not
    // launch it.
    bool onLaunch() override { return true; }
};

class ServiceLocatorTest : public FreshUserInterface
{
protected:
    void TearDown() override
    {
        // Some tests destroy the locator themselves, and a second destroy would fail its check.
        if (UserInterfaceServiceLocator::isInitialized())
            UserInterfaceServiceLocator::destroy();
        // The string table and the language code are program-wide. Left as they are, the German
        // table and language of one test would reach the next.
        utility::Localize::destroy();
        stage::Application::setCurrentLanguageCode("en");
        FreshUserInterface::TearDown();
    }
};

TEST_F(ServiceLocatorTest, initLoadsTheStringsOfTheDeviceLanguageAndASecondInitKeepsTheFirstObjects)
{
    TestApplication application;
    // Set before init, because init is where the table for the current language is loaded.
    stage::Application::setCurrentLanguageCode("de");
    assets.writeAsset("localized/de/KVGameLocalizable.strings", "\"Play\" = \"Spielen\";\n");
    // Both languages translate the same key differently, so the result tells which file was read:
    // "Spielen" can come from the German one only, while a fall back to English would give "Play
    // now".
    assets.writeAsset("localized/en/KVGameLocalizable.strings", "\"Play\" = \"Play now\";\n");
    Deletions deletions;
    auto* factory = new CountedFactory(deletions);
    userinterface::ResolutionManager resolution;
    UserInterfaceServiceLocator::init(factory, nullptr, nullptr, &resolution);
    EXPECT_EQ(utility::localize("Play", ""), "Spielen");

    // A second set of objects with different addresses, so the checks below can tell whether init
    // replaced the first set.
    auto* other = new CountedFactory(deletions);
    userinterface::ResolutionManager otherResolution;
    UserInterfaceServiceLocator::init(other, nullptr, nullptr, &otherResolution);
    EXPECT_EQ(UserInterfaceServiceLocator::getInstance()->getModalFactory(), factory);
    EXPECT_EQ(UserInterfaceServiceLocator::getInstance()->getResolutionManager(), &resolution);
    EXPECT_EQ(deletions.factories, 0) << "the refused objects stay the caller's";
    // The locator refused this factory and will not delete it, so the test must. It does so after
    // the count was checked, as this deletion raises the count as well.
    delete other;
}

TEST_F(ServiceLocatorTest, destroyDeletesWhatTheLocatorOwnsButNotTheResolutionManager)
{
    Deletions deletions;
    userinterface::ResolutionManager resolution;
    // The first three objects pass into the locator's ownership, while the fourth is a local
    // passed by address, which the locator must not delete.
    UserInterfaceServiceLocator::init(new CountedFactory(deletions), new CountedInformer(deletions),
                                      new CountedManager(deletions), &resolution);
    UserInterfaceServiceLocator::destroy();
    // Exactly 1 rules out both a leak, which would leave 0, and a double deletion.
    EXPECT_EQ(deletions.factories, 1);
    EXPECT_EQ(deletions.informers, 1);
    EXPECT_EQ(deletions.managers, 1);
    EXPECT_FALSE(UserInterfaceServiceLocator::isInitialized());
    resolution.setDesignResolutionSize(640, 1136, 3);  // still usable
}

TEST_F(ServiceLocatorTest, anUninitialisedLocatorFailsItsChecksAndAnswersNull)
{
    {
        // While this scope lives a failed check throws, which lets the test observe it. The braces
        // end it before the quiet scope starts.
        AssertThrowingScope throwing(true);
        EXPECT_THROW(UserInterfaceServiceLocator::getInstance(), utility::AssertException);
        EXPECT_THROW(UserInterfaceServiceLocator::destroy(), utility::AssertException);
    }
    // With throwing off, the same failed checks let execution go on, so the functions must answer
    // sensibly by themselves: null from getInstance, and no effect from destroy.
    AssertThrowingScope quiet(false);
    EXPECT_EQ(UserInterfaceServiceLocator::getInstance(), nullptr);
    UserInterfaceServiceLocator::destroy();
}

class UserInterfaceStateTest : public ServicesFixture
{
protected:
    static userinterface::UserInterfaceState& state() { return *userinterface::UserInterfaceState::getInstance(); }
    static void purchase(const data::Value& payload)
    {
        // Goes through the dispatcher instead of calling the state, so the test also covers the
        // state's subscription to the event.
        utility::EventDispatcher::getInstance()->notify(native::StoreManager::kEventKeyPurchaseCompleted, payload);
    }
};

TEST_F(UserInterfaceStateTest, aCompletedPurchaseIsRememberedUntilCleared)
{
    // Reading the state first also makes sure the singleton exists before the first purchase is
    // announced.
    EXPECT_EQ(state().getLastIap(), "");
    data::Value payload(data::Value::kMap);
    payload["productId"] = "gold_pack_1";
    purchase(payload);
    EXPECT_EQ(state().getLastIap(), "gold_pack_1");
    // A value that is not a map is ignored, unlike the map without a product id further down.
    purchase(data::Value());
    EXPECT_EQ(state().getLastIap(), "gold_pack_1") << "an event without a payload changes nothing";
    data::Value withoutId(data::Value::kMap);
    withoutId["receiptId"] = "r";
    purchase(withoutId);
    // A map that lacks "productId" does count as a purchase, and its empty id replaces
    // "gold_pack_1".
    EXPECT_EQ(state().getLastIap(), "");
    purchase(payload);
    state().clearLastIap();
    EXPECT_EQ(state().getLastIap(), "");
}

TEST_F(UserInterfaceStateTest, theTournamentFieldsAreSetApartFromTheLevelAndClearedWithIt)
{
    EXPECT_FALSE(state().isCurrentLevelTournament());
    state().setCurrentLevel(level::LevelId(100001, 4));
    // The arguments are the tournament's id and the level number within it. The level set above
    // must come through unchanged.
    state().setCurrentLevelTournament(77, 4);
    EXPECT_TRUE(state().isCurrentLevelTournament());
    EXPECT_EQ(state().getCurrentLevelTournamentId(), 77);
    EXPECT_EQ(state().getCurrentLevelTournamentLevelNumber(), 4);
    EXPECT_EQ(state().getCurrentLevel(), level::LevelId(100001, 4));
    // One call clears both the level and the tournament fields; otherwise the next ordinary level
    // would still pass for a tournament level.
    state().clearCurrentLevel();
    EXPECT_TRUE(state().getCurrentLevel().isNull());
    EXPECT_FALSE(state().isCurrentLevelTournament());
    // -1 means that no tournament level is set.
    EXPECT_EQ(state().getCurrentLevelTournamentLevelNumber(), -1);
}

TEST_F(UserInterfaceStateTest, theContextNamesTheSceneAndTheDialogShownOverIt)
{
    // No scene is running yet, and the answer is a fixed word instead of an empty string.
    EXPECT_EQ(state().getCurrentContext(), "unknown");
    runScene("WorldMap");
    EXPECT_EQ(state().getCurrentContext(), "WorldMap");
    queue().pushModal(factory().createSettingsModal());
    // Gives the dialog time to come up before the context is read; its name is then joined to the
    // scene's with a slash.
    host().advance(0.5);
    EXPECT_EQ(state().getCurrentContext(), "WorldMap/SettingsModal");
}

TEST_F(ServicesFixture, theBaseInformerAnswersForTheThreeEngineBoostersAndTheSecondSlot)
{
    userinterface::StartupBoosterInformer informer;
    const std::vector<const economy::Resource*> boosters = informer.getStartupBoosters();
    ASSERT_EQ(boosters.size(), 3u);
    // The order matters as well as the content: the amounts read below follow the same order.
    EXPECT_EQ(*boosters[0], collapse::Resources::s_linearStartupBooster);
    EXPECT_EQ(*boosters[1], collapse::Resources::s_secretAgentStartupBooster);
    EXPECT_EQ(*boosters[2], collapse::Resources::s_colorBombStartupBooster);

    // Slots 0 and 2 are always open; slot 1 opens with one unit of the second-slot resource.
    for (int slot : {0, 1, 2})
        EXPECT_EQ(informer.isStartupBoosterSlotAvailable(slot), slot != 1) << slot;
    give(collapse::Resources::s_startupBoosterSecondSlot, 1);
    EXPECT_TRUE(informer.isStartupBoosterSlotAvailable(1));

    give(collapse::Resources::s_linearStartupBooster, 2);
    give(collapse::Resources::s_colorBombStartupBooster, 5);
    // A booster that is not held keeps its place with an amount of 0, so an index means the same
    // booster in both lists.
    const economy::Price amounts = informer.getStatupBoostersAmount();
    ASSERT_EQ(amounts.size(), 3u);
    EXPECT_EQ(amounts[0].getAmount(), 2u);
    EXPECT_EQ(amounts[1].getAmount(), 0u);
    EXPECT_EQ(amounts[2].getAmount(), 5u);
    // The sum over the three boosters: 2 + 0 + 5 = 7. The unit of the second-slot resource is not
    // counted.
    EXPECT_EQ(informer.getStartupBoostersAvailable(), 7);
    EXPECT_EQ(informer.getPowerupTitle(collapse::Resources::s_linearStartupBooster), "undefined");
    // The base informer knows no texts or sprites and gives the same placeholder for a null
    // resource as for a real one.
    EXPECT_EQ(informer.getPowerupSpriteName(nullptr), "undefined");
    EXPECT_EQ(informer.getPowerupDescription(boosters[0]), "undefined");
}

} // namespace
} // namespace korvane::test
