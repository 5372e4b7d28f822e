// The application delegate on the headless host: its GL view, its settings and salts, the native
// entry point, and the life cycle before and after the start-up has run.
#include "platform/stage/AudioPlayer.h"
#include "platform/system/AndroidLog.h"
#include "tests/game/support/GZSpyDataManager.h"
#include "tests/game/support/GZStartupFixture.h"
#include "tests/userinterface/KVRecordingModals.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace korvane::test {
namespace {

// Runs the real application delegate on a headless host and observes it from outside: through the
// log, the audio journal, the data manager's trace, the save file and a local game server. A
// launch only brings up the splash; the start-up then proceeds while the host runs, until
// `runUntilLaunched` succeeds, and many tests compare behaviour before and after that point.
// Journals and counters keep growing, so a test notes their size first and looks only at what was
// added. Anything the delegate reads at its start, such as settings or the spy data manager, is
// put in place before the launch.
class AppDelegateTest : public StartupFixture
{
protected:
    static std::vector<std::string> audioCalls()
    {
        std::vector<std::string> calls;
        // Returns the whole history, not just the latest calls, so callers remember its size and
        // index from there. `rfind` with position 0 matches at the start of a line only.
        for (const std::string& line : stage::AudioPlayer::getInstance().getJournal())
            if (line.rfind("pause", 0) == 0 || line.rfind("resume", 0) == 0)
                calls.push_back(line);
        return calls;
    }

    // The trace's lines from the given position on that the life cycle writes.
    static std::vector<std::string> lifeCycleTrace(size_t from)
    {
        std::vector<std::string> lines;
        const std::vector<std::string>& trace = SpyDataManager::trace();
        // Other entries are dropped, so the last line returned is the last of these steps and not
        // necessarily the last thing the data manager did.
        for (size_t i = from; i < trace.size(); ++i)
            if (trace[i] == "set resourceProducers" || trace[i] == "set economy/resources" ||
                trace[i].rfind("flush", 0) == 0 || trace[i] == "session count")
                lines.push_back(trace[i]);
        return lines;
    }
};

TEST_F(AppDelegateTest, asksForAFullColourSurfaceAndMakesItsViewOnlyWhenNoneExists)
{
    // Made by hand instead of through `launch()`, so the surface attributes can be asked for
    // before the host starts the delegate.
    delegate = std::make_unique<glazons::AppDelegate>(settingsPath);
    const stage::GlContextAttributes attributes = delegate->glContextAttributes();
    EXPECT_EQ(std::vector<int>({attributes.red, attributes.green, attributes.blue, attributes.alpha, attributes.depth,
                                attributes.stencil}),
              std::vector<int>({8, 8, 8, 8, 24, 8}));

    ASSERT_TRUE(host().launch(*delegate));
    stage::View* view = stage::Director::getInstance().getView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getTitle(), "My Game");
    EXPECT_DOUBLE_EQ(stage::Director::getInstance().getAnimationInterval(), 1.0 / 60.0);
    EXPECT_EQ(runningSceneClass(), "glazons::SplashScene");
    // The launch has returned with the splash running, but the start-up is not done yet.
    EXPECT_FALSE(delegate->isLaunched());

    // A second start on a stage that already has a view keeps that view.
    stopApp();
    // The old host must be gone before the next one is built; assigning alone would construct the
    // new one while the old still exists.
    hostPointer.reset();
    hostPointer = std::make_unique<stage::HeadlessHost>();
    stage::View* existing = stage::Director::getInstance().getView();
    // Without a view at this point the comparison after the launch would prove nothing.
    ASSERT_NE(existing, nullptr);
    platform::files::setSearchRoots({sealed, std::string(KV_TEST_SOURCE_DIR) + "/assets/files",
                                     std::string(KV_TEST_SOURCE_DIR) + "/data/assets"});
    stage::FileUtilities::getInstance().setWritablePath(writable);
    launch();
    EXPECT_EQ(stage::Director::getInstance().getView(), existing);
    ASSERT_TRUE(runUntilLaunched());
}

TEST_F(AppDelegateTest, theSaltsComeFromTheSettingsAndTheStoreSaltIsBoundToTheDevice)
{
    launch();
    const glazons::AppSettings values = settings();
    EXPECT_EQ(delegate->getGameServerSessionManagerSalt(), values.get(glazons::AppSettings::kSessionSalt));
    EXPECT_EQ(delegate->getLevelManagerSalt(), values.get(glazons::AppSettings::kLevelFileSalt));
    EXPECT_EQ(delegate->getContentProtectionSalt(), values.get(glazons::AppSettings::kContentSalt));
    // The store salt is the setting followed by the device id, so the same setting gives another
    // salt on another device. The other three are the settings unchanged.
    EXPECT_EQ(delegate->getDataManagerSalt(), values.get(glazons::AppSettings::kDataStoreSalt) + kDeviceId);
    EXPECT_EQ(delegate->getGameServerSessionManagerSalt().size(), 40u);
    EXPECT_EQ(delegate->getLevelManagerSalt().size(), 40u);
    EXPECT_EQ(delegate->getContentProtectionSalt().size(), 20u);
    ASSERT_TRUE(runUntilLaunched());
}

// A salt that is missing or of the wrong length: its getter is empty, the log names the setting and
// never a value, and the start still reaches a usable screen.
TEST_F(AppDelegateTest, aMissingOrMalformedSaltLeavesItsServiceUnconfiguredAndTheStartGoesOn)
{
    const struct
    {
        const char* setting;
        const char* value; // empty: removed
        std::function<std::string(const glazons::AppDelegate&)> getter;
    } cases[] = {
        {glazons::AppSettings::kSessionSalt, "", &glazons::AppDelegate::getGameServerSessionManagerSalt},
        {glazons::AppSettings::kLevelFileSalt, "too-short", &glazons::AppDelegate::getLevelManagerSalt},
        {glazons::AppSettings::kContentSalt, "", &glazons::AppDelegate::getContentProtectionSalt},
        {glazons::AppSettings::kDataStoreSalt, "", &glazons::AppDelegate::getDataManagerSalt},
    };
    // Read before any setting is changed, because the log is later searched for these original
    // values.
    const glazons::AppSettings development = settings();
    bool first = true;
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.setting);
        writeSettings({{entry.setting, entry.value}});
        log.clear();
        // The first case has no running app to restart.
        if (first)
            launch();
        else
            restartApp();
        first = false;
        // For the data store this also means that the device id is not returned on its own when
        // the setting is missing.
        EXPECT_EQ(entry.getter(*delegate), "");
        ASSERT_TRUE(runUntilLaunched());
        EXPECT_TRUE(log.contains(entry.setting));
        for (const LogLine& line : log.lines())
        {
            EXPECT_EQ(line.text.find(development.get(entry.setting)), std::string::npos) << line.text;
            // An empty text is found in every line, so the search for the replacement value is
            // skipped where the setting was removed.
            EXPECT_TRUE(std::string(entry.value).empty() || line.text.find(entry.value) == std::string::npos)
                << line.text;
        }
        EXPECT_NE(runningSceneClass(), "glazons::SplashScene");
    }
}

TEST_F(AppDelegateTest, beforeTheStartUpHasRunBackgroundAndForegroundOnlyStopAndStartTheAnimation)
{
    SpyDataManager::install();
    launch();
    // Both sizes are taken after the launch, so its own writes and sounds do not count. Equal
    // sizes afterwards mean that nothing was saved, flushed, paused or resumed.
    const size_t traced = SpyDataManager::trace().size();
    const size_t audio = audioCalls().size();
    host().enterBackground();
    EXPECT_FALSE(stage::Director::getInstance().isAnimating());
    host().enterForeground();
    EXPECT_TRUE(stage::Director::getInstance().isAnimating());
    EXPECT_EQ(SpyDataManager::trace().size(), traced);
    EXPECT_EQ(audioCalls().size(), audio);
    // Uses the peek so that the check does not itself create the producers.
    EXPECT_FALSE(glazons::ResourceProducers::peekInstance());
    // The interruption must not keep the start-up from finishing.
    ASSERT_TRUE(runUntilLaunched());
}

TEST_F(AppDelegateTest, entering_the_background_pauses_audio_and_saves_producers_amounts_then_waits_for_the_file)
{
    SpyDataManager::install();
    launch();
    ASSERT_TRUE(runUntilLaunched());
    const size_t from = SpyDataManager::trace().size();
    const size_t audio = audioCalls().size();
    const std::string saveFile = data::DataManager::getInstance()->getLocalDataFilePath();
    // Removes the file of earlier saves, so that its existence at the end can only come from this
    // change to the background.
    std::filesystem::remove(saveFile);
    host().enterBackground();
    EXPECT_FALSE(stage::Director::getInstance().isAnimating());
    const std::vector<std::string> calls = audioCalls();
    ASSERT_GT(calls.size(), audio);
    // Index `audio` is the first call added since the count was taken.
    EXPECT_EQ(calls[audio].rfind("pause", 0), 0u);
    const std::vector<std::string> lines = lifeCycleTrace(from);
    auto at = [&](const std::string& prefix) {
        // Gives the position of the first line with the prefix, or `lines.size()` when there is
        // none. The assertions below rule out that second result: with three lines and no "set
        // economy/resources" it would be 3, and the order check 0 < 3 would pass wrongly.
        return std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }) -
               lines.begin();
    };
    ASSERT_LT(at("set resourceProducers"), static_cast<long>(lines.size())) << ::testing::PrintToString(lines);
    ASSERT_LT(at("set economy/resources"), static_cast<long>(lines.size())) << ::testing::PrintToString(lines);
    EXPECT_LT(at("set resourceProducers"), at("set economy/resources"));
    // The waiting flush must come last, since a value set after it would miss the write.
    EXPECT_EQ(lines.back(), "flush wait");
    // Written before the call returned.
    EXPECT_TRUE(std::filesystem::exists(saveFile));
}

TEST_F(AppDelegateTest, aSaveThatFailsOnEnteringTheBackgroundIsLoggedWithItsFile)
{
    launch();
    ASSERT_TRUE(runUntilLaunched());
    data::DataManager* store = data::DataManager::getInstance();
    // A folder that does not exist: the write cannot even begin.
    const std::string unwritable = writable + "missing/local_data.json";
    store->setLocalDataFilePath(unwritable);
    log.clear();
    host().enterBackground();
    std::vector<std::string> failures;
    // Counts only errors that name the situation, so other messages of the same moment do not
    // disturb the expected single failure.
    for (const LogLine& line : log.lines())
        if (line.priority == platform::log::kError && line.text.find("entering the background") != std::string::npos)
            failures.push_back(line.text);
    ASSERT_EQ(failures.size(), 1u) << ::testing::PrintToString(failures);
    EXPECT_NE(failures[0].find(unwritable), std::string::npos) << failures[0];

    // A save that succeeds says nothing.
    store->setLocalDataFilePath(writable + "local_data.json");
    // Returns to the foreground so that the next call is a real change again. The log is cleared
    // after it, leaving only the second save to be judged.
    host().enterForeground();
    log.clear();
    host().enterBackground();
    EXPECT_FALSE(log.contains("entering the background"));
}

TEST_F(AppDelegateTest, theForegroundResumesReconnectsCountsASessionAndRefreshesEachTime)
{
    LocalGameServer server;
    if (!server.running())
        GTEST_SKIP() << "python3 is not available";
    SpyDataManager::install();
    // Written before the launch, so the app starts with the local server's address.
    writeSettings({{glazons::AppSettings::kGameServerUrl, server.baseUrl()}});
    launch();
    ASSERT_TRUE(runUntilLaunched(30.0));
    // Waits for the start-up's own sign-in; arriving later, it could be mistaken for the one the
    // foreground causes.
    ASSERT_TRUE(host().runUntil([&]() { return server.requestCount("POST", "/users.json") >= 1; }, 20.0));
    // The second round shows that the work is repeated on every return and not done just once. All
    // counts are taken anew for each round.
    for (int round = 1; round <= 2; ++round)
    {
        SCOPED_TRACE(round);
        const int signIns = server.requestCount("POST", "/users.json");
        const int configurations = server.requestCount("GET", "/games/");
        const int sessions = data::DataManager::getInstance()->getSessionCount();
        const size_t audio = audioCalls().size();
        host().enterBackground();
        host().enterForeground();
        EXPECT_TRUE(stage::Director::getInstance().isAnimating());
        EXPECT_EQ(data::DataManager::getInstance()->getSessionCount(), sessions + 1);
        const std::vector<std::string> calls = audioCalls();
        ASSERT_GT(calls.size(), audio);
        EXPECT_EQ(calls.back().rfind("resume", 0), 0u);
        // The session count and the audio have changed by the time the call returns, but the
        // requests reach the server later, so the host has to keep running.
        EXPECT_TRUE(host().runUntil(
            [&]() {
                return server.requestCount("POST", "/users.json") > signIns &&
                       server.requestCount("GET", "/games/") > configurations;
            },
            20.0));
    }
}

TEST_F(AppDelegateTest, aFailedRefreshLogsNothing)
{
    launch();
    ASSERT_TRUE(runUntilLaunched());
    log.clear();
    bool answered = false;
    // Starts as true so that the false expected below can only come from the callback.
    bool success = true;
    delegate->updateLevelData([&](bool ok) {
        answered = true;
        success = ok;
    });
    // The answer comes while the host runs. The callback writes to locals of this test, so the
    // test waits for it before reading them.
    ASSERT_TRUE(host().runUntil([&]() { return answered; }, 20.0));
    EXPECT_FALSE(success);
    EXPECT_FALSE(log.contains("Updated level data!"));
}

// The resolution manager tells the shown dialogs of the running screen; a dialog on the splash
// hears nothing before the start-up has run, one on the first screen hears every change.
TEST_F(AppDelegateTest, sizeChangesReachTheResolutionManagerOnlyOnceLaunched)
{
    Journal heard;
    RecordingModal early("early", heard);
    RecordingModal late("late", heard);
    userinterface::ModalQueue* queue = userinterface::ModalQueue::getInstance();
    launch();
    queue->pushModal(&early);
    // Makes sure the dialog is really shown; otherwise its silence would say nothing about the
    // delegate.
    ASSERT_EQ(queue->getShownModals(queue->getActiveContext()).size(), 1u);
    host().changeScreenSize(720, 1280);
    EXPECT_EQ(std::count(heard.lines.begin(), heard.lines.end(), "early size"), 0);

    ASSERT_TRUE(runUntilLaunched());
    queue->pushModal(&late);
    // Drops what the dialog reported while it was pushed. The new size differs from the previous
    // 720 by 1280, and the dialog must hear of it exactly once.
    heard.clear();
    host().changeScreenSize(640, 1136);
    EXPECT_EQ(std::count(heard.lines.begin(), heard.lines.end(), "late size"), 1) << heard.text();
    // The dialogs go before they do.
    tearDownApp();
}

TEST_F(AppDelegateTest, theNativeEntryPointLogsUnderMainAndMakesTheOneDelegate)
{
    std::vector<std::string> lines;
    // Keeps the priority in front of the text, so one comparison covers both. Lines with other
    // tags are ignored.
    platform::log::setSink([&](int priority, const std::string& tag, const std::string& text) {
        if (tag == "main")
            lines.push_back(std::to_string(priority) + " " + text);
    });
    glazons_native_main(nullptr);
    // The cast gives null if no application exists or if it is of another type.
    auto* made = dynamic_cast<glazons::AppDelegate*>(stage::Application::getInstance());
    glazons_native_main(nullptr);
    // The sink refers to the local `lines`, so it is replaced before the first assertion that
    // could leave the test early.
    platform::log::setSink(platform::log::Sink());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(stage::Application::getInstance(), made) << "a second call keeps the first delegate";
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), std::to_string(platform::log::kDebug) + " glazons_native_main");
    // The entry point only creates the delegate; the start-up has not run.
    EXPECT_FALSE(made->isLaunched());
}

} // namespace
} // namespace korvane::test
