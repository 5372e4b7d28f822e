// The main of every test program: a fixed seed for every random source before each test, so a
// failure replays, and the program-wide state reset after each test and suite, so a program passes
// when run whole as it does one case per process. Each program writes its settings in a folder of
// its own, so the test programs that run side by side never read each other's.
#include "tests/support/KVTestReset.h"
#include "tests/support/KVServiceResets.h"

#include "collapse/KVCollapseServiceLocator.h"
#include "data/KVDataManager.h"
#include "data/KVDataManagerFactory.h"
#include "game/GZProtoDataManager.h"
#include "game/GZStartupSequence.h"
#include "native/KVHostDevice.h"
#include "platform/files/FileLookup.h"
#include "platform/system/Random.h"
#include "userinterface/Audio/KVAudioManager.h"
#include "userinterface/Audio/KVAudioManagerFactory.h"
#include "userinterface/KVUserInterfaceServiceLocator.h"
#include "userinterface/KVUserInterfaceState.h"
#include "userinterface/Modals/Base/KVModalQueue.h"
#include "userinterface/Scenes/Base/KVScene.h"
#include "userinterface/Utility/KVAppRatings.h"
#include "userinterface/Utility/KVAssetAsyncLoader.h"
#include "platform/stage/FileUtilities.h"
#include "platform/stage/SettingsStore.h"
#include "tournament/KVTournamentManager.h"
#include "utility/KVAssertHandler.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace korvane::test {

namespace {

constexpr uint64_t kTestSeed = 20261227;

struct NamedReset
{
    std::string name;
    ResetFunction reset;
    ResetScope scope;
};

std::vector<NamedReset>& resets()
{
    static std::vector<NamedReset>* list = new std::vector<NamedReset>();
    return *list;
}

// Taken before the first test, once every static initialiser has run.
struct StartState
{
    data::DataManagerFactory::CreateFunc createStore;
    std::vector<std::string> searchRoots;
    // This process's writable folder (with its closing slash) and the temporary folder around it.
    std::string writable;
    std::string ownFolder;
};

StartState& startState()
{
    static StartState* state = new StartState();
    return *state;
}

// A folder of this process's own under the temporary folder; empty when none can be made.
std::string makeOwnFolder()
{
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/kv_tests_XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr)
    {
        std::perror("mkdtemp");
        return std::string();
    }
    return pattern;
}

void addCoreResets()
{
    // A test may point the writable folder elsewhere, or reset it to the shared default.
    addReset("writable folder", [] {
        if (!startState().writable.empty())
            stage::FileUtilities::getInstance().setWritablePath(startState().writable);
    });
    addReset("assertion switch", [] { utility::AssertHandler::getInstance()->setAssertThrowsException(false); });
    addReset("board engine services", [] {
        if (collapse::CollapseServiceLocator::peekInstance() != nullptr)
            collapse::CollapseServiceLocator::destroy();
    });
    addReset("asset search roots", [] { platform::files::setSearchRoots(startState().searchRoots); });
    addReset(
        "data store and its factory",
        [] {
            dropDataStore();
            data::DataManagerFactory::s_createFunc = startState().createStore;
        },
        ResetScope::kAfterEachSuite);
    addReset("game definitions", [] { glazons::ProtoDataManager::resetInstance(); }, ResetScope::kAfterEachSuite);
    addReset("tournament manager", [] { tournament::TournamentManager::resetInstance(); }, ResetScope::kAfterEachSuite);
    // What the app's start-up makes for the life of the process.
    addReset("start-up journal", [] { glazons::StartupSequence::setJournal(glazons::StartupSequence::Journal()); });
    addReset("host app identity", [] { native::setHostAppIdentity(std::string(), std::string(), std::string()); });
    addReset("game services made at start-up", [] { destroyStartupServices(); }, ResetScope::kAfterEachSuite);
    // The screens' services; the queue after the test's stage is gone, so leaving scenes have
    // disposed of their dialogs.
    addReset("screen framework", [] {
        userinterface::ModalQueue::getInstance()->reset();
        userinterface::Scene::s_assetsPreloader = userinterface::AssetsPreloader();
        userinterface::AssetAsyncLoader::getInstance()->reset();
        userinterface::AudioManagerFactory::reset();
        userinterface::AudioManager::resetInstance();
        stage::SettingsStore::getInstance().reload();
        if (userinterface::UserInterfaceServiceLocator::isInitialized())
            userinterface::UserInterfaceServiceLocator::destroy();
        userinterface::AppRatings::resetEnvironment();
        userinterface::UserInterfaceState::getInstance()->clearCurrentLevel();
        userinterface::UserInterfaceState::getInstance()->clearLastIap();
    });
}

class ResetBetweenTests : public testing::EmptyTestEventListener
{
public:
    void OnTestStart(const testing::TestInfo&) override { platform::random::seedAll(kTestSeed); }
    void OnTestEnd(const testing::TestInfo&) override { runResets(ResetScope::kAfterEachTest); }
    void OnTestSuiteEnd(const testing::TestSuite&) override { runResets(ResetScope::kAfterEachSuite); }
};

} // namespace

bool addReset(const char* name, ResetFunction reset, ResetScope scope)
{
    resets().push_back({name != nullptr ? name : "", std::move(reset), scope});
    return true;
}

void runResets(ResetScope scope)
{
    for (const NamedReset& entry : resets())
        if (entry.scope == scope)
            entry.reset();
}

} // namespace korvane::test

int main(int argc, char** argv)
{
    using namespace korvane::test;
    testing::InitGoogleTest(&argc, argv);
    startState().createStore = korvane::data::DataManagerFactory::s_createFunc;
    startState().searchRoots = platform::files::searchRoots();
    startState().ownFolder = makeOwnFolder();
    if (!startState().ownFolder.empty())
    {
        startState().writable = startState().ownFolder + "/writable/";
        stage::FileUtilities::getInstance().setWritablePath(startState().writable);
    }
    addCoreResets();
    platform::random::seedAll(kTestSeed);
    testing::UnitTest::GetInstance()->listeners().Append(new ResetBetweenTests());
    const int result = RUN_ALL_TESTS();
    if (!startState().ownFolder.empty())
    {
        std::error_code ignored;
        std::filesystem::remove_all(startState().ownFolder, ignored);
    }
    return result;
}
