#include "tools/glazons-app/KVAppSession.h"

#include "collapse/DataModels/KVLevelDataModel.h"
#include "collapse/DataModels/KVMatchBoardModel.h"
#include "collapse/KVSwap.h"
#include "data/KVDataManager.h"
#include "data/KVJsonValueFormatter.h"
#include "economy/KVEconomy.h"
#include "economy/ResourceStorage/KVResource.h"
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
#include "game/Nodes/Modals/GZLevelLostModal.h"
#include "game/Nodes/Modals/GZLevelPauseModal.h"
#include "game/Nodes/Modals/GZMysteryBoxesModal.h"
#include "game/Nodes/Modals/GZTournamentWinningsModal.h"
#include "game/GZResourceProducers.h"
#include "game/Nodes/World/GZSinglePlayerMapScene.h"
#include "level/KVLevelId.h"
#include "level/KVLevelManager.h"
#include "platform/stage/Widgets.h"
#include "tournament/KVTournamentManager.h"
#include "levelnodes/Controllers/KVBoardTouchHandler.h"
#include "levelnodes/Controllers/KVLevelController.h"
#include "levelnodes/Views/KVLevelView.h"
#include "native/Ads/KVAdManager.h"
#include "native/KVHostDevice.h"
#include "network/KVGameServerSessionManager.h"
#include "network/KVHttpClient.h"
#include "platform/files/FileLookup.h"
#include "platform/stage/Counted.h"
#include "platform/stage/Director.h"
#include "platform/stage/FileUtilities.h"
#include "platform/stage/HeadlessHost.h"
#include "platform/stage/Label.h"
#include "platform/stage/Scene.h"
#include "platform/stage/Widget.h"
#include "platform/system/AndroidLog.h"
#include "platform/system/Clock.h"
#include "platform/system/Random.h"
#include "tools/glazons-app/KVAppChecks.h"
#include "tools/glazons-app/KVAppHostSocial.h"
#include "tools/glazons-app/KVAppHostStore.h"
#include "tools/glazons-app/KVAppHostVideo.h"
#include "tools/glazons-app/KVAppJvm.h"
#include "userinterface/Modals/Base/KVModal.h"
#include "userinterface/Modals/Base/KVModalQueue.h"
#include "userinterface/Nodes/Base/KVButton.h"
#include "utility/KVSha1ContentProtector.h"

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

// The middle is taken in the node's own coordinates and then converted, so scaling and position of
// the parents are accounted for: a node of 100 by 40 gives the local point (50, 20).
stage::Vector2 centreOf(stage::Node* node)
{
    const stage::Size& size = node->getContentSize();
    return node->convertToWorld({size.width * 0.5f, size.height * 0.5f});
}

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
    // Exactly 32 lower-case hex digits are accepted. A missing file leaves the text empty and a
    // damaged one fails the test; in both cases a new id is made and replaces the file.
    auto valid = [](const std::string& text) {
        return text.size() == 32 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
    };
    if (valid(id))
        return id;
    std::random_device device;
    std::ostringstream made;
    // Four draws of eight digits give the 32 that the check above asks for. The width applies to
    // just one output and is set again each time; without the zero fill a small draw would leave
    // blanks in the id.
    for (int i = 0; i < 4; ++i)
        made << std::hex << std::setw(8) << std::setfill('0') << device();
    id = made.str();
    std::ofstream out(path, std::ios::out | std::ios::trunc);
    out << id << "\n";
    // If the file cannot be opened the id comes back empty, and start() fails on that instead of
    // running with an id the next start would not find.
    return out.good() ? id : std::string();
}

// The log line is searched for this text and what follows it is kept as the cause, so it must
// match the wording of the logged message exactly.
constexpr const char* kSignInFailed = "Game server request for the sign-in failed: ";

} // namespace

void AppLogWatch::install()
{
    // The sink captures this object, which must therefore live until uninstall() or the end of the
    // process. Counters are changed under the mutex, since log lines can come from other threads
    // than the one that reads them.
    platform::log::setSink([this](int priority, const std::string& tag, const std::string& text) {
        const char* level = priority >= platform::log::kError ? "E"
                            : priority >= platform::log::kWarn ? "W"
                            : priority >= platform::log::kInfo ? "I"
                                                               : "D";
        // A newline is added only where the text does not end in one, so each message takes its
        // own line on stderr.
        std::fprintf(stderr, "%s/%s: %s%s", level, tag.c_str(), text.c_str(),
                     !text.empty() && text.back() == '\n' ? "" : "\n");
        std::lock_guard<std::mutex> lock(mutex);
        // Trailing newlines are cut off. For a text of nothing but newlines the search gives npos,
        // and npos + 1 wraps to 0, which leaves an empty string.
        if (isUnknownAssetWarning(tag, text))
            unknownAssets.push_back(text.substr(0, text.find_last_not_of('\n') + 1));
        // The two result messages do not contain each other, so one log line raises just one of
        // the two counters.
        if (text.find("Level result sent to server.") != std::string::npos)
            ++resultsSent;
        if (text.find("Level result not sent to server.") != std::string::npos)
            ++resultsNotSent;
        const size_t signIn = text.find(kSignInFailed);
        if (signIn != std::string::npos)
        {
            // A later failure replaces an earlier one, so the reader gets the latest cause.
            signInFailure = text.substr(signIn + std::string(kSignInFailed).size());
            signInFailure = signInFailure.substr(0, signInFailure.find_last_not_of('\n') + 1);
        }
        // A line counts once for each watched text it contains, however often the text occurs in
        // it.
        for (auto& watched : counted)
            if (text.find(watched.first) != std::string::npos)
                ++watched.second;
    });
}

void AppLogWatch::uninstall()
{
    platform::log::setSink(platform::log::Sink());
}

std::vector<std::string> AppLogWatch::assets()
{
    // A copy is returned, so the caller can go through it after the lock is released while the
    // sink keeps adding.
    std::lock_guard<std::mutex> lock(mutex);
    return unknownAssets;
}

std::pair<int, int> AppLogWatch::results()
{
    std::lock_guard<std::mutex> lock(mutex);
    return {resultsSent, resultsNotSent};
}

std::string AppLogWatch::lastSignInFailure()
{
    std::lock_guard<std::mutex> lock(mutex);
    return signInFailure;
}

// Counting begins here: lines logged earlier are not included. Watching the same text again keeps
// its count, so a caller that wants only new lines has to compare with the count it read before.
void AppLogWatch::watch(const std::string& text)
{
    std::lock_guard<std::mutex> lock(mutex);
    for (auto& watched : counted)
        if (watched.first == text)
            return;
    counted.emplace_back(text, 0);
}

int AppLogWatch::count(const std::string& text)
{
    std::lock_guard<std::mutex> lock(mutex);
    for (auto& watched : counted)
        if (watched.first == text)
            return watched.second;
    // Zero also comes back for a text that was never watched.
    return 0;
}

AppSession::AppSession(const AppOptions& o, std::ostream& s) : options(o), out(s) {}

// The first failure is kept, because later ones are often just its consequences. The constant
// false lets a check end with "return fail(...)".
bool AppSession::fail(const std::string& what)
{
    if (failure.empty())
        failure = what;
    return false;
}

void AppSession::ok(const std::string& what)
{
    out << "ok: " << what << "\n" << std::flush;
}

// Used as the condition around a check that needs the server: true means do it. Offline it notes
// the check for the summary that finish() prints and returns false, which is not a failure.
bool AppSession::online(const std::string& what)
{
    if (!options.offline)
        return true;
    skipped.push_back(what);
    out << "skipped (offline): " << what << "\n" << std::flush;
    return false;
}

stage::Scene* AppSession::running() const
{
    return stage::Director::getInstance().getRunningScene();
}

userinterface::ModalQueue& AppSession::queue() const
{
    return *userinterface::ModalQueue::getInstance();
}

std::vector<userinterface::Modal*> AppSession::shownModals() const
{
    userinterface::ModalContext* context = queue().getActiveContext();
    // Without an active context there is nothing to ask the queue for, and the list is empty. An
    // empty list therefore does not prove that the map or level is in control; callers that need
    // this also compare the active context.
    return context != nullptr ? queue().getShownModals(context) : std::vector<userinterface::Modal*>();
}

std::string AppSession::shownNames() const
{
    std::string up;
    for (userinterface::Modal* modal : shownModals())
        up += (up.empty() ? "" : ", ") + classNameOf(modal);
    return up.empty() ? std::string("none") : up;
}

// For things that finish outside the frame loop, such as server answers. The time spent is added
// up in realSeconds, whether or not the condition was reached.
bool AppSession::waitReal(const std::function<bool()>& predicate, double seconds, const std::string& what)
{
    const double start = host->getElapsed();
    const bool reached = host->runUntil(predicate, seconds);
    realSeconds += host->getElapsed() - start;
    return reached || fail(what + " did not happen within " + std::to_string(static_cast<int>(seconds)) + " s");
}

// The condition is tested before the first frame, so a wait for something already true costs no
// time. Each step moves the host's clock, and that clock, not the wall clock, decides when the
// limit is reached.
bool AppSession::waitVirtual(const std::function<bool()>& predicate, double seconds, const std::string& what)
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

// A missing node is a failure here, so callers can pass the result of a search without testing it.
// The frame after the tap lets the app react before the caller looks again.
bool AppSession::tap(stage::Node* node, const std::string& what)
{
    if (node == nullptr)
        return fail("there is no " + what + " to tap");
    host->tap(centreOf(node));
    host->step();
    return true;
}

// The pause runs frames, so the node must still exist after it. A null node goes through the pause
// as well and fails in tap().
bool AppSession::tapWhenSettled(stage::Node* node, const std::string& what)
{
    host->advance(kButtonSettle);
    return tap(node, what);
}

data::Value AppSession::videoAdConfigs(const std::vector<int>& adTypes)
{
    data::Value configs(data::Value::kVector);
    // One entry for each type, in the given order, alike in everything but the type. An empty list
    // gives an empty vector.
    for (int adType : adTypes)
    {
        data::Value config(data::Value::kMap);
        config[native::AdManager::kAdType] = data::Value(adType);
        config[native::AdManager::kAndroid] = data::Value(true);
        config[native::AdManager::kIos] = data::Value(true);
        config[native::AdManager::kSegment] = data::Value(0);
        config[native::AdManager::kMaxTimes] = data::Value(5);
        config[native::AdManager::kDaysUntilNonPayer] = data::Value(0);
        config[native::AdManager::kProbability] = data::Value(100);
        config[native::AdManager::kLevelCompletedThreshold] = data::Value(0);
        configs.pushBack(config);
    }
    return configs;
}

// The dialog is passed as a function and asked again on each frame, so the wait can begin before
// the dialog exists. The button counts as ready only when it is visible and enabled and its dialog
// is the last in the shown list; otherwise a dialog on top could take the tap.
bool AppSession::tapInDialog(const std::function<userinterface::Modal*()>& dialog, const std::string& name,
                             const std::string& what)
{
    stage::Widget* button = nullptr;
    std::string seen;
    if (!waitVirtual(
            [&]() {
                userinterface::Modal* modal = dialog();
                seen = shownNames();
                // A null dialog passes through the cast and the search as null, so this line needs
                // no test of its own while the dialog is still to come.
                button = dynamic_cast<stage::Widget*>(findNamed(dynamic_cast<stage::Node*>(modal), name));
                const std::vector<userinterface::Modal*> up = shownModals();
                return modal != nullptr && button != nullptr && button->isVisible() && button->isEnabled() &&
                       !up.empty() && up.back() == modal;
            },
            kScreenSeconds, "the " + what + " taking taps"))
    {
        // The timed-out wait has already stored a failure, and this adds the dialogs seen on the
        // last frame to it.
        failure += " (dialogs up: " + seen + ")";
        return false;
    }
    return tapWhenSettled(button, what);
}

// A step can be tapped once the map is the active context, no dialog is up, the step's node exists
// and the golden glazons counter is enabled. The counter stands for the whole HUD: while it is
// disabled the map is not taken as idle.
bool AppSession::tapMapStep(const std::string& step)
{
    stage::Node* node = nullptr;
    std::string missing;
    if (!waitVirtual(
            [&]() {
                auto* map = dynamic_cast<glazons::SinglePlayerMapScene*>(running());
                auto* counter = dynamic_cast<stage::Widget*>(findNamed(running(), "goldenGlazon"));
                node = map != nullptr ? findNamed(map, step) : nullptr;
                // Cleared on each frame, so it names the first condition that does not hold right
                // now. An empty text is the sign of success, and after a timeout the last reason
                // goes into the failure.
                missing.clear();
                if (map == nullptr)
                    missing = "the running scene is " + classNameOf(running());
                else if (queue().getActiveContext() != map)
                    missing = "the map is not the active context";
                else if (!shownModals().empty())
                    missing = "dialogs up: " + shownNames();
                else if (node == nullptr)
                    missing = "the map has no node " + step;
                else if (counter == nullptr || !counter->isEnabled())
                    missing = "the HUD takes no taps";
                return missing.empty();
            },
            kScreenSeconds, "an idle world map with the step " + step))
    {
        failure += " (" + missing + ")";
        return false;
    }
    return tapWhenSettled(node, "map's step " + step);
}

// Waits for the intro to appear before tapping, so it can be called as soon as the level is asked
// for. It ends when no dialog at all is left, not just the intro.
bool AppSession::closeLevelIntro(const std::string& where)
{
    if (!waitVirtual([&]() { return shown<glazons::LevelGoalExclaimModal>() != nullptr; }, kScreenSeconds,
                     "the level's intro on " + where))
        return false;
    if (!tapIn<glazons::LevelGoalExclaimModal>("touchPanel", "intro's touch panel"))
        return false;
    return waitVirtual([&]() { return shownModals().empty(); }, kScreenSeconds, "the intro's closing on " + where);
}

// Leaving goes through two dialogs: the pause menu's home button brings up the level-lost dialog,
// whose own home button leads to the map. Calling this outside a level fails at the missing pause
// button.
bool AppSession::leaveLevelFromPause(const std::string& where)
{
    if (!tapWhenSettled(findNamed(running(), "pause_button"), "level's pause button"))
        return false;
    if (!tapIn<glazons::LevelPauseModal>("homeButton", "pause menu's home button"))
        return false;
    if (!tapIn<glazons::LevelLostModal>("homeButton", "level-lost dialog's home button"))
        return false;
    // The map has to be the active context too, since its scene can be running before its dialogs
    // can be shown.
    return waitReal(
        [&]() {
            auto* map = dynamic_cast<glazons::SinglePlayerMapScene*>(running());
            return map != nullptr && queue().getActiveContext() == map;
        },
        kScreenSeconds, "the world map after leaving " + where);
}

// Searches depth first, the root included, and returns the first match. If a name occurs twice,
// the one in the earlier branch wins; a caller that wants a particular one must start from a node
// nearer to it.
stage::Node* AppSession::findNamed(stage::Node* root, const std::string& name)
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

// Name and tag must match on the same node. A node with the right name and another tag does not
// end the search, which is how one row is picked among several whose buttons share a name.
stage::Node* AppSession::findTagged(stage::Node* root, const std::string& name, int tag)
{
    if (root == nullptr)
        return nullptr;
    if (root->getName() == name && root->getTag() == tag)
        return root;
    for (stage::Node* child : root->getChildren())
        if (stage::Node* found = findTagged(child, name, tag))
            return found;
    return nullptr;
}

// Empty for a missing node, for one that is not a label and for a label without text, so a
// comparison with an expected text fails in all three cases.
std::string AppSession::textOf(stage::Node* root, const std::string& name)
{
    auto* label = dynamic_cast<stage::LabelProtocol*>(findNamed(root, name));
    return label != nullptr ? label->getString() : std::string();
}

std::string AppSession::classNameOf(const void* object, const std::type_info& type)
{
    if (object == nullptr)
        return "nothing";
    int status = 0;
    // The demangled name is allocated with malloc and belongs to the caller, hence the free below,
    // which accepts null. If demangling fails, the raw type name is used.
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string text = status == 0 && name != nullptr ? name : type.name();
    std::free(name);
    return text;
}

unsigned long long AppSession::amountOf(const std::string& resourceId)
{
    // Asks whether the economy is set up before fetching it, so an amount can be read at any time;
    // before that the answer is 0.
    economy::Economy* economy = economy::Economy::isInitialized() ? economy::Economy::getInstance() : nullptr;
    return economy != nullptr ? economy->getResourceStorage()->getAmount(economy::Resource(resourceId)) : 0;
}

bool AppSession::start()
{
    // Without the Java side the host answers as a phone's store does.
    if (!options.jvm)
    {
        AppHostStore::install();
        AppHostVideo::install();
        AppHostSocial::install();
    }
    glazons::AppSettings settings;
    settings.load(options.settingsFile);
    const std::string packageName = settings.get(glazons::AppSettings::kPackageName);
    const std::string deviceId = folderDeviceId(options.dataDir);
    if (deviceId.empty())
        return fail("the data folder's device id cannot be kept");
    if (options.jvm)
    {
        // The activity's answers are set right after the VM starts and before launch(), because
        // the app asks for its package, version and device id while it starts.
        std::string error;
        if (!startJvm(error))
            return fail(error);
        if (!setActivityAnswer("getPkgName", packageName) || !setActivityAnswer("getAppVersion", kAppVersion) ||
            !setActivityAnswer("getAppVersionCode", kAppVersionCode) || !setActivityAnswer("getDeviceId", deviceId) ||
            !setActivityAnswer("isNetworkAvailable", "true", true))
            return fail("the stand-in activity did not take its answers");
        jvmRunning = true;
        ok("the Java stand-in runs in a VM");
    }
    else
    {
        // Who the app is on this host: the activity tells a device's package, version and device id.
        native::setHostAppIdentity(packageName, kAppVersion, kAppVersionCode);
        native::setHostDeviceId(deviceId);
        native::setHostNetworkAvailable(true);
    }
    // The three answers are set with or without the VM; jvmRunning tells each helper which side
    // has to hold them, so it must have its final value by now.
    if (!AppHostStore::setAnswer(options.store, jvmRunning))
        return fail("the store did not take its answer \"" + options.store + "\"");
    if (!AppHostVideo::setAnswer(options.video, jvmRunning))
        return fail("the videos did not take their answer \"" + options.video + "\"");
    if (!AppHostSocial::setAnswer(options.social, jvmRunning))
        return fail("the social network did not take its account \"" + options.social + "\"");
    // The order is fixed: launch() creates the host that signedIn() runs, and the first scene is
    // judged last. A false stops the chain with its failure stored.
    return launch() && signedIn() && checkFirstScene();
}

bool AppSession::signedIn()
{
    network::GameServerSessionManager* session = network::GameServerSessionManager::getInstance();
    if (options.offline)
    {
        // The returned value is not needed here; the call is made to list the sign-in among the
        // skipped checks.
        online("the sign-in with the game server");
        return true;
    }
    // The sign-in's answer (or its failure) may still be on its way when the first scene is up.
    const bool answered = host->runUntil(
        [&]() { return session->isConnectedToGameServer() || !log.lastSignInFailure().empty(); }, kStartupSeconds);
    // The connection decides, not the wait's result, because the wait also ends on a logged
    // failure. The message then has three forms: the logged cause if there is one, a refusal if
    // the wait ended without one, and otherwise the timeout.
    if (!session->isConnectedToGameServer())
    {
        const std::string cause = log.lastSignInFailure();
        return fail("the game server at " + session->getBaseUrl() + " was not reached: " +
                    (cause.empty() ? (answered ? std::string("the sign-in was refused")
                                               : "no answer to the sign-in within " +
                                                     std::to_string(static_cast<int>(kStartupSeconds)) + " s")
                                   : cause));
    }
    ok("signed in with the game server as user " + session->gameServerUserId());
    return true;
}

bool AppSession::onLevel() const
{
    return dynamic_cast<glazons::LevelScene*>(running()) != nullptr;
}

bool AppSession::onWorldMap() const
{
    return dynamic_cast<glazons::SinglePlayerMapScene*>(running()) != nullptr;
}

// Compares the first scene with the run's expectation and with the saved stars of 0-0. Anything
// that is not a level counts as the map, which holds because launch() waited for one of the two.
bool AppSession::checkFirstScene()
{
    const bool level = onLevel();
    const int stars = level::LevelManager::getInstance()->getStarsAchieved(level::LevelId(0, 0));
    if (!options.expect.empty() && options.expect != (level ? "level" : "map"))
        return fail(std::string("the first scene is the ") + (level ? "level" : "world map") + ", expected the " +
                    (options.expect == "level" ? "level" : "world map"));
    // Applies with or without an expectation: 0-0 opens by itself only as long as it has no star.
    if (level && stars >= 1)
        return fail("the level opened although 0-0 has a star");
    if (!level && stars < 1 && options.expect == "map")
        return fail("the world map opened although 0-0 has no star");
    if (!level)
        ok("started on the world map (0-0 has " + std::to_string(stars) + " stars)");
    return true;
}

bool AppSession::launch()
{
    // The journal is hooked before the delegate is launched, or the first steps would be missed.
    // The entries are kept for the order check below, printed in milliseconds, and written to the
    // journal file in seconds, separated by tabs.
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
    // The host's clock starts at the wall clock unless the run names its own epoch: level results,
    // timers and notifications carry real times.
    const int64_t epoch = options.startMicros != 0 ? options.startMicros : platform::clock::nowMicros();
    // The host comes before the delegate because it provides the stage on which the delegate is
    // launched. Both are members, since the frames of the whole session run through them.
    host = std::make_unique<stage::HeadlessHost>(stage::Size(640.0f, 1136.0f), false, epoch);
    delegate = std::make_unique<glazons::AppDelegate>(options.settingsFile);
    if (!host->launch(*delegate))
        return fail("the delegate's launch answered false");
    ok("launched");
    // A true answer from the launch is only the beginning: the start-up sequence continues over
    // the following frames, so its end is waited for before the journal is checked for
    // completeness and order.
    if (!waitReal([this]() { return delegate->isLaunched(); }, kStartupSeconds, "the start-up sequence's end"))
        return false;
    const std::string journalFault = checkJournal(journal, startupStepsInOrder());
    if (!journalFault.empty())
        return fail(journalFault);
    double total = 0.0;
    for (const JournalLine& line : journal)
        total += line.seconds;
    std::ostringstream figure;
    figure << "the " << journal.size() << " start-up steps ran in order (" << std::fixed << std::setprecision(1)
           << total * 1000.0 << " ms)";
    ok(figure.str());
    // Either scene ends the wait; which one is right is left to checkFirstScene().
    return waitReal(
        [this]() {
            return dynamic_cast<glazons::LevelScene*>(running()) != nullptr ||
                   dynamic_cast<glazons::SinglePlayerMapScene*>(running()) != nullptr;
        },
        kScreenSeconds, "the first scene");
}

// As a player does: the box once it takes taps, then each card of a cards box as it comes up,
// until the dialog has gone.
bool AppSession::openMysteryBox()
{
    auto* boxes = shown<glazons::MysteryBoxesModal>();
    // The handle keeps the dialog alive after it has closed. This keeps its address from being
    // reused, so the comparison in the loop below cannot take a new dialog for this one.
    stage::Handle<stage::Node> held(dynamic_cast<stage::Node*>(boxes));
    const double start = host->getElapsed();
    std::vector<bool> turned(3, false);
    OpenedBox opened;
    unsigned long long before = 0;
    stage::Handle<stage::Node> reveal;
    // Each pass does one thing: tap the box, turn one card, or run one frame. Then the dialog's
    // state is read afresh. The loop ends once this dialog is no longer the one shown.
    while (shown<glazons::MysteryBoxesModal>() == boxes)
    {
        if (host->getElapsed() - start > kScreenSeconds)
            return fail("the mystery box dialog did not close within " + std::to_string(static_cast<int>(kScreenSeconds)) +
                        " simulated s");
        userinterface::Button* box = boxes->getBoxButton();
        // A tap count of zero limits this branch to the first tap; afterwards the passes go to the
        // cards or just run frames.
        if (boxes->getTapCount() == 0 && boxes->isEnabled() && box != nullptr && box->isEnabled())
        {
            host->advance(kButtonSettle);
            // The reward is drawn on entry: what the player holds of it before the tap.
            const economy::ResourceAmount& reward = boxes->getMysteryBoxManager().getReward();
            opened.resourceId = reward.getResource().getId();
            opened.amount = reward.getAmount();
            // Read directly before the tap and after the settling frames, so the difference at the
            // end contains only what the box gave.
            before = amountOf(opened.resourceId);
            if (!tap(box, "mystery box"))
                return false;
            continue;
        }
        if (auto* cards = boxes->getCardsRevealNode())
        {
            // Holding the reveal keeps its nodes in place while frames run between finding a card
            // and tapping it.
            reveal = stage::Handle<stage::Node>(dynamic_cast<stage::Node*>(cards));
            opened.cards = true;
            opened.cardsShown = cards->getCardsShown();
            opened.charactersUnlocked = cards->getCharactersUnlocked();
            opened.repeatedCards = cards->getRepeatedCards();
            bool tapped = false;
            // At most one card is turned in each pass. Cards come up one after another, so one
            // that is not yet visible or enabled is skipped and found on a later pass; the flags
            // keep a turned card from being tapped again.
            for (int index = 0; index < 3 && !tapped; ++index)
            {
                auto* card = dynamic_cast<stage::Widget*>(
                    findNamed(reveal.get(), "characterButton_" + std::to_string(index)));
                if (!turned[static_cast<size_t>(index)] && card != nullptr && card->isVisible() && card->isEnabled())
                {
                    host->advance(kButtonSettle);
                    tapped = tap(card, "card");
                    turned[static_cast<size_t>(index)] = true;
                    ++opened.cardsTurned;
                }
            }
            if (tapped)
                continue;
        }
        host->step();
    }
    // The gain is measured from the balance before the tap: 10 held before and 13 after gives 3,
    // which must equal the drawn amount unless the reward is cards.
    opened.given = amountOf(opened.resourceId) - before;
    // A reward other than cards (which the reveal deals out) arrives whole and once.
    if (!opened.resourceId.empty() && !opened.cards && opened.given != opened.amount)
        return fail("the mystery box's " + std::to_string(opened.amount) + " " + opened.resourceId + " gave " +
                    std::to_string(opened.given));
    // Kept so that a scenario can look at the details later; the checks here cover only the amount
    // and the closing.
    openedBoxes.push_back(opened);
    std::ostringstream line;
    line << "a mystery box opened: " << opened.amount << " " << opened.resourceId;
    if (opened.cards)
        line << ", the card reveal turned " << opened.cardsTurned << " of 3 cards (" << opened.charactersUnlocked
             << " characters unlocked, " << opened.repeatedCards << " repeats)";
    line << "; its dialog closed";
    ok(line.str());
    return true;
}

bool AppSession::playLevel()
{
    // The first start's level: 0-0 has to be won, and the result dialog is then left by its next
    // button.
    return playLevel(level::LevelId(0, 0), true) && leaveWonLevel();
}

// Plays the level on screen by dragging valid swaps until it ends. With mustWin, running out of
// moves is a failure; without it, a loss is a normal result and lastWon tells which it was. Leaves
// the result dialog to the caller.
bool AppSession::playLevel(const level::LevelId& expected, bool mustWin)
{
    auto* scene = dynamic_cast<glazons::LevelScene*>(running());
    const std::string name =
        std::to_string(expected.getWorldNumber()) + "-" + std::to_string(expected.getLevelNumber());
    if (scene == nullptr)
        return fail("level " + name + " was expected, the running scene is " + classNameOf(running()));
    if (scene->getLevelId() != expected)
        return fail("the level scene plays " + std::to_string(scene->getLevelId().getWorldNumber()) + "-" +
                    std::to_string(scene->getLevelId().getLevelNumber()) + ", not " + name);
    // Each part is fetched only if the one before it exists, so a scene without a loaded level
    // ends in the message below and not in a null access.
    levelnodes::LevelView* view = scene->getLevelView();
    levelnodes::LevelController* controller = view != nullptr ? view->getController() : nullptr;
    auto* board = view != nullptr ? dynamic_cast<glazons::BoardView*>(view->getBoardView()) : nullptr;
    if (controller == nullptr || board == nullptr || !controller->getBoardModel())
        return fail("the level scene of " + name + " shows no board (was its file cached?)");
    ok("level " + name + " opened");

    if (!waitVirtual([this]() { return shown<glazons::LevelGoalExclaimModal>() != nullptr; }, kScreenSeconds,
                     "the level's intro"))
    {
        failure += " (dialogs up: " + shownNames() + ")";
        return false;
    }
    host->advance(kButtonSettle);
    // Fetched again after the pause, because the intro may have closed during those frames and the
    // earlier pointer would be stale.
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
    // A reached goal always ends the loop. An exhausted move limit ends it only when a loss is
    // allowed; with mustWin the loop is entered once more, and the first check inside reports the
    // failure.
    while (!controller->isGoalReached() && !(controller->isLimitReached() && !mustWin))
    {
        if (controller->isLimitReached())
            return fail("the level's moves ran out after " + std::to_string(turns) + " swaps");
        // Bounds the play for levels whose goal stays out of reach while moves remain; the moves
        // label in the message shows how far it got.
        if (turns >= kMaxTurns)
            return fail(std::string(mustWin ? "no win" : "no result") + " after " + std::to_string(kMaxTurns) +
                        " swaps (the moves label shows \"" + textOf(running(), "moves_label") + "\")");
        // The end of the level and an open dialog also end this wait, because the board may take
        // no touches in either case and the wait would run to its limit.
        if (!waitVirtual(
                [&]() {
                    return controller->isGoalReached() || controller->isLimitReached() || !shownModals().empty() ||
                           board->getTouchHandler()->areTouchesEnabled();
                },
                kTurnSeconds, "the board's taking touches before swap " + std::to_string(turns + 1)))
            return false;
        // Goes back to the loop's condition, which tells a win from a loss. This comes before the
        // dialog check, since a dialog is to be expected once the level has ended.
        if (controller->isGoalReached() || controller->isLimitReached())
            continue;
        if (!shownModals().empty())
            return fail("a " + classNameOf(shownModals().front()) + " came up during play");
        std::shared_ptr<collapse::Swap> swap;
        // The first swap in the model's list is taken and other kinds of moves are passed over.
        // There is no search for a good move, so whether the level is won depends on the board and
        // thus on the seed.
        for (const auto& move : controller->getBoardModel()->allMoves())
            if ((swap = std::dynamic_pointer_cast<collapse::Swap>(move)))
                break;
        if (!swap)
            return fail("the board on screen offers no valid swap");
        // The tile positions are in the board's coordinates and the host takes world ones. The
        // swap is made as a real drag, so the board's touch handling is exercised along with the
        // rules.
        host->drag(board->convertToWorld(board->boardTilePosition(swap->getFrom())),
                   board->convertToWorld(board->boardTilePosition(swap->getTo())));
        ++turns;
        host->step();
    }
    const int stars = controller->getLevelDataModel() != nullptr ? controller->getLevelDataModel()->getStarsAchieved() : 0;
    lastScore = controller->getLevelDataModel() != nullptr ? controller->getLevelDataModel()->getScore() : 0;
    lastWon = controller->isGoalReached();
    std::ostringstream won;
    won << (lastWon ? "won " : "lost ") << name << " after " << turns << " swaps with " << stars << " star"
        << (stars == 1 ? "" : "s") << " and " << lastScore << " points";
    // A win has to carry at least one star, since the unlocking of the next level is checked after
    // it. The score and the outcome are stored before this check, the stars only after it.
    if (lastWon && stars < 1)
        return fail("the level ended as a win without a star");
    lastStars = stars;
    ok(won.str());
    return true;
}

// Leaves the result dialog by the named button, which need not be the next button. Mystery boxes
// that come up on the way are opened first.
bool AppSession::leaveWonLevel(const std::string& button)
{

    // The result dialog; a box won on the way opens its own dialog, which the player opens and waits out.
    userinterface::Button* next = nullptr;
    userinterface::Button* pressed = nullptr;
    const double start = host->getElapsed();
    while (true)
    {
        // The limit covers the whole way including opened boxes, because the start time is not
        // reset after one.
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
            // The next button is looked up even when another is to be pressed, because its state
            // tells that the dialog is complete. The dialog must also be the only one up, or a box
            // about to be opened could be missed.
            next = dynamic_cast<userinterface::Button*>(findNamed(dynamic_cast<stage::Node*>(result), "next_level_button"));
            // The next button's pulse says the dialog has shown all it shows.
            if (next != nullptr && next->isEnabled() && next->isIdleEnabled() && shownModals().size() == 1)
            {
                pressed = dynamic_cast<userinterface::Button*>(findNamed(dynamic_cast<stage::Node*>(result), button));
                if (pressed == nullptr)
                    return fail("the result dialog has no " + button);
                if (pressed->isEnabled())
                    break;
            }
        }
        host->step();
    }
    host->advance(kButtonSettle);
    const bool isNext = button == "next_level_button";
    if (!tap(pressed, isNext ? std::string("result dialog's next button") : "result dialog's " + button))
        return false;
    ok(isNext ? std::string("\"next\" tapped on the result dialog") : button + " tapped on the result dialog");
    return true;
}

// Follows the way from a won 0-0 to the map and checks what the win left behind: the posted
// result, the star and the unlocked 0-1. It relies on the result dialog having been left just
// before.
bool AppSession::toWorldMap()
{
    bool sawLoading = false;
    if (!waitReal(
            [&]() {
                // Remembered across frames, because the loading scene is already gone when the map
                // appears. The wait itself asks only for the map, so a missing loading scene gets
                // its own message.
                sawLoading = sawLoading || dynamic_cast<glazons::LoadingScene*>(running()) != nullptr;
                auto* map = dynamic_cast<glazons::SinglePlayerMapScene*>(running());
                return map != nullptr && queue().getActiveContext() == map;
            },
            kScreenSeconds, "the world map after the level"))
        return false;
    if (!sawLoading)
        return fail("the world map came without the loading scene");
    ok("the loading scene, then the world map");
    if (online("the level result posted to the server"))
    {
        // Either answer ends the wait, accepted or not, so a refusal is reported at once and not
        // as a timeout. The counters start with the session, so this shows that at least one
        // result got through.
        if (!waitReal([this]() { return log.results().first + log.results().second > 0; }, kScreenSeconds,
                      "the level result's answer from the server"))
            return false;
        if (log.results().first == 0)
            return fail("the level result was not accepted by the server");
        ok("the result posted to the server");
    }
    level::LevelManager* levels = level::LevelManager::getInstance();
    if (levels->getStarsAchieved(level::LevelId(0, 0)) < 1)
        return fail("0-0 has no star after the win");
    if (!levels->isLevelUnlocked(level::LevelId(0, 1)))
        return fail("0-1 is not unlocked after the win");
    ok("0-1 unlocked");
    return true;
}

// Brings the map to rest: winnings are collected and mystery boxes opened until a full second
// passes without a dialog. Any other dialog is a failure. Callers can then tap the map or press
// back without something unexpected on top.
bool AppSession::settleOnMap()
{
    auto* map = dynamic_cast<glazons::SinglePlayerMapScene*>(running());
    if (map == nullptr)
        return fail("the world map was expected, the running scene is " + classNameOf(running()));
    if (!waitReal([&]() { return queue().getActiveContext() == map; }, kScreenSeconds, "the world map's dialogs' end"))
        return false;
    // The map checks the tournaments once they are refreshed: what the server reports comes up then.
    tournament::TournamentManager* tournaments = tournament::TournamentManager::getInstance();
    // Offline the refresh is not waited for, as there is no server to answer it.
    if (!options.offline &&
        !waitReal([&]() { return tournaments->isRefreshed(); }, kScreenSeconds, "the tournaments' refresh"))
        return false;
    const double start = host->getElapsed();
    while (true)
    {
        // One limit for the whole settling, with the time spent in handled dialogs included, so
        // dialogs that keep coming cannot hold the run forever.
        if (host->getElapsed() - start > 3 * kScreenSeconds)
            return fail("the world map kept dialogs up (" + shownNames() + ")");
        if (shown<glazons::TournamentWinningsModal>() != nullptr)
        {
            if (!collectWinnings())
                return false;
            // Counted so that a scenario can tell whether winnings came up while the map settled.
            ++winningsCollected;
            continue;
        }
        if (shown<glazons::MysteryBoxesModal>() != nullptr)
        {
            if (!openMysteryBox())
                return false;
            continue;
        }
        // A second without a dialog, the map's own checks done.
        if (queue().getActiveContext() == map && shownModals().empty() &&
            host->runUntil([&]() { return !shownModals().empty(); }, 1.0) == false)
            return true;
        // Reached when the quiet second was interrupted or a dialog was up already. The two known
        // kinds are left for the next pass; a frame without any dialog simply starts the test
        // again.
        if (!shownModals().empty() && shown<glazons::TournamentWinningsModal>() == nullptr &&
            shown<glazons::MysteryBoxesModal>() == nullptr)
            return fail("the world map showed a " + classNameOf(shownModals().front()) + " nobody asked for");
    }
}

// Plays the winnings dialog through and checks it against the manager's data: the rank, the prizes
// shown, the amounts received and the removal of the claim.
bool AppSession::collectWinnings()
{
    auto* modal = shown<glazons::TournamentWinningsModal>();
    tournament::TournamentManager* tournaments = tournament::TournamentManager::getInstance();
    if (modal == nullptr || tournaments->getWinnings().empty())
        return fail("no tournament winnings to collect");
    // Copied, not referenced, because the claim takes the entry out of the manager's list while
    // its prize and id are still needed below.
    const tournament::TournamentWinnings winnings = tournaments->getWinnings().front();
    stage::Handle<stage::Node> held(dynamic_cast<stage::Node*>(modal));
    const economy::Price prize = economy::Economy::getInstance()->priceFromString(winnings.getPrizeCode());
    std::vector<unsigned long long> before;
    // One balance for each prize, in the same order, so the index i stands for the same resource
    // in both lists later on.
    for (const economy::ResourceAmount& amount : prize)
        before.push_back(amountOf(amount.getResource().getId()));
    auto* rank = dynamic_cast<stage::Text*>(findNamed(modal->getRoot(), "rankLabel"));
    const std::string shownRank = rank != nullptr ? rank->getString() : std::string();
    // The finish rank counts from zero and the label from one: finish rank 0 is shown as "#1".
    if (shownRank != "#" + std::to_string(winnings.getFinishRank() + 1))
        return fail("the winnings dialog shows the rank \"" + shownRank + "\" for the finish rank " +
                    std::to_string(winnings.getFinishRank()));
    // The prizes show once the box is opened: the player taps it, then the collect button.
    if (!waitVirtual([&]() { return modal->getRoot() != nullptr; }, kScreenSeconds, "the winnings dialog's layout"))
        return false;
    if (!tapWhenSettled(findNamed(modal->getRoot(), "openBoxButton"), "winnings dialog's prize box"))
        return false;
    // The opened layout fades in, so it must be visible and fully opaque before its labels are
    // read and its button is tapped.
    stage::Node* opened = findNamed(modal->getRoot(), "boxOpenedLayout");
    if (!waitVirtual([&]() { return modal->isBoxOpened() && opened != nullptr && opened->isVisible() &&
                                    opened->getOpacity() == 255; },
                     kScreenSeconds, "the prize box's opening"))
        return false;
    for (size_t i = 0; i < prize.size(); ++i)
    {
        // The labels are numbered from 1, so prize 0 is in "prizeLabel_1". Searching below the
        // opened layout keeps nodes elsewhere in the dialog out of it.
        auto* label = dynamic_cast<stage::Text*>(findNamed(opened, "prizeLabel_" + std::to_string(i + 1)));
        const std::string amount = std::to_string(prize[i].getAmount());
        if (label == nullptr || !label->isVisible() || label->getString() != amount)
            return fail("the opened prize box shows \"" + (label != nullptr ? label->getString() : std::string()) +
                        "\" as prize " + std::to_string(i + 1) + ", not " + amount);
    }
    if (!tapWhenSettled(findNamed(opened, "collectButton"), "winnings dialog's collect button"))
        return false;
    // Waited for in real time, since the claim goes to the server. A different winnings dialog
    // also ends the wait; settleOnMap() handles that one on its next pass.
    if (!waitReal([&]() { return shown<glazons::TournamentWinningsModal>() != modal; }, kScreenSeconds,
                  "the winnings dialog's closing after the claim"))
        return false;
    std::ostringstream got;
    for (size_t i = 0; i < prize.size(); ++i)
    {
        const std::string id = prize[i].getResource().getId();
        const unsigned long long now = amountOf(id);
        if (now != before[i] + prize[i].getAmount())
            return fail("after the claim " + id + " is " + std::to_string(now) + ", expected " +
                        std::to_string(before[i]) + " + " + std::to_string(prize[i].getAmount()));
        got << (i == 0 ? "" : ", ") << "+" << prize[i].getAmount() << " " << id;
    }
    // A claimed prize must not remain in the list, or the same winnings could come up again.
    // Entries are compared by prize id, as the list may hold others still to be claimed.
    for (const tournament::TournamentWinnings& left : tournaments->getWinnings())
        if (left.getPrizeId() == winnings.getPrizeId())
            return fail("the claimed winnings are still held as unclaimed");
    ok("the tournament winnings dialog (" + winnings.getTournamentName() + ", " + shownRank +
       "): collect claimed the prize, " + got.str());
    return true;
}

bool AppSession::quitFromMap()
{
    auto* map = dynamic_cast<glazons::SinglePlayerMapScene*>(running());
    if (map == nullptr)
        return fail("the quit is asked from " + classNameOf(running()) + ", not the world map");
    // With the map at rest the back key reaches the map itself; an open dialog could take it
    // instead.
    if (!settleOnMap())
        return false;
    host->advance(kButtonSettle);
    // Reading the activity's journal empties it, so the search below sees only what was asked
    // after the back key.
    takeActivityJournal();
    host->backKey();
    host->step();
    if (!shownModals().empty())
        return fail("the back key opened a " + classNameOf(shownModals().front()) + " instead of the quit dialog");
    if (jvmRunning)
    {
        const std::string asked = "showQuitDialog Quit Are you sure you want to quit Glazonia? Quit Don't Quit";
        bool found = false;
        // One of the lines must equal the expected call completely, texts and buttons included.
        // Other calls made in the same frames are passed over.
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

bool AppSession::background()
{
    // "Quit" finishes the activity: the engine sends the app to the background first.
    data::DataManager* store = data::DataManager::getInstance();
    const std::string path = store->getLocalDataFilePath();
    // Entering the background makes the app save, so everything compared below must come after
    // this call.
    host->enterBackground();
    // What the file holds once the call has returned, read back and compared with what the app holds.
    std::vector<std::pair<std::string, data::Value>> expected;
    expected.emplace_back(economy::Economy::kDataKeyResources,
                          economy::Economy::getInstance()->getResourceStorage()->getResourcesToValue());
    const data::Value& producers = store->getValue(glazons::ResourceProducers::kDataKey);
    // Checked before the comparison, because a missing entry would otherwise be compared as an
    // empty value and could hide that the producers had saved nothing.
    if (producers.getType() != data::Value::kMap)
        return fail("the resource producers kept no state in the data store on entering the background");
    expected.emplace_back(glazons::ResourceProducers::kDataKey, producers);
    // The file is protected with the store's salt, so the salt is passed along to read it back. An
    // empty answer means that all expected values were found.
    const std::string fault = checkSavedValues(path, store->getProtectionSalt(), expected);
    if (!fault.empty())
        return fail("after entering the background " + fault);
    ok("background: producers and amounts saved, the data store's file read back holds them (" +
       std::to_string(amountOf("goldenGlazons")) + " goldenGlazons)");
    return true;
}

// Turns the session into its verdict: the summary or the failure is printed and 0 or 1 returned.
// It also works after a start that failed early, before a host existed.
int AppSession::finish()
{
    if (journalFile.is_open())
        journalFile.flush();
    // Each asset warning is printed, but it becomes the reported failure only if nothing failed
    // before. A run whose checks all passed still fails if a screen named an unknown asset.
    for (const std::string& warning : log.assets())
    {
        out << "unknown asset: " << warning << "\n";
        fail("an asset the screens name was not found: " + warning);
    }
    const bool passed = failure.empty();
    if (passed)
    {
        out << "PASSED (" << std::fixed << std::setprecision(1) << (host ? host->getElapsed() : 0.0)
            << " s on the stage clock";
        if (options.offline)
            out << "; offline: skipped " << skipped.size() << " check" << (skipped.size() == 1 ? "" : "s")
                << " that need" << (skipped.size() == 1 ? "s" : "") << " the game server";
        out << ")\n";
    }
    else
    {
        out << "FAILED: " << failure << "\n";
        // Repeated on stderr, so the reason is seen even when the normal output goes elsewhere.
        std::cerr << "glazons-app: " << failure << "\n";
    }
    out << std::flush;
    return passed ? 0 : 1;
}

} // namespace korvane::apprun
