// One run of the app on the headless stage host: the host and the application delegate, what the
// log says, and the steps every scenario is made of (the launch, a level played, the world map, the
// quit, the background), each checked. The scenarios (KVAppScenario and the Scenario files beside
// it) string these steps together.
#pragma once

#include "tools/glazons-app/KVAppChecks.h"
#include "tools/glazons-app/KVAppScenario.h"

#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <typeinfo>
#include <vector>

namespace stage {
class HeadlessHost;
class Node;
class Scene;
} // namespace stage

namespace korvane::data {
class Value;
}

namespace korvane::glazons {
class AppDelegate;
}

namespace korvane::level {
class LevelId;
}

namespace korvane::userinterface {
class Modal;
class ModalQueue;
} // namespace korvane::userinterface

namespace korvane::apprun {

// What the log says that the run looks for; the lines go on to standard error as before. The sink
// may be called from any thread.
struct AppLogWatch
{
    std::mutex mutex;
    std::vector<std::string> unknownAssets;
    int resultsSent = 0;
    int resultsNotSent = 0;
    // The cause of the last failed sign-in, as the session logs it.
    std::string signInFailure;
    // Every line that holds one of the watched texts, counted by text.
    std::vector<std::pair<std::string, int>> counted;

    void install();
    void uninstall();
    std::vector<std::string> assets();
    std::pair<int, int> results();
    std::string lastSignInFailure();
    // Starts counting the lines that hold `text` (from now on).
    void watch(const std::string& text);
    int count(const std::string& text);
};

// What one mystery box gave as the player opened it.
struct OpenedBox
{
    std::string resourceId;       // the reward drawn
    unsigned long long amount = 0;
    unsigned long long given = 0; // what the player holds more of it once the dialog closed
    bool cards = false;           // the card reveal ran
    int cardsTurned = 0;
    int cardsShown = 0;
    int charactersUnlocked = 0;
    int repeatedCards = 0;
};

class AppSession
{
public:
    // A button ignores presses in its first half second.
    static constexpr double kButtonSettle = 0.6;
    // The longest the start-up may keep the splash for the catalogue, with room for the sign-in.
    static constexpr double kStartupSeconds = 30.0;
    static constexpr double kScreenSeconds = 20.0;
    static constexpr double kTurnSeconds = 30.0;
    static constexpr int kMaxTurns = 200;

    AppSession(const AppOptions& options, std::ostream& out);

    const AppOptions& options;
    std::ostream& out;
    std::unique_ptr<stage::HeadlessHost> host;
    std::unique_ptr<glazons::AppDelegate> delegate;
    std::vector<JournalLine> journal;
    std::ofstream journalFile;
    AppLogWatch log;
    std::string failure;
    double realSeconds = 0.0; // frames run in real time
    bool jvmRunning = false;
    // The checks that needed the server and were skipped (--offline).
    std::vector<std::string> skipped;
    // Winnings dialogs the map brought up and the player collected.
    int winningsCollected = 0;
    std::vector<OpenedBox> openedBoxes;
    // The end of the last level played on screen.
    int lastStars = 0;
    long long lastScore = 0;
    bool lastWon = false;

    bool fail(const std::string& what);
    void ok(const std::string& what);
    // A check that needs the game server: false (and said) when the run is offline.
    bool online(const std::string& what);

    stage::Scene* running() const;
    userinterface::ModalQueue& queue() const;
    std::vector<userinterface::Modal*> shownModals() const;
    template <class T>
    T* shown() const
    {
        for (userinterface::Modal* modal : shownModals())
            if (auto* found = dynamic_cast<T*>(modal))
                return found;
        return nullptr;
    }
    std::string shownNames() const;

    // Frames until the predicate holds: in real time (waiting, up to a frame each, for work the
    // network posts to the main thread) or in virtual time.
    bool waitReal(const std::function<bool()>& predicate, double seconds, const std::string& what);
    bool waitVirtual(const std::function<bool()>& predicate, double seconds, const std::string& what);
    bool tap(stage::Node* node, const std::string& what);
    // Waits for the button to take presses, then taps it.
    bool tapWhenSettled(stage::Node* node, const std::string& what);
    // Taps the named button of the shown dialog of that class once the button takes taps and that
    // dialog is the one on top; fails, naming the dialogs up, when it does not come to that.
    template <class T>
    bool tapIn(const std::string& name, const std::string& what)
    {
        return tapInDialog([this]() -> userinterface::Modal* { return shown<T>(); }, name, what);
    }
    bool tapInDialog(const std::function<userinterface::Modal*()>& dialog, const std::string& name,
                     const std::string& what);
    // Taps the world map's step of that name (as "level_0_1") once the map is idle: no dialog up and
    // its HUD taking taps.
    bool tapMapStep(const std::string& step);
    // On the level screen: waits for the level's intro and closes it by its touch panel (`where`
    // names the run in a failure).
    bool closeLevelIntro(const std::string& where);
    // Leaves the level on screen as a player gives up: its pause menu's home button, the level-lost
    // dialog's home button, then the world map up and active (a life spent).
    bool leaveLevelFromPause(const std::string& where);

    // The Java stand-in (when asked) and the host's identity, then the delegate's launch up to the
    // first scene, with the start-up journal checked and, unless offline, the sign-in.
    bool start();
    bool launch();
    bool signedIn();
    // The first scene as the saved progress asks, and as --expect says.
    bool checkFirstScene();
    bool onLevel() const;
    bool onWorldMap() const;
    bool openMysteryBox();
    // Plays 0-0 on screen to a win and taps "next" on the result dialog.
    bool playLevel();
    // Plays the level on screen until it is won, or (unless mustWin) its moves have run out.
    bool playLevel(const level::LevelId& expected, bool mustWin);
    // The won level's dialogs: a mystery box opened, then "next" on the result dialog (or the
    // result dialog's button of that name, as "back_button").
    bool leaveWonLevel(const std::string& button = "next_level_button");
    bool toWorldMap();
    // Waits for a world map without dialogs; winnings the server reports are collected on the way.
    bool settleOnMap();
    bool collectWinnings();
    bool quitFromMap();
    bool background();

    static stage::Node* findNamed(stage::Node* root, const std::string& name);
    // The first node of that name and tag under the root (depth first), or null.
    static stage::Node* findTagged(stage::Node* root, const std::string& name, int tag);
    // The text the label of that name under the root shows; empty when there is none.
    static std::string textOf(stage::Node* root, const std::string& name);
    static std::string classNameOf(const void* object, const std::type_info& type);
    template <class T>
    static std::string classNameOf(T* object)
    {
        return object == nullptr ? "nothing" : classNameOf(object, typeid(*object));
    }

    // The amount of a resource the economy holds.
    static unsigned long long amountOf(const std::string& resourceId);
    // An ad configuration as the server gives it (for AdManager::setAdConfigs) that offers the
    // incentivised video of each of these ad kinds to everyone, every time, up to five views a day.
    static data::Value videoAdConfigs(const std::vector<int>& adTypes);

    // The last line of the summary: PASSED or FAILED; 0 when passed.
    int finish();
};

} // namespace korvane::apprun
