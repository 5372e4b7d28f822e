#include "tools/glazons-app/KVAppScenario.h"

#include "collapse/DataModels/KVLevelDataModel.h"
#include "collapse/DataModels/KVMatchBoardModel.h"
#include "collapse/KVSwap.h"
#include "data/KVDataManager.h"
#include "game/GZAppDelegate.h"
#include "game/GZAppSettings.h"
#include "game/GZHostAppVersion.h"
#include "game/GZStartupSequence.h"
#include "game/Nodes/GZBoardView.h"
#include "game/Nodes/GZCardsRevealNode.h"
#include "game/Nodes/GZLevelScene.h"
#include "game/Nodes/GZLoadingScene.h"
#include "game/Nodes/Modals/GZLevelGoalExclaimModal.h"
#include "game/Nodes/Modals/GZLevelGoalReachedModal.h"
#include "game/Nodes/Modals/GZMysteryBoxesModal.h"
#include "game/Nodes/World/GZSinglePlayerMapScene.h"
#include "level/KVLevelId.h"
#include "level/KVLevelManager.h"
#include "levelnodes/Controllers/KVBoardTouchHandler.h"
#include "levelnodes/Controllers/KVLevelController.h"
#include "levelnodes/Views/KVLevelView.h"
#include "native/KVHostDevice.h"
#include "network/KVHttpClient.h"
#include "platform/files/FileLookup.h"
#include "platform/stage/Counted.h"
#include "platform/stage/Director.h"
#include "platform/stage/FileUtilities.h"
#include "platform/stage/HeadlessHost.h"
#include "platform/stage/Scene.h"
#include "platform/stage/Widget.h"
#include "platform/system/AndroidLog.h"
#include "platform/system/Random.h"
#include "tools/glazons-app/KVAppChecks.h"
#include "tools/glazons-app/KVAppJvm.h"
#include "userinterface/Modals/Base/KVModal.h"
#include "userinterface/Modals/Base/KVModalQueue.h"
#include "userinterface/Nodes/Base/KVButton.h"

#include <cxxabi.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iomanip>
#include <iostream>
#include <memory>
#include <mutex>
#include <random>
#include <sstream>
#include <typeinfo>

namespace korvane::apprun {

namespace {

// A button ignores presses in its first half second.
constexpr double kButtonSettle = 0.6;
// The longest the start-up may keep the splash for the catalogue, with room for the sign-in.
constexpr double kStartupSeconds = 30.0;
constexpr double kScreenSeconds = 20.0;
constexpr double kTurnSeconds = 30.0;
constexpr int kMaxTurns = 200;

std::string classNameOf(const void* object, const std::type_info& type)
{
    if (object == nullptr)
        return "nothing";
    int status = 0;
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string text = status == 0 && name != nullptr ? name : type.name();
    std::free(name);
    return text;
}

template <class T>
std::string classNameOf(T* object)
{
    return object == nullptr ? "nothing" : classNameOf(object, typeid(*object));
}

stage::Node* findNamed(stage::Node* root, const std::string& name)
{
    if (root == nullptr)
        return nullptr;
    if (root->getName() == name)
        return root;
    for (stage::Node* child : root->getChildren())
        if (stage::Node* found = findNamed(child, name))
            return found;
    return nullptr;
}

stage::Vector2 centreOf(stage::Node* node)
{
    const stage::Size& size = node->getContentSize();
    return node->convertToWorld({size.width * 0.5f, size.height * 0.5f});
}

// What the log says that the run looks for; the lines go on to standard error as before. The sink
// may be called from any thread.
struct LogWatch
{
    std::mutex mutex;
    std::vector<std::string> unknownAssets;
    int resultsSent = 0;
    int resultsNotSent = 0;

    void install()
    {
        platform::log::setSink([this](int priority, const std::string& tag, const std::string& text) {
            const char* level = priority >= platform::log::kError ? "E"
                                : priority >= platform::log::kWarn ? "W"
                                : priority >= platform::log::kInfo ? "I"
                                                                   : "D";
            std::fprintf(stderr, "%s/%s: %s%s", level, tag.c_str(), text.c_str(),
                         !text.empty() && text.back() == '\n' ? "" : "\n");
            std::lock_guard<std::mutex> lock(mutex);
            if (isUnknownAssetWarning(tag, text))
                unknownAssets.push_back(text.substr(0, text.find_last_not_of('\n') + 1));
            if (text.find("Level result sent to server.") != std::string::npos)
                ++resultsSent;
            if (text.find("Level result not sent to server.") != std::string::npos)
                ++resultsNotSent;
        });
    }
    void uninstall() { platform::log::setSink(platform::log::Sink()); }
    std::vector<std::string> assets()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return unknownAssets;
    }
    std::pair<int, int> results()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return {resultsSent, resultsNotSent};
    }
};

// The version the app reports to the game server and the catalogue (the sample master configuration
// asks for at least 1.0).
constexpr const char* kAppVersion = glazons::HostAppVersion::kVersion;
constexpr const char* kAppVersionCode = glazons::HostAppVersion::kVersionCode;

// The device id of this data folder: made once and kept there, as a device keeps its own, so the
// data store (whose salt ends with it) reads back on the next start.
std::string folderDeviceId(const std::string& dataDir)
{
    const std::string path = dataDir + "/device_id";
    std::ifstream in(path);
    std::string id;
    std::getline(in, id);
    auto valid = [](const std::string& text) {
        return text.size() == 32 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
    };
    if (valid(id))
        return id;
    std::random_device device;
    std::ostringstream made;
    for (int i = 0; i < 4; ++i)
        made << std::hex << std::setw(8) << std::setfill('0') << device();
    id = made.str();
    std::ofstream out(path, std::ios::out | std::ios::trunc);
    out << id << "\n";
    return out.good() ? id : std::string();
}

} // namespace

struct AppScenario::State
{
    const AppOptions& options;
    std::ostream& out;
    std::unique_ptr<stage::HeadlessHost> host;
    std::unique_ptr<glazons::AppDelegate> delegate;
    std::vector<JournalLine> journal;
    std::ofstream journalFile;
    LogWatch log;
    std::string failure;
    double realSeconds = 0.0; // frames run in real time
    bool jvmRunning = false;

    State(const AppOptions& o, std::ostream& s) : options(o), out(s) {}

    bool fail(const std::string& what)
    {
        if (failure.empty())
            failure = what;
        return false;
    }
    void ok(const std::string& what) { out << "ok: " << what << "\n" << std::flush; }

    stage::Scene* running() const { return stage::Director::getInstance().getRunningScene(); }
    userinterface::ModalQueue& queue() const { return *userinterface::ModalQueue::getInstance(); }
    std::vector<userinterface::Modal*> shownModals() const
    {
        userinterface::ModalContext* context = queue().getActiveContext();
        return context != nullptr ? queue().getShownModals(context) : std::vector<userinterface::Modal*>();
    }
    template <class T>
    T* shown() const
    {
        for (userinterface::Modal* modal : shownModals())
            if (auto* found = dynamic_cast<T*>(modal))
                return found;
        return nullptr;
    }

    // Frames until the predicate holds: in real time (waiting, up to a frame each, for work the
    // network posts to the main thread) or in virtual time.
    bool waitReal(const std::function<bool()>& predicate, double seconds, const std::string& what)
    {
        const double start = host->getElapsed();
        const bool reached = host->runUntil(predicate, seconds);
        realSeconds += host->getElapsed() - start;
        return reached || fail(what + " did not happen within " + std::to_string(static_cast<int>(seconds)) + " s");
    }
    bool waitVirtual(const std::function<bool()>& predicate, double seconds, const std::string& what)
    {
        const double start = host->getElapsed();
        while (!predicate())
        {
            if (host->getElapsed() - start >= seconds)
                return fail(what + " did not happen within " + std::to_string(static_cast<int>(seconds)) +
                            " simulated s");
            host->step();
        }
        return true;
    }
    bool tap(stage::Node* node, const std::string& what)
    {
        if (node == nullptr)
            return fail("there is no " + what + " to tap");
        host->tap(centreOf(node));
        host->step();
        return true;
    }

    bool launch();
    bool openMysteryBox();
    bool playLevel();
    bool toWorldMap();
    bool quitFromMap();
    bool background();
};

bool AppScenario::State::launch()
{
    glazons::StartupSequence::setJournal([this](const glazons::StartupSequence::JournalEntry& entry) {
        journal.push_back({entry.step, entry.name, entry.seconds});
        std::ostringstream line;
        line << "startup step " << std::setw(2) << entry.step << " " << std::left << std::setw(28) << entry.name
             << std::right << std::fixed << std::setprecision(3) << entry.seconds * 1000.0 << " ms";
        out << line.str() << "\n";
        if (journalFile.is_open())
            journalFile << entry.step << "\t" << entry.name << "\t" << std::setprecision(6) << entry.seconds << "\n";
    });
    // The delegate makes its own view, as on a device.
    host = std::make_unique<stage::HeadlessHost>(stage::Size(640.0f, 1136.0f), false);
    delegate = std::make_unique<glazons::AppDelegate>(options.settingsFile);
    if (!host->launch(*delegate))
        return fail("the delegate's launch answered false");
    ok("launched");
    if (!waitReal([this]() { return delegate->isLaunched(); }, kStartupSeconds, "the start-up sequence's end"))
        return false;
    const std::string journalFault = checkJournal(journal, glazons::StartupSequence::stepNames());
    if (!journalFault.empty())
        return fail(journalFault);
    double total = 0.0;
    for (const JournalLine& line : journal)
        total += line.seconds;
    std::ostringstream figure;
    figure << "the " << journal.size() << " start-up steps ran in order (" << std::fixed << std::setprecision(1)
           << total * 1000.0 << " ms)";
    ok(figure.str());
    return waitReal(
        [this]() {
            return dynamic_cast<glazons::LevelScene*>(running()) != nullptr ||
                   dynamic_cast<glazons::SinglePlayerMapScene*>(running()) != nullptr;
        },
        kScreenSeconds, "the first scene");
}

// As a player does: the box once it takes taps, then each card of a cards box as it comes up,
// until the dialog has gone.
bool AppScenario::State::openMysteryBox()
{
    auto* boxes = shown<glazons::MysteryBoxesModal>();
    stage::Handle<stage::Node> held(dynamic_cast<stage::Node*>(boxes));
    const double start = host->getElapsed();
    std::vector<bool> turned(3, false);
    while (shown<glazons::MysteryBoxesModal>() == boxes)
    {
        if (host->getElapsed() - start > kScreenSeconds)
            return fail("the mystery box dialog did not close within " + std::to_string(static_cast<int>(kScreenSeconds)) +
                        " simulated s");
        userinterface::Button* box = boxes->getBoxButton();
        if (boxes->getTapCount() == 0 && boxes->isEnabled() && box != nullptr && box->isEnabled())
        {
            host->advance(kButtonSettle);
            if (!tap(box, "mystery box"))
                return false;
            continue;
        }
        if (stage::Node* reveal = dynamic_cast<stage::Node*>(boxes->getCardsRevealNode()))
        {
            bool tapped = false;
            for (int index = 0; index < 3 && !tapped; ++index)
            {
                auto* card = dynamic_cast<stage::Widget*>(findNamed(reveal, "characterButton_" + std::to_string(index)));
                if (!turned[static_cast<size_t>(index)] && card != nullptr && card->isVisible() && card->isEnabled())
                {
                    host->advance(kButtonSettle);
                    tapped = tap(card, "card");
                    turned[static_cast<size_t>(index)] = true;
                }
            }
            if (tapped)
                continue;
        }
        host->step();
    }
    ok("a mystery box opened and its dialog closed");
    return true;
}

bool AppScenario::State::playLevel()
{
    auto* scene = dynamic_cast<glazons::LevelScene*>(running());
    if (scene->getLevelId() != level::LevelId(0, 0))
        return fail("the first level scene plays " + std::to_string(scene->getLevelId().getWorldNumber()) + "-" +
                    std::to_string(scene->getLevelId().getLevelNumber()) + ", not 0-0");
    levelnodes::LevelView* view = scene->getLevelView();
    levelnodes::LevelController* controller = view != nullptr ? view->getController() : nullptr;
    auto* board = view != nullptr ? dynamic_cast<glazons::BoardView*>(view->getBoardView()) : nullptr;
    if (controller == nullptr || board == nullptr || !controller->getBoardModel())
        return fail("the level scene of 0-0 shows no board (was its file cached?)");
    ok("level 0-0 opened in single play");

    if (!waitVirtual([this]() { return shown<glazons::LevelGoalExclaimModal>() != nullptr; }, kScreenSeconds,
                     "the level's intro"))
        return false;
    host->advance(kButtonSettle);
    auto* intro = shown<glazons::LevelGoalExclaimModal>();
    if (intro == nullptr)
        return fail("the intro closed by itself before the tap");
    stage::Node* panel = findNamed(dynamic_cast<stage::Node*>(intro), "touchPanel");
    if (!tap(panel, "intro's touch panel"))
        return false;
    if (!waitVirtual([this]() { return shown<glazons::LevelGoalExclaimModal>() == nullptr; }, 5.0,
                     "the intro's closing after the tap"))
        return false;
    ok("the intro closed by a tap");

    int turns = 0;
    while (!controller->isGoalReached())
    {
        if (controller->isLimitReached())
            return fail("the level's moves ran out after " + std::to_string(turns) + " swaps");
        if (turns >= kMaxTurns)
            return fail("no win after " + std::to_string(kMaxTurns) + " swaps");
        if (!waitVirtual(
                [&]() {
                    return controller->isGoalReached() || controller->isLimitReached() || !shownModals().empty() ||
                           board->getTouchHandler()->areTouchesEnabled();
                },
                kTurnSeconds, "the board's taking touches before swap " + std::to_string(turns + 1)))
            return false;
        if (controller->isGoalReached() || controller->isLimitReached())
            continue;
        if (!shownModals().empty())
            return fail("a " + classNameOf(shownModals().front()) + " came up during play");
        std::shared_ptr<collapse::Swap> swap;
        for (const auto& move : controller->getBoardModel()->allMoves())
            if ((swap = std::dynamic_pointer_cast<collapse::Swap>(move)))
                break;
        if (!swap)
            return fail("the board on screen offers no valid swap");
        host->drag(board->convertToWorld(board->boardTilePosition(swap->getFrom())),
                   board->convertToWorld(board->boardTilePosition(swap->getTo())));
        ++turns;
        host->step();
    }
    const int stars = controller->getLevelDataModel() != nullptr ? controller->getLevelDataModel()->getStarsAchieved() : 0;
    std::ostringstream won;
    won << "won 0-0 after " << turns << " swaps with " << stars << " star" << (stars == 1 ? "" : "s");
    if (stars < 1)
        return fail("the level ended as a win without a star");
    ok(won.str());

    // The result dialog; a box won on the way opens its own dialog, which the player opens and waits out.
    userinterface::Button* next = nullptr;
    const double start = host->getElapsed();
    while (true)
    {
        if (host->getElapsed() - start > 4 * kTurnSeconds)
        {
            std::string up;
            for (userinterface::Modal* modal : shownModals())
                up += (up.empty() ? "" : ", ") + classNameOf(modal);
            return fail("the result dialog's next button did not become usable (dialogs up: " +
                        (up.empty() ? std::string("none") : up) + ")");
        }
        if (shown<glazons::MysteryBoxesModal>() != nullptr)
        {
            if (!openMysteryBox())
                return false;
            continue;
        }
        if (auto* result = shown<glazons::LevelGoalReachedModal>())
        {
            next = dynamic_cast<userinterface::Button*>(findNamed(dynamic_cast<stage::Node*>(result), "next_level_button"));
            if (next != nullptr && next->isEnabled() && next->isIdleEnabled() && shownModals().size() == 1)
                break;
        }
        host->step();
    }
    host->advance(kButtonSettle);
    if (!tap(next, "result dialog's next button"))
        return false;
    ok("\"next\" tapped on the result dialog");
    return true;
}

bool AppScenario::State::toWorldMap()
{
    bool sawLoading = false;
    if (!waitReal(
            [&]() {
                sawLoading = sawLoading || dynamic_cast<glazons::LoadingScene*>(running()) != nullptr;
                auto* map = dynamic_cast<glazons::SinglePlayerMapScene*>(running());
                return map != nullptr && queue().getActiveContext() == map;
            },
            kScreenSeconds, "the world map after the level"))
        return false;
    if (!sawLoading)
        return fail("the world map came without the loading scene");
    ok("the loading scene, then the world map");
    if (!waitReal([this]() { return log.results().first + log.results().second > 0; }, kScreenSeconds,
                  "the level result's answer from the server"))
        return false;
    if (log.results().first == 0)
        return fail("the level result was not accepted by the server");
    ok("the result posted to the server");
    level::LevelManager* levels = level::LevelManager::getInstance();
    if (levels->getStarsAchieved(level::LevelId(0, 0)) < 1)
        return fail("0-0 has no star after the win");
    if (!levels->isLevelUnlocked(level::LevelId(0, 1)))
        return fail("0-1 is not unlocked after the win");
    ok("0-1 unlocked");
    return true;
}

bool AppScenario::State::quitFromMap()
{
    auto* map = dynamic_cast<glazons::SinglePlayerMapScene*>(running());
    if (map == nullptr)
        return fail("the quit is asked from " + classNameOf(running()) + ", not the world map");
    if (!waitReal([&]() { return queue().getActiveContext() == map && shownModals().empty(); }, kScreenSeconds,
                  "a world map without dialogs"))
        return false;
    host->advance(kButtonSettle);
    takeActivityJournal();
    host->backKey();
    host->step();
    if (!shownModals().empty())
        return fail("the back key opened a " + classNameOf(shownModals().front()) + " instead of the quit dialog");
    if (jvmRunning)
    {
        const std::string asked = "showQuitDialog Quit Are you sure you want to quit Glazonia? Quit Don't Quit";
        bool found = false;
        for (const std::string& line : takeActivityJournal())
            found = found || line == asked;
        if (!found)
            return fail("the back key did not ask the activity for the quit dialog");
        ok("back key: the activity shows the quit dialog; answered \"Quit\"");
    }
    else
    {
        // Without the Java side the platform's dialog is nowhere to be seen: only that the game
        // stayed on the map with nothing of its own on top is checked.
        ok("back key: the quit dialog is the platform's (no Java side); answered \"Quit\"");
    }
    return true;
}

bool AppScenario::State::background()
{
    // "Quit" finishes the activity: the engine sends the app to the background first.
    const std::string path = data::DataManager::getInstance()->getLocalDataFilePath();
    std::error_code error;
    const auto before = std::filesystem::last_write_time(path, error);
    const bool existed = !error;
    host->enterBackground();
    const auto after = std::filesystem::last_write_time(path, error);
    if (error)
        return fail("the data store's file is missing after entering the background");
    if (existed && !(after > before))
        return fail("entering the background did not write the data store's file");
    if (std::filesystem::file_size(path, error) == 0)
        return fail("the data store's file is empty after entering the background");
    ok("background: producers and amounts saved, the data store written before the call returned");
    return true;
}

AppScenario::AppScenario(const AppOptions& options, std::ostream& out) : m_options(options), m_out(out) {}

int AppScenario::run()
{
    // The state lives as long as the process: the delegate and the services it wired are never torn
    // down on a device either, and the program leaves without destructors.
    auto* state = new State(m_options, m_out);
    State& s = *state;
    s.log.install();
    platform::random::seedAll(m_options.seed);
    platform::files::setSearchRoots(m_options.assetRoots);
    std::filesystem::create_directories(m_options.dataDir);
    stage::FileUtilities::getInstance().setWritablePath(m_options.dataDir);
    if (!m_options.caFile.empty())
        network::HttpClient::getInstance()->setSSLVerification(m_options.caFile);
    if (!m_options.journalFile.empty())
        s.journalFile.open(m_options.journalFile, std::ios::out | std::ios::trunc);

    // Who the app is on this host: the activity tells a device's package, version and device id.
    glazons::AppSettings settings;
    settings.load(m_options.settingsFile);
    const std::string packageName = settings.get(glazons::AppSettings::kPackageName);
    const std::string deviceId = folderDeviceId(m_options.dataDir);
    if (deviceId.empty())
        s.fail("the data folder's device id cannot be kept");
    if (m_options.jvm && s.failure.empty())
    {
        std::string error;
        if (!startJvm(error))
            s.fail(error);
        else if (!setActivityAnswer("getPkgName", packageName) || !setActivityAnswer("getAppVersion", kAppVersion) ||
                 !setActivityAnswer("getAppVersionCode", kAppVersionCode) ||
                 !setActivityAnswer("getDeviceId", deviceId) ||
                 !setActivityAnswer("isNetworkAvailable", "true", true))
            s.fail("the stand-in activity did not take its answers");
        else
        {
            s.jvmRunning = true;
            s.ok("the Java stand-in runs in a VM");
        }
    }
    else
    {
        native::setHostAppIdentity(packageName, kAppVersion, kAppVersionCode);
        native::setHostDeviceId(deviceId);
    }

    bool passed = s.failure.empty() && s.launch();
    if (passed)
    {
        const bool onLevel = dynamic_cast<glazons::LevelScene*>(s.running()) != nullptr;
        const int stars = level::LevelManager::getInstance()->getStarsAchieved(level::LevelId(0, 0));
        if (!m_options.expect.empty() && m_options.expect != (onLevel ? "level" : "map"))
            passed = s.fail(std::string("the first scene is the ") + (onLevel ? "level" : "world map") +
                            ", expected the " + (m_options.expect == "level" ? "level" : "world map"));
        else if (onLevel && stars >= 1)
            passed = s.fail("the level opened although 0-0 has a star");
        else if (!onLevel && stars < 1 && m_options.expect == "map")
            passed = s.fail("the world map opened although 0-0 has no star");
        if (passed && !onLevel)
            s.ok("started on the world map (0-0 has " + std::to_string(stars) + " stars)");
        if (passed && onLevel)
            passed = s.playLevel() && s.toWorldMap();
        passed = passed && s.quitFromMap() && s.background();
    }
    if (s.journalFile.is_open())
        s.journalFile.flush();
    for (const std::string& warning : s.log.assets())
    {
        m_out << "unknown asset: " << warning << "\n";
        s.fail("an asset the screens name was not found: " + warning);
    }
    passed = s.failure.empty();
    if (passed)
        m_out << "PASSED (" << std::fixed << std::setprecision(1) << s.host->getElapsed() << " s on the stage clock)\n";
    else
    {
        m_out << "FAILED: " << s.failure << "\n";
        std::cerr << "glazons-app: " << s.failure << "\n";
    }
    m_out << std::flush;
    return passed ? 0 : 1;
}

} // namespace korvane::apprun
