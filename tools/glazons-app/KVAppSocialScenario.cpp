/*
 * Drives the game the way a player with a social network account would, and checks screen, account
 * and economy after each step. A session that starts on a level takes the fresh-device route; one
 * that starts on the map first tries a connection without an account, then spends a life,
 * connects, and goes on according to whether the first-connection gift came. The steps share no
 * data of their own but build on what the game's singletons hold, so their order matters.
 * Baselines are read before a tap and compared after it, and a step that returns false ends the
 * run.
 */
#include "tools/glazons-app/KVAppSocialScenario.h"

#include "collapse/KVResources.h"
#include "data/KVDataManager.h"
#include "economy/KVEconomy.h"
#include "economy/Transactions/KVTransaction.h"
#include "economy/Transactions/KVTransactionDatabase.h"
#include "game/GZEconomy.h"
#include "game/GZResources.h"
#include "game/Nodes/GZLevelScene.h"
#include "game/Nodes/Modals/GZAskForLivesModal.h"
#include "game/Nodes/Modals/GZAskForLivesSentModal.h"
#include "game/Nodes/Modals/GZGameRequestsIntroModal.h"
#include "game/Nodes/Modals/GZGameRequestsModal.h"
#include "game/Nodes/Modals/GZGenericModal.h"
#include "game/Nodes/Modals/GZSettingsModal.h"
#include "game/Nodes/Modals/GZUIUtil.h"
#include "game/Nodes/Modals/GZWaitingModal.h"
#include "game/Nodes/World/GZSinglePlayerMapScene.h"
#include "level/KVLevelId.h"
#include "level/KVLevelManager.h"
#include "native/KVSocialManager.h"
#include "network/KVGameServerSessionManager.h"
#include "platform/stage/HeadlessHost.h"
#include "platform/stage/Label.h"
#include "platform/stage/Scene.h"
#include "platform/stage/Widget.h"
#include "tools/glazons-app/KVAppHostSocial.h"
#include "tools/glazons-app/KVAppJvm.h"
#include "tools/glazons-app/KVAppSession.h"
#include "userinterface/Modals/Base/KVModal.h"
#include "userinterface/Modals/Base/KVModalQueue.h"

#include <sstream>

namespace korvane::apprun {

namespace {

constexpr native::KVSocialNetwork kFacebook = native::KVSocialNetworkFacebook;
// Log texts that connectFromMap watches and counts to learn that a sync has run. They have to
// agree with what the data store logs, or the wait there runs out.
const char* const kUploaded = "Finished uploading data to the server";
const char* const kReceived = "Finished receiving data from the server";

native::SocialManager& social()
{
    return *native::SocialManager::getInstance();
}

unsigned long long gold()
{
    return AppSession::amountOf(glazons::Resources::s_goldenGlazons.getId());
}

unsigned long long lives()
{
    return AppSession::amountOf(collapse::Resources::s_lives.getId());
}

int starsOf00()
{
    return level::LevelManager::getInstance()->getStarsAchieved(level::LevelId(0, 0));
}

// What the player holds, as a line names it.
std::string holdings()
{
    return std::to_string(starsOf00()) + " stars on 0-0, " + std::to_string(gold()) + " goldenGlazons, " +
           std::to_string(lives()) + " lives";
}

// The social calls the phone's side was asked since the last take: the host's account's journal, or
// the stand-in activity's social lines.
std::vector<std::string> socialJournal(AppSession& s)
{
    // The two journals spell the same request differently, so whoever matches a line has to choose
    // the text by jvmRunning as well.
    if (!s.jvmRunning)
        return AppHostSocial::install().takeJournal();
    std::vector<std::string> lines;
    // Only lines that begin with "social" are handed on; the others taken with them are dropped
    // here.
    for (const std::string& line : takeActivityJournal())
        if (line.rfind("social", 0) == 0)
            lines.push_back(line);
    return lines;
}

// The world map with nothing over it and its HUD taking taps.
bool idleMap(AppSession& s, const std::string& what)
{
    // Scene and counter are looked up again on every poll, since the running scene may change
    // during the wait. One enabled widget, "goldenGlazon", stands for the whole HUD taking taps.
    return s.waitReal(
        [&]() {
            auto* map = dynamic_cast<glazons::SinglePlayerMapScene*>(s.running());
            auto* counter = dynamic_cast<stage::Widget*>(AppSession::findNamed(s.running(), "goldenGlazon"));
            return map != nullptr && s.queue().getActiveContext() == map && s.shownModals().empty() &&
                   counter != nullptr && counter->isEnabled();
        },
        AppSession::kScreenSeconds, "an idle world map " + what);
}

// Taps a button of the map's HUD once the map is idle.
bool tapHud(AppSession& s, const std::string& name, const std::string& what)
{
    if (!idleMap(s, "for the " + what))
        return false;
    // Looked up only after the wait, so the pointer belongs to the map that is now running. A
    // missing, hidden or disabled button fails at once, because the HUD has already had its time.
    auto* button = dynamic_cast<stage::Widget*>(AppSession::findNamed(s.running(), name));
    if (button == nullptr || !button->isVisible() || !button->isEnabled())
        return s.fail("the map's " + what + " (\"" + name + "\") is not there to tap");
    return s.tapWhenSettled(button, what);
}

// The dialog of that class shows, on top.
template <class T>
T* waitFor(AppSession& s, const std::string& what)
{
    // Written anew by each poll. The dialog must also be the last of the shown modals, so one
    // covered by another does not end the wait.
    T* found = nullptr;
    s.waitReal(
        [&]() {
            found = s.shown<T>();
            return found != nullptr && s.shownModals().back() == static_cast<userinterface::Modal*>(found);
        },
        AppSession::kScreenSeconds, what);
    // Null whenever the session holds a failure, even one from before this wait. Callers therefore
    // only test for null and return false without reporting again.
    return s.failure.empty() ? found : nullptr;
}

// Compares addresses only and does not look into the dialog, so the pointer may already be stale.
// Another dialog of the same class in its place also counts as gone.
template <class T>
bool waitGone(AppSession& s, T* dialog, const std::string& what)
{
    return s.waitReal([&]() { return s.shown<T>() != dialog; }, AppSession::kScreenSeconds, what);
}

// From the level on screen back to the map through its pause menu: the level is lost, a life spent.
bool leaveLevel(AppSession& s, const std::string& name)
{
    if (!s.waitReal([&]() { return s.onLevel(); }, AppSession::kScreenSeconds, "the level " + name))
        return false;
    if (!s.closeLevelIntro(name))
        return false;
    return s.leaveLevelFromPause(name);
}

// Into 0-1 from its step on the map and out again: a life spent, so that one from a friend has room.
bool spendALife(AppSession& s)
{
    // Read before the level is entered, so that a life taken at any point between the tap and the
    // return to the map is counted.
    const unsigned long long before = lives();
    if (!s.tapMapStep("level_0_1"))
        return false;
    if (!leaveLevel(s, "0-1"))
        return false;
    // Exactly one life has to go: with 5 before, 4 must be left. The amounts are unsigned, so the
    // player needs at least one life at the start.
    if (lives() != before - 1)
        return s.fail("leaving 0-1 from its pause menu took " + std::to_string(before - lives()) +
                      " lives, expected one");
    s.ok("0-1 left from its pause menu: " + std::to_string(lives()) + " lives");
    return true;
}

// What the first connection of an account gives (the economy's transaction).
unsigned long long firstConnectionGift()
{
    std::shared_ptr<economy::Transaction> gift =
        economy::Economy::getInstance()->getTransactionDatabase()->getTransaction(
            glazons::Economy::s_firstFacebookConnectTransactionId);
    // Reads the amount from the economy's data, so the checks follow a changed gift. Only the
    // first outcome counts, and a missing transaction or one without outcomes gives 0.
    return gift && !gift->getOutcome().empty() ? gift->getOutcome().front().getAmount() : 0;
}

// The map's social button with the phone answering that it has no account.
bool offerWithoutAccount(AppSession& s)
{
    // The answer is set before the tap because the phone replies at once; set later, it would miss
    // the request.
    if (!AppHostSocial::setAnswer("none", s.jvmRunning))
        return s.fail("the social network did not take the answer \"none\"");
    // Amount and user id are copied now, as the failed connection must leave both exactly as they
    // were.
    const unsigned long long goldBefore = gold();
    const std::string userBefore = network::GameServerSessionManager::getInstance()->gameServerUserId();
    // The result is dropped on purpose: this empties the journal, so that a line found later can
    // only come from the tap below.
    socialJournal(s);
    if (!tapHud(s, "facebookButton", "social button"))
        return false;
    // The phone answers at once; a second is room for anything the answer would bring up.
    s.host->advance(1.0);
    bool asked = false;
    // Only the start of a line is compared, so anything after the network's number does not
    // matter. Once true, asked stays true for the remaining lines.
    for (const std::string& line : socialJournal(s))
        asked = asked || line.rfind(s.jvmRunning ? "socialConnectToNetwork 1" : "connect 1", 0) == 0;
    if (!asked)
        return s.fail("the social button did not ask the phone to connect the account");
    // These checks come after the one that the phone was asked. Otherwise a tap that did nothing
    // would pass as a connection that failed properly.
    if (social().isConnectedToNetwork(kFacebook))
        return s.fail("the account counts as connected although the phone has none");
    if (!s.shownModals().empty())
        return s.fail("a failed connection brought up a " + AppSession::classNameOf(s.shownModals().front()));
    if (gold() != goldBefore ||
        network::GameServerSessionManager::getInstance()->gameServerUserId() != userBefore)
        return s.fail("a failed connection changed the player's goldenGlazons or game-server user");
    // Looked up afresh, since what counts is the button now on the running scene. A button left
    // disabled would keep the next step, the real connection, from starting.
    auto* button = dynamic_cast<stage::Widget*>(AppSession::findNamed(s.running(), "facebookButton"));
    if (button == nullptr || !button->isEnabled())
        return s.fail("the social button does not take taps again after the failed connection");
    s.ok("without an account the social button's connection failed: nothing shown, nothing changed (" +
         std::to_string(gold()) + " goldenGlazons)");
    return true;
}

// The dialogs a connection from the map's social button brings up: the first connection's message
// (when the server says it is the first) and the requests dialog. On a fresh data folder (giftAllowed
// false) the amounts are the account's once it has synced. Returns false on a failed check.
bool connectFromMap(AppSession& s, bool giftAllowed, bool& gifted)
{
    if (!AppHostSocial::setAnswer("connected", s.jvmRunning))
        return s.fail("the social network did not take the answer \"connected\"");
    // User id, goldenGlazons and the gift's amount are all taken before the tap, because the
    // connection may change the first two while the dialogs are still being handled.
    network::GameServerSessionManager* session = network::GameServerSessionManager::getInstance();
    const std::string userBefore = session->gameServerUserId();
    const unsigned long long goldBefore = gold();
    const unsigned long long gift = firstConnectionGift();
    s.log.watch(kUploaded);
    s.log.watch(kReceived);
    // Lines may have been logged before the tap, so the final wait asks for more than this number.
    // With 1 upload and 2 receipts counted here, it needs a fourth line.
    const int syncsBefore = s.log.count(kUploaded) + s.log.count(kReceived);
    socialJournal(s);
    if (!tapHud(s, "facebookButton", "social button"))
        return false;
    gifted = false;
    bool requestsShown = false;
    const double start = s.host->getElapsed();
    // Runs until a requests dialog has been seen and no modal is left. Each turn deals with the
    // topmost dialog and then looks again, so the dialogs may come in any order, with gaps between
    // them.
    while (!requestsShown || !s.shownModals().empty())
    {
        // One limit for the whole series, three times that of a single screen. It is checked once
        // a turn, while the waits for a dialog's closing keep their own limit.
        if (s.host->getElapsed() - start > 3 * AppSession::kScreenSeconds)
            return s.fail("the connection's dialogs did not end (dialogs up: " + s.shownNames() + ")");
        userinterface::Modal* top = s.shownModals().empty() ? nullptr : s.shownModals().back();
        if (auto* message = dynamic_cast<glazons::GenericModal*>(top))
        {
            // Both texts are copied before the button is tapped, because the success line still
            // quotes the body after the dialog has closed.
            const std::string title = AppSession::textOf(message->getRoot(), "titleLabel");
            const std::string body = AppSession::textOf(message->getRoot(), "bodyLabel");
            // Titles are compared in the game's current language. Any other generic message, such
            // as an error, ends the step with its text in the failure.
            if (title != glazons::localizedWithString("Connected to Facebook!"))
                return s.fail("the connection brought up the message \"" + title + "\": \"" + body + "\"");
            if (!giftAllowed)
                return s.fail("the first-connection gift came again: \"" + body + "\"");
            if (gifted)
                return s.fail("the first-connection message came twice");
            // The spaces around the number keep it from matching inside a longer one: a gift of 5
            // is found in "get 5 more" but not in "get 15 more" or "get 50 more".
            if (body.find(" " + std::to_string(gift) + " ") == std::string::npos)
                return s.fail("the first-connection message says \"" + body + "\", the gift is " +
                              std::to_string(gift));
            // Tells the caller that this was the account's first connection, and makes a second
            // such message fail in a later turn.
            gifted = true;
            if (!s.tapIn<glazons::GenericModal>("submitButton", "first-connection message's button"))
                return false;
            if (!waitGone(s, message, "the first-connection message's closing"))
                return false;
            s.ok("the first-connection message: \"" + body + "\"");
            continue;
        }
        // The intro and the requests dialog both count as the requests having been shown. Either
        // one is enough to let the loop end once it is closed.
        if (auto* intro = dynamic_cast<glazons::GameRequestsIntroModal*>(top))
        {
            requestsShown = true;
            if (!s.tapIn<glazons::GameRequestsIntroModal>("closeButton", "requests intro's close button") ||
                !waitGone(s, intro, "the requests intro's closing"))
                return false;
            continue;
        }
        if (auto* requests = dynamic_cast<glazons::GameRequestsModal*>(top))
        {
            requestsShown = true;
            if (!s.tapIn<glazons::GameRequestsModal>("closeButton", "requests dialog's close button") ||
                !waitGone(s, requests, "the requests dialog's closing"))
                return false;
            continue;
        }
        // No dialog at all and the waiting spinner are both normal while the server has yet to
        // answer; the loop then lets a little time pass. Any other dialog is a failure.
        if (top != nullptr && dynamic_cast<glazons::WaitingModal*>(top) == nullptr)
            return s.fail("the connection brought up a " + AppSession::classNameOf(top) + " nobody asked for");
        // Real time: the sign-in with the account's token goes to the server.
        s.host->runUntil([]() { return false; }, 0.05);
    }
    // Closed dialogs do not prove a finished connection, so both states are asked for: connected,
    // and synced with the network.
    if (!social().isConnectedToNetwork(kFacebook) || !social().isSyncedToNetwork(kFacebook))
        return s.fail("the account is not connected and synced after the connection");
    // The pointer may be empty, which is why the check tests it before reading the id and the
    // failure text falls back to "none".
    std::shared_ptr<native::SocialUser> player = social().currentUser(kFacebook);
    if (!player || player->getId() != AppSocialAccount::kPlayer.id ||
        social().allFriends(kFacebook).size() != AppSocialAccount::friends().size())
        return s.fail("the connected account is not the phone's: user " + (player ? player->getId() : "none") +
                      " with " + std::to_string(social().allFriends(kFacebook).size()) + " friends");
    // Message and amount must agree. With 40 held and a gift of 10, the player must have 50 if the
    // message came and still 40 if it did not.
    const unsigned long long expected = goldBefore + (gifted ? gift : 0);
    if (giftAllowed && gold() != expected)
        return s.fail("after the connection the player holds " + std::to_string(gold()) + " goldenGlazons, expected " +
                      std::to_string(goldBefore) + (gifted ? " + " + std::to_string(gift) : std::string()));
    // The server learns the account at the sign-in the connection makes; its synced data follows.
    if (!s.waitReal(
            [&]() {
                // Both halves are needed. The store may be idle because its sync has not begun
                // yet, and a new log line may appear while the sync is still going on.
                return s.log.count(kUploaded) + s.log.count(kReceived) > syncsBefore &&
                       !data::DataManager::getInstance()->isSyncing();
            },
            AppSession::kScreenSeconds, "the data store's sync after the connection"))
        return false;
    std::ostringstream line;
    line << "the account " << player->getId() << " (" << player->getName() << ", "
         << social().allFriends(kFacebook).size() << " friends) connected from the social button; game-server user "
         << userBefore << " -> " << session->gameServerUserId() << "; "
         << (gifted ? "the first-connection gift of " + std::to_string(gift) + " goldenGlazons given"
                    : std::string("no gift (not the account's first connection)"))
         << "; the data store synced";
    s.ok(line.str());
    return true;
}

// The settings' social button disconnects the account and connects it again: no gift the second time.
bool reconnectFromSettings(AppSession& s)
{
    // Taken before the disconnection, so the comparison at the end covers both the disconnecting
    // and the connecting.
    const unsigned long long goldBefore = gold();
    if (!tapHud(s, "settingsButton", "settings button"))
        return false;
    auto* settings = waitFor<glazons::SettingsModal>(s, "the settings dialog");
    if (settings == nullptr)
        return false;
    if (!s.tapIn<glazons::SettingsModal>("facebookButton", "settings' social button (disconnect)"))
        return false;
    // The disconnection has to be complete before the next tap, since the same button connects or
    // disconnects depending on the account's state.
    if (!s.waitReal([&]() { return !social().isConnectedToNetwork(kFacebook); }, AppSession::kScreenSeconds,
                    "the account's disconnection"))
        return false;
    // Only the settings dialog may be on top here. An empty list passes this check, but the next
    // tap needs the settings dialog to be there.
    if (!s.shownModals().empty() && s.shownModals().back() != static_cast<userinterface::Modal*>(settings))
        return s.fail("the disconnection brought up a " + AppSession::classNameOf(s.shownModals().back()));
    s.ok("the settings' social button disconnected the account");
    if (!s.tapIn<glazons::SettingsModal>("facebookButton", "settings' social button (connect)"))
        return false;
    auto* message = waitFor<glazons::GenericModal>(s, "the settings' message after connecting");
    if (message == nullptr)
        return false;
    const std::string title = AppSession::textOf(message->getRoot(), "titleLabel");
    // waitFor accepts any generic dialog, so the title decides. "Connected!" is the plain message
    // of the settings, as opposed to "Connected to Facebook!", which announces the gift on the
    // map.
    if (title != glazons::localizedWithString("Connected!"))
        return s.fail("connecting again from the settings says \"" + title + "\": \"" +
                      AppSession::textOf(message->getRoot(), "bodyLabel") + "\"");
    if (!s.tapIn<glazons::GenericModal>("submitButton", "settings' message button") ||
        !waitGone(s, message, "the settings' message closing"))
        return false;
    // Anything the server would say of a first connection has come with the sign-in by now.
    if (!s.waitReal([&]() { return !data::DataManager::getInstance()->isSyncing(); }, AppSession::kScreenSeconds,
                    "the sync after connecting again"))
        return false;
    // Gives a late message up to 1.0 to turn up and stops early if one does. Running the full time
    // without one is the good outcome.
    s.host->runUntil([&]() { return s.shown<glazons::GenericModal>() != nullptr; }, 1.0);
    if (s.shown<glazons::GenericModal>() != nullptr)
        return s.fail("connecting again brought up \"" +
                      AppSession::textOf(s.shown<glazons::GenericModal>()->getRoot(), "titleLabel") + "\"");
    // An unchanged amount shows that no gift was booked silently, which the missing message alone
    // would not prove.
    if (!social().isConnectedToNetwork(kFacebook) || gold() != goldBefore)
        return s.fail("connecting again from the settings left the account " +
                      std::string(social().isConnectedToNetwork(kFacebook) ? "connected" : "disconnected") +
                      " and " + std::to_string(gold()) + " goldenGlazons (before: " + std::to_string(goldBefore) + ")");
    // The settings dialog stayed open beneath the message, so the pointer from the start of the
    // step is still the one to wait for. Left open, it would keep the map from becoming idle for
    // the next step.
    if (!s.tapIn<glazons::SettingsModal>("closeButton", "settings' close button") ||
        !waitGone(s, settings, "the settings dialog's closing"))
        return false;
    s.ok("connected again from the settings: \"" + title + "\", no second gift (" + std::to_string(gold()) +
         " goldenGlazons)");
    return true;
}

// The lives counter opens the ask-for-lives dialog of a connected player: all friends asked.
bool askFriendsForLives(AppSession& s)
{
    const size_t friends = AppSocialAccount::friends().size();
    // Empties the journal, so that the request looked for at the end must come from this dialog.
    socialJournal(s);
    if (!tapHud(s, "livesButton", "lives counter"))
        return false;
    auto* ask = waitFor<glazons::AskForLivesModal>(s, "the ask-for-lives dialog");
    if (ask == nullptr)
        return false;
    std::vector<std::string> names;
    for (const auto& person : AppSocialAccount::friends())
    {
        bool listed = false;
        // A std::function, because the lambda calls itself for the children. Every row has its own
        // "nameLabel", so the whole tree is walked and each one compared; the walk stops at the
        // first match.
        std::function<void(stage::Node*)> look = [&](stage::Node* node) {
            if (node == nullptr || listed)
                return;
            if (node->getName() == "nameLabel")
            {
                auto* label = dynamic_cast<stage::LabelProtocol*>(node);
                listed = label != nullptr && label->getString() == person.firstName;
            }
            for (stage::Node* child : node->getChildren())
                look(child);
        };
        // The search starts at the dialog's root, so a name shown elsewhere on the screen does not
        // count.
        look(ask->getRoot());
        if (!listed)
            return s.fail(std::string("the ask-for-lives dialog does not list the friend ") + person.firstName);
        names.push_back(person.firstName);
    }
    if (!s.tapIn<glazons::AskForLivesModal>("selectAllFriendsButton", "ask-for-lives' select-all switch"))
        return false;
    const std::string label = AppSession::textOf(ask->getRoot(), "selectAllFriendsLabel");
    // The switch must have changed its label to offer the opposite, and the dialog's own selection
    // must hold every friend. Either sign alone could be right while the other is wrong.
    if (label != glazons::localizedWithString("DESELECT ALL FRIENDS") || ask->getSelectedFriends().size() != friends)
        return s.fail("after select-all the dialog shows \"" + label + "\" with " +
                      std::to_string(ask->getSelectedFriends().size()) + " of " + std::to_string(friends) + " friends checked");
    if (!s.tapIn<glazons::AskForLivesModal>("askButton", "ask-for-lives' ask button"))
        return false;
    auto* sent = waitFor<glazons::AskForLivesSentModal>(s, "the requests-sent dialog");
    if (sent == nullptr)
        return false;
    const std::string shown = AppSession::textOf(sent->getRoot(), "sent");
    // With 3 friends this is "3 " followed by the localized "Sent!". The label and the dialog's
    // own count are checked separately below.
    const std::string expected = std::to_string(friends) + " " + glazons::localizedWithString("Sent!");
    if (sent->getNumSent() != static_cast<int>(friends) || shown != expected)
        return s.fail("the requests-sent dialog shows \"" + shown + "\" (" + std::to_string(sent->getNumSent()) +
                      " sent), expected \"" + expected + "\"");
    // Joins the ids with commas in the order of friends(): ids a and b give "a,b". The request
    // must name them in that same order to match.
    std::string to;
    for (const auto& person : AppSocialAccount::friends())
        to += (to.empty() ? "" : ",") + std::string(person.id);
    bool asked = false;
    // The activity's line carries more fields, so its start and its "to" field are looked for. The
    // host's line has a fixed form and must match as a whole.
    for (const std::string& line : socialJournal(s))
        asked = asked || (s.jvmRunning ? line.rfind("socialSendRequests 1 ", 0) == 0 &&
                                             line.find("\"to\":\"" + to + "\"") != std::string::npos
                                       : line == "requests 1 type 1 to " + to);
    if (!asked)
        return s.fail("the phone was not asked to send the life request to " + to);
    if (!s.tapIn<glazons::AskForLivesSentModal>("okButton", "requests-sent dialog's button") ||
        !waitGone(s, sent, "the requests-sent dialog's closing"))
        return false;
    s.ok("the lives counter's ask-for-lives dialog: all " + std::to_string(friends) + " friends asked for a life (" +
         to + "), \"" + shown + "\"");
    return true;
}

// A friend's life waits on the server: the social button's badge, the requests dialog, "Accept".
bool takeFriendsLife(AppSession& s)
{
    // Read before anything is tapped, as accepting the request must add exactly one to it.
    const unsigned long long before = lives();
    stage::Node* button = nullptr;
    std::string badge;
    if (!s.waitReal(
            [&]() {
                // Button and text are fetched again on every poll, and the text is cleared first
                // so that an old value cannot satisfy the wait. The badge is the text of the
                // button's last label child and must be exactly "1"; two waiting requests would
                // let the time run out.
                button = AppSession::findNamed(s.running(), "facebookButton");
                badge.clear();
                if (button != nullptr)
                    for (stage::Node* child : button->getChildren())
                        if (auto* text = dynamic_cast<stage::LabelProtocol*>(child))
                            badge = text->getString();
                return badge == "1";
            },
            AppSession::kScreenSeconds, "the social button's badge of one request"))
        return false;
    if (!tapHud(s, "facebookButton", "social button"))
        return false;
    auto* requests = waitFor<glazons::GameRequestsModal>(s, "the requests dialog");
    if (requests == nullptr)
        return false;
    stage::Node* row = nullptr;
    if (!s.waitVirtual(
            [&]() {
                // A request's row is found by its node name, which is the player's own id here and
                // not the friend's.
                row = AppSession::findNamed(requests->getRoot(), AppSocialAccount::kPlayer.id);
                return row != nullptr;
            },
            AppSession::kScreenSeconds, "the requests dialog's row of the friend's life"))
        return false;
    // Copied as strings while the row exists: the dialog closes after the tap, and the success
    // line still quotes them.
    const std::string name = AppSession::textOf(row, "nameLabel");
    const std::string description = AppSession::textOf(row, "descriptionLabel");
    const std::string action = AppSession::textOf(row, "actionLabel");
    // The player's own request, which the friend accepted: the row names the friend.
    if (name != AppSocialAccount::friends().front().firstName ||
        description != glazons::localizedWithString("GAVE YOU A LIFE!") ||
        action != glazons::localizedWithString("Accept"))
        return s.fail("the friend's life shows \"" + name + "\" / \"" + description + "\" / \"" + action + "\"");
    // Searched below the row and not the whole dialog, so the button tapped belongs to the request
    // whose texts were just checked.
    if (!s.tapWhenSettled(AppSession::findNamed(row, "actionButton"), "request's accept button"))
        return false;
    if (!waitGone(s, requests, "the requests dialog's closing once no request is left"))
        return false;
    // Lives are counted only after the last modal has gone, because the spinner may outlast the
    // requests dialog while the server answers.
    if (!s.waitReal([&]() { return s.shownModals().empty(); }, AppSession::kScreenSeconds, "the requests' spinner's end"))
        return false;
    // Exactly one more is expected: with 4 lives before, 5 must be shown, so a life credited twice
    // fails as well.
    if (lives() != before + 1)
        return s.fail("accepting the friend's life left " + std::to_string(lives()) + " lives, expected " +
                      std::to_string(before + 1));
    s.ok("the friend's life: the requests dialog's row \"" + name + "\" / \"" + description + "\", \"" + action +
         "\" tapped: " + std::to_string(lives()) + " lives");
    return true;
}

// A fresh data folder: out of 0-0 to the map, the same account connected, its progress back.
bool freshDevice(AppSession& s)
{
    // Leaving without a win earns no star on 0-0, which the check for zero stars below relies on.
    if (!leaveLevel(s, "0-0"))
        return false;
    if (!s.settleOnMap())
        return false;
    const std::string before = holdings();
    // Zero stars now is what gives the later check its meaning: a star seen after the connection
    // can only have come with the account's data.
    if (starsOf00() != 0)
        return s.fail("0-0 has a star on a fresh data folder before the account is connected");
    s.ok("a fresh data folder on the map: " + before);
    bool gifted = false;
    // With false, a gift message fails the step and the goldenGlazons are not compared, since the
    // sync may replace the local amount. The gifted flag therefore stays false and is not read
    // here.
    if (!connectFromMap(s, false, gifted))
        return false;
    // The stars are read only when the map is idle again after the sync, not while dialogs or a
    // scene change are still under way.
    if (!idleMap(s, "after the sync"))
        return false;
    // One star is enough, because the number the account earned on 0-0 is not known here.
    if (starsOf00() < 1)
        return s.fail("the account's progress did not come back: " + holdings() + " (before: " + before + ")");
    s.ok("the account's progress came back from the server: " + holdings());
    // The quit comes first, and the background step runs only if it succeeded.
    return s.quitFromMap() && s.background();
}

} // namespace

bool AppSocialScenario::play(AppSession& s)
{
    // Without a server there is nothing to check, so the scenario counts as passed and is not
    // reported as a failure.
    if (!s.online("the social network account against the game server"))
        return true;
    // The starting screen alone chooses the route, so it has to be tested before settleOnMap,
    // which is meant for a session that opens on the map.
    if (s.onLevel())
        return freshDevice(s);
    if (!s.settleOnMap())
        return false;
    s.ok("on the map: " + holdings());
    // Has to run before the real connection, as it expects an account that is not connected and an
    // unchanged player.
    if (!offerWithoutAccount(s))
        return false;
    // With this option the run ends after the failed connection: no life is spent and no account
    // gets connected.
    if (s.options.social == "none")
        return s.quitFromMap() && s.background();
    if (!spendALife(s))
        return false;
    // Filled by connectFromMap and used to choose the last step. The server decides its value, so
    // the same scenario plays differently on an account's first connection and on a later one.
    bool gifted = false;
    if (!connectFromMap(s, true, gifted))
        return false;
    s.ok("after the connection: " + holdings());
    // The account's first connection asks the friends for lives; a later one takes the life a friend
    // gave meanwhile.
    if (gifted ? !(reconnectFromSettings(s) && askFriendsForLives(s)) : !takeFriendsLife(s))
        return false;
    return s.quitFromMap() && s.background();
}

} // namespace korvane::apprun
