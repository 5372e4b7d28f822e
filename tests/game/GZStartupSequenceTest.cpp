// The start-up on the headless host: the 27 steps in their order, each service set up in its own
// step, the first scene, the store products and the two connection listeners.
#include "collapse/KVCollapseServiceLocator.h"
#include "economy/Transactions/KVTransactionDatabase.h"
#include "game/GZResources.h"
#include "game/GZStoreProducts.h"
#include "level/KVLevelId.h"
#include "level/KVLevelManager.h"
#include "native/KVAnalyticsManager.h"
#include "native/KVSocialManager.h"
#include "native/Store/KVStoreManager.h"
#include "network/KVGameServerSessionManager.h"
#include "platform/stage/Director.h"
#include "platform/stage/FrameRecorder.h"
#include "platform/stage/HeadlessHost.h"
#include "platform/stage/Label.h"
#include "tests/game/support/GZSpyDataManager.h"
#include "tests/game/support/GZStartupFixture.h"
#include "userinterface/KVUserInterfaceServiceLocator.h"
#include "utility/KVEventDispatcher.h"
#include "utility/KVEventListenerList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace korvane::test {
namespace {

// The tests share one path: settings, the spy store and the journal hook are put in place first,
// then launch() starts the app and runUntilLaunched() drives the host's frames until the start-up
// is done. The journal holds one entry for each finished step, so its size tells how far the
// start-up has come. The helpers below add a view of the dialogs, found by walking the node trees
// of the waiting and the shown modals.
class StartupSequenceTest : public StartupFixture
{
protected:
    // Every text shown below the node.
    static void collectTexts(stage::Node* node, std::vector<std::string>& texts)
    {
        // A node that is no label gives null here and adds no text, but its children are still
        // visited. The node itself must not be null, as getChildren() is called on it unchecked.
        if (auto* label = dynamic_cast<stage::LabelProtocol*>(node))
            texts.push_back(label->getString());
        // A parent's text comes before those of its children, which follow in child order.
        for (stage::Node* child : node->getChildren())
            collectTexts(child, texts);
    }

    // Collects from the modals still in the queue first and then from those the running scene
    // shows, so a text is found whether or not its dialog has come up yet.
    std::vector<std::string> pendingModalTexts()
    {
        std::vector<std::string> texts;
        // The queue hands out Modal pointers, so each is cast across to Node to be walked; a modal
        // that is not a node is passed over.
        for (userinterface::Modal* modal : userinterface::ModalQueue::getInstance()->getPendingModals())
            if (auto* node = dynamic_cast<stage::Node*>(modal))
                collectTexts(node, texts);
        for (userinterface::Modal* modal : userinterface::ModalQueue::getInstance()->getShownModals(
                 dynamic_cast<userinterface::Scene*>(stage::Director::getInstance().getRunningScene())))
            if (auto* node = dynamic_cast<stage::Node*>(modal))
                collectTexts(node, texts);
        return texts;
    }

    // Waiting and shown modals are summed, so a comparison of two counts does not depend on
    // whether a new dialog is already on screen.
    size_t modalCount()
    {
        auto* scene = dynamic_cast<userinterface::Scene*>(stage::Director::getInstance().getRunningScene());
        return userinterface::ModalQueue::getInstance()->getPendingModals().size() +
               userinterface::ModalQueue::getInstance()->getShownModals(scene).size();
    }

    // Matches a part of one single text; a sentence split over two labels is not found. With no
    // texts at all the result is false.
    static bool containsText(const std::vector<std::string>& texts, const std::string& part)
    {
        return std::any_of(texts.begin(), texts.end(),
                           [&](const std::string& text) { return text.find(part) != std::string::npos; });
    }
};

// Steps count from 1 and the bound is inclusive, which gives 27 entries.
std::vector<int> oneToTwentySeven()
{
    std::vector<int> steps;
    for (int step = 1; step <= 27; ++step)
        steps.push_back(step);
    return steps;
}

TEST_F(StartupSequenceTest, withoutAServerEveryStepRunsOnceInOrderAndTheWorldMapOpens)
{
    launch();
    ASSERT_TRUE(runUntilLaunched());
    EXPECT_EQ(runningSceneClass(), "glazons::SinglePlayerMapScene");
    // Comparing whole vectors catches a missing, a repeated and a swapped step alike.
    EXPECT_EQ(journalledSteps(), oneToTwentySeven());
    // Fatal, because the loop below indexes the names by step.
    ASSERT_EQ(glazons::StartupSequence::stepNames().size(), 27u);
    for (const auto& entry : journal)
    {
        // Names count from 0 and steps from 1: step 1 reads index 0 and step 27 reads index 26.
        EXPECT_EQ(entry.name, glazons::StartupSequence::stepNames()[static_cast<size_t>(entry.step - 1)]);
        EXPECT_GE(entry.seconds, 0.0);
    }
    // A later frame runs nothing again.
    host().advance(0.5);
    EXPECT_EQ(journal.size(), 27u);
}

// The steps run over the first frames, each group in a frame of its own, in their order.
TEST_F(StartupSequenceTest, theStepsAreSpreadOverTheFirstFramesInTheirOrder)
{
    // Entry i belongs to step i + 1, since one frame number is added for each journal call.
    std::vector<uint64_t> frameOfStep;
    // Set before launch() so that step 1 is heard too. The hook has to fill the journal itself,
    // because the later checks read it.
    glazons::StartupSequence::setJournal([&](const glazons::StartupSequence::JournalEntry& entry) {
        journal.push_back(entry);
        frameOfStep.push_back(stage::Director::getInstance().getFrameCount());
    });
    launch();
    ASSERT_TRUE(runUntilLaunched());
    // Fatal, because the fixed indexes used further down need all 27 entries.
    ASSERT_EQ(journalledSteps(), oneToTwentySeven());
    // One frame for each group up to step 23; the first scene waits for the catalogue's (failed)
    // refresh and comes in a later frame.
    const std::vector<std::vector<int>> groups = {{1, 2, 3},   {4, 5},   {6},          {7},  {8, 9, 10},
                                                  {11, 12, 13, 14, 15}, {16, 17}, {18, 19, 20}, {21}, {22},
                                                  {23},        {24, 25, 26, 27}};
    // The groups are rebuilt from the frame numbers: a step whose frame differs from that of the
    // step before opens a new group. If steps 1 to 3 ran in frame 5 and step 4 in frame 6, the
    // second group would begin with 4.
    std::vector<std::vector<int>> seen;
    for (size_t i = 0; i < frameOfStep.size(); ++i)
    {
        // The first step has no predecessor to compare with, so it opens a group unconditionally;
        // this also makes sure seen.back() exists below.
        if (i == 0 || frameOfStep[i] != frameOfStep[i - 1])
        {
            seen.emplace_back();
            // Here i + 1 is the step number, so the check for directly following frames ends
            // before the first scene's step. For step 4, i is 3 and its frame must be that of step
            // 3 plus one.
            if (i > 0 && i + 1 < static_cast<size_t>(glazons::StartupSequence::kFirstSceneStep))
            {
                EXPECT_EQ(frameOfStep[i], frameOfStep[i - 1] + 1) << "step " << i + 1 << " waited a frame more";
            }
        }
        seen.back().push_back(static_cast<int>(i) + 1);
    }
    EXPECT_EQ(seen, groups);
    // Index 22 is step 23. The comparison asks for a later frame without saying how many later, as
    // the wait depends on the refresh.
    EXPECT_GT(frameOfStep[glazons::StartupSequence::kFirstSceneStep - 1], frameOfStep[22]);
}

// The answers of the game server wait until every service the steps make is there: the first
// connection is heard by the listener of step 19, and the first level is made in a frame after the
// one that completed the catalogue's answer, its sheets loaded under the splash before its load.
TEST_F(StartupSequenceTest, theServersAnswersWaitForTheStepsAndTheFirstLevelIsBuiltAFrameLater)
{
    // Where the local server cannot run, the test is skipped and does not count as a failure.
    LocalGameServer server;
    if (!server.running())
        GTEST_SKIP() << "python3 is not available";
    // Must come before launch(), since the session takes its base URL from the settings during the
    // start-up.
    writeSettings({{glazons::AppSettings::kGameServerUrl, server.baseUrl()}});
    // One entry for each connection heard: the number of steps finished at that moment.
    std::vector<size_t> stepsAtConnection;
    uint64_t answerFrame = 0;
    uint64_t sceneFrame = 0;
    // Declared after the variables its callbacks capture by reference, so it is destroyed before
    // them.
    utility::EventListenerList listeners;
    utility::EventDispatcher* bus = utility::EventDispatcher::getInstance();
    bus->addListener(listeners.create([&](const std::string&, const data::Value&) { stepsAtConnection.push_back(journal.size()); }),
                     network::GameServerSessionManager::kEventKeyGameServerConnected);
    // Keeps the frame of the first completion; 0 stands for not heard yet, and later refreshes
    // leave the value alone.
    bus->addListener(listeners.create([&](const std::string&, const data::Value&) {
                         if (answerFrame == 0)
                             answerFrame = stage::Director::getInstance().getFrameCount();
                     }),
                     level::LevelManager::kEventKeyRefreshAllLevelDataCompleted);
    glazons::StartupSequence::setJournal([&](const glazons::StartupSequence::JournalEntry& entry) {
        journal.push_back(entry);
        if (entry.step == glazons::StartupSequence::kFirstSceneStep)
            sceneFrame = stage::Director::getInstance().getFrameCount();
    });
    // Started before launch() so that the record includes the first frames of the start-up.
    stage::FrameRecorder frames;
    frames.start();
    launch();
    ASSERT_TRUE(runUntilLaunched(30.0));
    frames.stop();
    EXPECT_EQ(runningSceneClass(), "glazons::LevelScene");
    // One answer a frame at most, and none in the frame that builds the first scene.
    auto count = [](const stage::FrameRecord& frame, const std::string& prefix) {
        return std::count_if(frame.notes.begin(), frame.notes.end(),
                             [&](const std::string& note) { return note.rfind(prefix, 0) == 0; });
    };
    int answers = 0;
    bool sceneFrameSeen = false;
    for (const stage::FrameRecord& frame : frames.frames())
    {
        answers += static_cast<int>(count(frame, "HTTP answer"));
        EXPECT_LE(count(frame, "HTTP answer"), 1) << "frame " << frame.index;
        if (count(frame, "start-up step 24") > 0)
        {
            // Without this flag the check on the scene's frame would pass unnoticed if no frame
            // carried the note.
            sceneFrameSeen = true;
            EXPECT_EQ(count(frame, "HTTP answer"), 0) << "frame " << frame.index;
        }
    }
    EXPECT_TRUE(sceneFrameSeen);
    // The level's sheets are loaded while the splash shows, before the frame that loads the level
    // scene, which then reads none of them.
    bool sheetsBefore = false;
    bool loadSeen = false;
    for (const stage::FrameRecord& frame : frames.frames())
    {
        // The search ends at the frame that loads the level scene, so sheetsBefore can be set by
        // an earlier frame but not by this one or a later one.
        if (count(frame, "load LevelScene") > 0)
        {
            loadSeen = true;
            EXPECT_EQ(count(frame, "sheet "), 0) << "frame " << frame.index;
            break;
        }
        // The sheet of the pieces stands for the level's sheets, and the scene recorded for its
        // frame must be the splash.
        if (count(frame, "sheet Glazons/level/pieces/pieces.plist") > 0)
        {
            sheetsBefore = true;
            EXPECT_EQ(frame.scene, "SplashScene");
        }
    }
    EXPECT_TRUE(loadSeen);
    EXPECT_TRUE(sheetsBefore);
    EXPECT_GE(answers, 3) << "the connection, the configuration and the first level file";
    // Fatal, because front() may not be called on an empty vector.
    ASSERT_FALSE(stepsAtConnection.empty()) << "the connection was not heard";
    // With 23 entries in the journal, steps 1 to 23 were finished and the first scene's step was
    // still to come.
    EXPECT_EQ(stepsAtConnection.front(), 23u);
    // Left at 0, the answer's frame would let the comparison below pass without an answer.
    ASSERT_NE(answerFrame, 0u);
    EXPECT_GT(sceneFrame, answerFrame);
}

// Each service, looked at after every step: it must come to be in its own step and not before.
TEST_F(StartupSequenceTest, eachServiceIsSetUpInItsOwnStepWithValidTokens)
{
    // Installed before the launch so that the calls the store gets in step 6 land in the trace.
    SpyDataManager::install();
    // Unlike what an earlier start in this program left behind.
    constexpr const char* kOtherServer = "http://127.0.0.1:10";
    writeSettings({{glazons::AppSettings::kGameServerUrl, kOtherServer}});
    // The level manager is shared through getInstance() and may still hold the salt of an earlier
    // start, which would make its probe hold before step 7.
    level::LevelManager::getInstance()->setProtectionSalt("");
    const glazons::AppSettings values = settings();
    // A condition that must first hold after the given step; the text names the service when the
    // check fails.
    struct Probe
    {
        const char* what;
        int step;
        std::function<bool()> holds;
    };
    const std::string levelSalt = values.get(glazons::AppSettings::kLevelFileSalt);
    // The expected store salt is the configured one with the device id appended.
    const std::string storeSalt = values.get(glazons::AppSettings::kDataStoreSalt) + kDeviceId;
    const std::string path = writable;
    // Where existence is the question, the probes ask peekInstance(), isInitialized() or the
    // factory pointer and do not go through getInstance(). The others compare a value that the
    // step has to hand over.
    const std::vector<Probe> probes = {
        {"file utility", 3, [path] { return utility::FileUtil::getInstance()->getWriteablePath() == path; }},
        {"session", 5, [] { return network::GameServerSessionManager::getInstance()->getBaseUrl() == kOtherServer; }},
        {"store salt", 6, [storeSalt] { return data::DataManager::getInstance()->getProtectionSalt() == storeSalt; }},
        {"level salt", 7, [levelSalt] { return level::LevelManager::getInstance()->getProtectionSalt() == levelSalt; }},
        {"economy", 11, [] { return economy::Economy::isInitialized(); }},
        {"garden", 12, [] { return garden::Garden::isInitialized(); }},
        {"board engine", 14, [] { return collapse::CollapseServiceLocator::peekInstance() != nullptr; }},
        {"screens", 15, [] { return userinterface::UserInterfaceServiceLocator::isInitialized(); }},
        {"producers", 16, [] { return glazons::ResourceProducers::peekInstance() != nullptr; }},
        {"asset manager", 17, [] { return userinterface::AssetManager::factory != nullptr; }},
        {"notifications", 25, [] { return glazons::LocalNotificationHelper::peekInstance() != nullptr; }},
        {"launched", 27, [this] { return delegate->isLaunched(); }},
    };
    // Per probe, the first step after which it held.
    std::vector<int> firstHeld(probes.size(), 0);
    // Runs after each step and tries the probes that have not held yet. The economy's probe should
    // fail after steps 1 to 10 and hold after 11, which stores 11; later steps no longer change
    // it. A probe that never holds keeps 0, which is no step's number. The step marks go into the
    // same trace as the store's calls, so both can be put in order below.
    glazons::StartupSequence::setJournal([&](const glazons::StartupSequence::JournalEntry& entry) {
        journal.push_back(entry);
        SpyDataManager::trace().push_back("step " + std::to_string(entry.step));
        for (size_t i = 0; i < probes.size(); ++i)
            if (firstHeld[i] == 0 && probes[i].holds())
                firstHeld[i] = entry.step;
    });
    // If the path were already set, the file utility's probe would hold after step 1 and prove
    // nothing about step 3.
    ASSERT_FALSE(utility::FileUtil::getInstance()->getWriteablePath() == path);
    launch();
    ASSERT_TRUE(runUntilLaunched());
    for (size_t i = 0; i < probes.size(); ++i)
        EXPECT_EQ(firstHeld[i], probes[i].step) << probes[i].what;

    // The store gets its salt and then both tokens valid, in step 6.
    const std::vector<std::string>& trace = SpyDataManager::trace();
    // Gives the index of the line's first occurrence. A line that is absent gives the trace's
    // size, which is larger than the index of any line present.
    auto at = [&](const std::string& line) {
        return std::find(trace.begin(), trace.end(), line) - trace.begin();
    };
    EXPECT_LT(at("step 5"), at("store salt"));
    EXPECT_LT(at("store salt"), at("store configure file=valid http=valid"));
    // A step's mark is written when the step has ended, so calls between the marks of steps 5 and
    // 6 were made in step 6. Were the configure line absent, its index would be the trace's size
    // and this check would fail.
    EXPECT_LT(at("store configure file=valid http=valid"), at("step 6"));
}

TEST_F(StartupSequenceTest, theLocalServerGivesAFreshFolderTheFirstLevelAndAStarOnItOpensTheMap)
{
    LocalGameServer server;
    if (!server.running())
        GTEST_SKIP() << "python3 is not available";
    writeSettings({{glazons::AppSettings::kGameServerUrl, server.baseUrl()}});
    launch();
    ASSERT_TRUE(runUntilLaunched(30.0));
    // Shows that the refresh was answered, so the level scene below was not chosen for want of an
    // answer.
    EXPECT_TRUE(delegate->getStartupSequence()->isRefreshAnswered());
    EXPECT_EQ(runningSceneClass(), "glazons::LevelScene");
    EXPECT_EQ(journalledSteps(), oneToTwentySeven());

    // One star on the first level, stored under that level's progress key, is the change made
    // between the two starts. It has to be written before the restart, as the second start picks
    // its scene from the stored progress.
    data::DataManager::getInstance()->setInt(
        level::LevelManager::getLevelProgressInfoKey(level::LevelId(0, 0)) + "/" + level::LevelManager::kDataKeyStarsEarned, 1);
    restartApp();
    ASSERT_TRUE(runUntilLaunched(30.0));
    EXPECT_EQ(runningSceneClass(), "glazons::SinglePlayerMapScene");
}

TEST_F(StartupSequenceTest, theSplashWaitsForTheCatalogueAtMostTenSecondsOfTheClock)
{
    LocalGameServer server;
    if (!server.running())
        GTEST_SKIP() << "python3 is not available";
    // Must be accepted before the launch; without the delay the catalogue could be answered early
    // and the limit would not be reached.
    ASSERT_EQ(server.command("fault master delay 10000"), "OK");
    writeSettings({{glazons::AppSettings::kGameServerUrl, server.baseUrl()}});
    // The wait counts from the refresh's request (step 10, in the fifth frame).
    double askedAt = -1.0;
    // Notes the host's clock when step 10 ends, which is where the wait is measured from. The
    // starting value of -1 marks a step that was not heard.
    glazons::StartupSequence::setJournal([&](const glazons::StartupSequence::JournalEntry& entry) {
        journal.push_back(entry);
        if (entry.step == 10)
            askedAt = host().getElapsed();
    });
    launch();
    // This stops short of the limit, as the ten seconds begin with the request and not with the
    // launch. By then the 23 steps before the first scene are done.
    host().advance(9.5);
    EXPECT_EQ(journal.size(), 23u);
    EXPECT_FALSE(delegate->isLaunched());
    EXPECT_EQ(runningSceneClass(), "glazons::SplashScene");
    // Fatal, because the next advance is computed from this time.
    ASSERT_GE(askedAt, 0.0);
    // Moves to two frames before the limit. If the request came at 0.1 and the clock stood at 9.5,
    // this would advance 0.6 seconds less two frames; the margin keeps frame rounding from
    // crossing the limit.
    host().advance(askedAt + 10.0 - host().getElapsed() - 2 * stage::HeadlessHost::kFrameSeconds);
    EXPECT_FALSE(delegate->isLaunched());
    EXPECT_EQ(runningSceneClass(), "glazons::SplashScene");
    // Then the map is made, its sheets loaded under the splash, and it comes within a few frames.
    host().advance(0.25);
    // The quarter second covers the two frames held back and those the map needs to appear.
    EXPECT_TRUE(delegate->isLaunched());
    EXPECT_EQ(journalledSteps(), oneToTwentySeven());
    // The first level's file never came: the map is the way in.
    EXPECT_EQ(runningSceneClass(), "glazons::SinglePlayerMapScene");
}

TEST_F(StartupSequenceTest, thePacksSellGoldenCurrencyAndTheSalesGiveNothingByThemselves)
{
    launch();
    ASSERT_TRUE(runUntilLaunched());
    economy::Economy* economy = economy::Economy::getInstance();
    native::StoreManager* store = native::StoreManager::getInstance();
    // Each row ties a product to its transaction: the same id is used for the store's product and
    // for the economy's transaction.
    const struct
    {
        const char* id;
        uint64_t amount;
        const char* title;
        const char* price;
    } packs[] = {
        {"com.korvane.glazons.inapp.currencypack1", 24, "24 Golden Glazons", "$0.99"},
        {"com.korvane.glazons.inapp.currencypack2", 125, "125 Golden Glazons", "$4.99"},
        {"com.korvane.glazons.inapp.currencypack3", 300, "300 Golden Glazons", "$9.99"},
        {"com.korvane.glazons.inapp.currencypack4", 850, "850 Golden Glazons", "$20.99"},
        {"com.korvane.glazons.inapp.currencypack5", 1750, "1750 Golden Glazons", "$39.99"},
    };
    // Pack numbers count from 1, so the rows must stay in pack order.
    int number = 1;
    for (const auto& pack : packs)
    {
        SCOPED_TRACE(pack.id);
        EXPECT_EQ(glazons::StoreProducts::currencyPackId(number++), pack.id);
        auto transaction = economy->getTransactionDatabase()->getTransaction(pack.id);
        // Fatal, as the checks below dereference the transaction.
        ASSERT_TRUE(transaction);
        EXPECT_EQ(transaction->getType(), economy::TransactionType::Purchase);
        EXPECT_EQ(transaction->getConcept(), pack.id);
        // The transaction takes no resource from the player; the price is found in the store's
        // product info alone.
        EXPECT_TRUE(transaction->getIncome().empty());
        ASSERT_EQ(transaction->getOutcome().size(), 1u);
        // Compares addresses: the outcome must refer to the one shared resource object, not to an
        // equal copy.
        EXPECT_EQ(&transaction->getOutcome()[0].getResource(), &glazons::Resources::s_goldenGlazons);
        EXPECT_EQ(transaction->getOutcome()[0].getAmount(), pack.amount);
        const native::StoreManager::ProductInfo info = store->getProductInfo(pack.id);
        EXPECT_EQ(info.name, pack.title);
        EXPECT_EQ(info.description, pack.title);
        EXPECT_EQ(info.localPrice, pack.price);
        // Read again for each pack because the packs add up: the second is measured from a balance
        // that already includes the first one's 24.
        const uint64_t before = economy->getResourceStorage()->getAmount(glazons::Resources::s_goldenGlazons);
        store->provideContent(pack.id);
        EXPECT_EQ(economy->getResourceStorage()->getAmount(glazons::Resources::s_goldenGlazons), before + pack.amount);
    }

    const std::vector<std::pair<std::string, std::string>> sales = {
        {"com.korvane.glazons.inapp.sale099", "$0.99"},   {"com.korvane.glazons.inapp.sale299", "$2.99"},
        {"com.korvane.glazons.inapp.sale399", "$3.99"},   {"com.korvane.glazons.inapp.sale499", "$4.99"},
        {"com.korvane.glazons.inapp.sale999", "$9.99"},   {"com.korvane.glazons.inapp.sale1999", "$19.99"},
        {"com.korvane.glazons.inapp.sale2999", "$29.99"},
    };
    // An equal size means that a sale added to the products without a row here fails the test.
    ASSERT_EQ(glazons::StoreProducts::sales().size(), sales.size());
    // Taken after the packs were delivered and compared once after all the sales, so the gold they
    // gave does not count.
    const uint64_t gold = economy->getResourceStorage()->getAmount(glazons::Resources::s_goldenGlazons);
    int sale = 1;
    for (const auto& entry : sales)
    {
        SCOPED_TRACE(entry.first);
        const native::StoreManager::ProductInfo info = store->getProductInfo(entry.first);
        // The title carries the sale's place in the list, counted from 1, so the order of the rows
        // matters.
        EXPECT_EQ(info.name, "Sale " + std::to_string(sale++));
        EXPECT_EQ(info.localPrice, entry.second);
        // No transaction is registered under a sale's id, so providing its content below has
        // nothing to book and the gold stays the same.
        EXPECT_FALSE(economy->getTransactionDatabase()->getTransaction(entry.first));
        store->provideContent(entry.first);
    }
    EXPECT_EQ(economy->getResourceStorage()->getAmount(glazons::Resources::s_goldenGlazons), gold);
}

TEST_F(StartupSequenceTest, theServerConnectionListenerRunsOnEveryConnection)
{
    LocalGameServer server;
    if (!server.running())
        GTEST_SKIP() << "python3 is not available";
    SpyDataManager::install();
    writeSettings({{glazons::AppSettings::kGameServerUrl, server.baseUrl()}});
    const std::string salt = settings().get(glazons::AppSettings::kTournamentScoreSalt);
    // The test later replaces this salt with an empty one and waits for it to return, which would
    // show nothing if the two were equal.
    ASSERT_FALSE(salt.empty());
    launch();
    ASSERT_TRUE(runUntilLaunched(30.0));
    // Counted at the server, so a refresh counts once its request has arrived there.
    auto tournamentRefreshes = [&]() { return server.requestCount("GET", "/tournaments.json"); };
    // Counts the exact line "sync" in the spy's trace, over the whole test so far.
    auto syncs = []() { return std::count(SpyDataManager::trace().begin(), SpyDataManager::trace().end(), "sync"); };
    // The listener's work: the salt handed in again and a refresh asked of the server.
    auto waitForRefreshes = [&](int count) {
        // Needs both the salt and the request count in the same moment. If either is still missing
        // when the time is up the result is false, and the caller's assertion ends the test.
        return host().runUntil(
            [&]() {
                return tournament::TournamentManager::getInstance()->getScoreSalt() == salt &&
                       tournamentRefreshes() >= count;
            },
            20.0);
    };
    ASSERT_TRUE(waitForRefreshes(1));
    EXPECT_EQ(tournament::TournamentManager::getInstance()->getScoreSalt(), salt);
    EXPECT_EQ(syncs(), 0) << "not connected to the social network";

    // Each return to the foreground connects again, and the tournaments are refreshed again.
    tournament::TournamentManager::getInstance()->configure("");
    // Read before the app returns to the foreground, so that earlier requests cannot satisfy the
    // wait for one more.
    const int before = tournamentRefreshes();
    host().enterForeground();
    ASSERT_TRUE(waitForRefreshes(before + 1));
    EXPECT_EQ(tournament::TournamentManager::getInstance()->getScoreSalt(), salt);
    EXPECT_EQ(syncs(), 0);

    // Reports the connection as completed straight to the manager, so no real login takes place.
    // From here on the same listener should also sync the store.
    native::SocialManager::getInstance()->connectToNetworkCompleted(native::KVSocialNetworkFacebook, true, false);
    ASSERT_TRUE(native::SocialManager::getInstance()->isConnectedToNetwork(native::KVSocialNetworkFacebook));
    // Counted anew, since refreshes may have been made since the last reading.
    const int connected = tournamentRefreshes();
    tournament::TournamentManager::getInstance()->configure("");
    host().enterForeground();
    ASSERT_TRUE(waitForRefreshes(connected + 1));
    // A lower bound, as the test does not fix how many syncs one connection makes.
    EXPECT_GE(syncs(), 1);
    // The manager is shared through getInstance(), so the connection is taken back and does not
    // carry over into later tests.
    native::SocialManager::getInstance()->disconnectFromNetworkCompleted(native::KVSocialNetworkFacebook, true);
}

TEST_F(StartupSequenceTest, theFirstConnectionGiftIsAnnouncedWithTheAmountOfItsFirstOutcome)
{
    launch();
    ASSERT_TRUE(runUntilLaunched());
    // Gives dialogs of the start-up itself time to be queued before they are counted.
    host().advance(1.0);
    auto transaction = economy::Economy::getInstance()->getTransactionDatabase()->getTransaction("firstFacebookConnect");
    ASSERT_TRUE(transaction);
    // Fatal, because the first outcome is read by index next.
    ASSERT_FALSE(transaction->getOutcome().empty());
    // The amount is taken from the loaded transaction, so a different gift in the data file
    // changes the expected text and balance with it.
    const uint64_t amount = transaction->getOutcome()[0].getAmount();
    const economy::Resource& resource = transaction->getOutcome()[0].getResource();
    const uint64_t before = economy::Economy::getInstance()->getResourceStorage()->getAmount(resource);
    // Other dialogs may be waiting already, so the gift's dialog is recognised by the count
    // growing by one.
    const size_t modalsBefore = modalCount();

    // The event is raised by hand, so the test needs neither a game server nor a social login.
    utility::EventDispatcher::getInstance()->notify(network::GameServerSessionManager::kEventKeyFirstFacebookConnect);
    host().advance(1.0);
    EXPECT_EQ(modalCount(), modalsBefore + 1);
    const std::vector<std::string> texts = pendingModalTexts();
    // On failure all the collected texts are printed, which shows what the dialogs said instead.
    EXPECT_TRUE(containsText(texts, "We just gave you " + std::to_string(amount) + " Golden Glazons!"))
        << ::testing::PrintToString(texts);
    EXPECT_TRUE(containsText(texts, "Connected to Facebook!"));
    // An exact sum: a gift booked twice would fail as much as one announced but not booked.
    EXPECT_EQ(economy::Economy::getInstance()->getResourceStorage()->getAmount(resource), before + amount);
}

// The transactions file without the gift, or with a gift of nothing: no dialog, no gift text.
TEST_F(StartupSequenceTest, aMissingOrEmptyFirstConnectionGiftIsNotAnnounced)
{
    const std::string original = readWholeFile(std::string(KV_TEST_SOURCE_DIR) + "/data/assets/protected/transactions.json");
    for (const bool keepEmpty : {false, true})
    {
        SCOPED_TRACE(keepEmpty ? "no outcome" : "missing");
        // Parsed afresh for each case, since the first round erases the entry that the second
        // needs in order to empty its outcome.
        data::Value file = data::JsonValueFormatter().parseString(original);
        // Makes sure the gift is in the source file; otherwise the test would pass without having
        // removed anything.
        ASSERT_TRUE(file.at("simple").at("firstFacebookConnect").getType() == data::Value::kMap);
        if (keepEmpty)
            file["simple"]["firstFacebookConnect"]["outcome"] = "";
        else
            file["simple"].erase("firstFacebookConnect");
        std::string content = data::JsonValueFormatter().serializeToString(file);
        // lock() changes the text in place, so it must run after the last edit and before the file
        // is written.
        utility::Sha1ContentProtector(contentSalt).lock(content);
        writeWholeFile(sealed + "transactions.json", content);
        // The first round, with the gift missing, launches the app; by the second it is already
        // running and has to be restarted to read the new file.
        if (keepEmpty)
            restartApp();
        else
            launch();
        ASSERT_TRUE(runUntilLaunched());
        host().advance(1.0);
        // Counted after the start-up's own dialogs had a second to appear, so an unchanged number
        // means that the event added none.
        const size_t modalsBefore = modalCount();
        utility::EventDispatcher::getInstance()->notify(network::GameServerSessionManager::kEventKeyFirstFacebookConnect);
        host().advance(1.0);
        EXPECT_EQ(modalCount(), modalsBefore);
        // Looks through waiting and shown dialogs alike, so a gift text put into an existing
        // dialog would be noticed too.
        EXPECT_FALSE(containsText(pendingModalTexts(), "We just gave you"));
    }
}

} // namespace
} // namespace korvane::test
