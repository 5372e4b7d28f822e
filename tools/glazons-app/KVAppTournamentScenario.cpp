#include "tools/glazons-app/KVAppTournamentScenario.h"

#include "data/KVValue.h"
#include "game/Controllers/UI/GZTournamentDetailContentController.h"
#include "game/Controllers/UI/GZTournamentDetailLeaderboardDrawerController.h"
#include "game/Nodes/Modals/GZConnectToFacebookModal.h"
#include "game/Nodes/Modals/GZUIUtil.h"
#include "game/Nodes/GZLevelScene.h"
#include "game/Nodes/Tournaments/GZTournamentMapLevelNode.h"
#include "game/Nodes/Tournaments/GZTournamentMapScene.h"
#include "game/Nodes/World/GZSinglePlayerMapScene.h"
#include "network/KVGameServerSessionManager.h"
#include "network/KVHttpClient.h"
#include "network/KVHttpRequest.h"
#include "network/KVHttpResponse.h"
#include "platform/stage/HeadlessHost.h"
#include "platform/stage/Label.h"
#include "platform/stage/Scene.h"
#include "platform/stage/ScrollView.h"
#include "platform/stage/Sprite.h"
#include "platform/stage/Widget.h"
#include "tools/glazons-app/KVAppSession.h"
#include "tournament/DataModels/KVTournament.h"
#include "tournament/KVTournamentManager.h"
#include "level/KVLevelId.h"
#include "userinterface/Modals/Base/KVModalQueue.h"
#include "utility/KVCallbackList.h"
#include "utility/KVNumberFormatter.h"

#include <algorithm>
#include <string>
#include <vector>

namespace korvane::apprun {

namespace {

// The tournament of the lobby's first stadium.
constexpr int kTournamentId = 7;

stage::Widget* usableButton(stage::Node* root, const std::string& name)
{
    auto* button = dynamic_cast<stage::Widget*>(AppSession::findNamed(root, name));
    if (button == nullptr || !button->isEnabled())
        return nullptr;
    for (stage::Node* node = button; node != nullptr; node = node->getParent())
        if (!node->isVisible() || node->getOpacity() == 0)
            return nullptr;
    return button;
}

bool tapWhenUsable(AppSession& s, const std::function<stage::Node*()>& root, const std::string& name,
                   const std::string& what)
{
    stage::Widget* button = nullptr;
    if (!s.waitVirtual([&]() { return (button = usableButton(root(), name)) != nullptr; }, AppSession::kScreenSeconds,
                       "the " + what + " taking taps"))
        return false;
    return s.tapWhenSettled(button, what);
}

// From the world map's tournament hill into the lobby, the first stadium's bubble, and its enter
// button: the buy-in is paid and the tournament's map opens.
bool enterFromLobby(AppSession& s)
{
    tournament::TournamentManager* tournaments = tournament::TournamentManager::getInstance();
    std::shared_ptr<tournament::Tournament> cup = tournaments->getTournament(kTournamentId);
    if (!cup)
        return s.fail("the server's tournament " + std::to_string(kTournamentId) + " is not among the refreshed ones");
    const uint64_t tickets = tournaments->getTicketCount();
    const int buyIn = cup->getTicketBuyIn();
    auto scene = [&s]() { return static_cast<stage::Node*>(s.running()); };
    if (!tapWhenUsable(s, scene, "tournamentButton", "world map's tournament hill"))
        return false;
    // The first stadium's node takes the place of the lobby's first slot; its bubble goes beside it.
    auto stadium = [&s]() { return AppSession::findNamed(s.running(), "Stadium0Node"); };
    auto lobby = [&s]() { return AppSession::findNamed(s.running(), "tournamentLobbyNode"); };
    if (!tapWhenUsable(s, stadium, "playButton", "lobby's first stadium"))
        return false;
    if (!tapWhenUsable(s, lobby, "enterButton", "stadium bubble's enter button"))
        return false;
    if (!s.waitReal([&]() { return dynamic_cast<glazons::TournamentMapScene*>(s.running()) != nullptr; },
                    AppSession::kScreenSeconds, "the tournament's map after the buy-in"))
        return false;
    auto* map = dynamic_cast<glazons::TournamentMapScene*>(s.running());
    if (!map->getTournament() || map->getTournament()->getId() != kTournamentId)
        return s.fail("the tournament map shows another tournament");
    if (tournaments->getTicketCount() != tickets - static_cast<uint64_t>(buyIn))
        return s.fail("entering the tournament left " + std::to_string(tournaments->getTicketCount()) +
                      " tickets of " + std::to_string(tickets) + ", the buy-in is " + std::to_string(buyIn));
    s.ok("entered \"" + cup->getName() + "\" from the world map's lobby: the buy-in of " + std::to_string(buyIn) +
         " tickets paid, its map shown");
    return true;
}

// The tournament's answers as they come back to the app (on the main thread), in order: "score" for
// the posted score, "leaderboard " and the query (without the auth parameter) for each leaderboard.
class TournamentTraffic
{
public:
    TournamentTraffic()
    {
        network::HttpClient::getInstance()->setResponseObserver(
            [this](const network::HttpResponse& response) { observe(response); });
    }
    ~TournamentTraffic() { network::HttpClient::getInstance()->setResponseObserver({}); }
    TournamentTraffic(const TournamentTraffic&) = delete;
    TournamentTraffic& operator=(const TournamentTraffic&) = delete;

    std::vector<std::string> seen;

private:
    void observe(const network::HttpResponse& response)
    {
        const network::HttpRequest* request = response.getRequest();
        if (request == nullptr)
            return;
        const std::string& url = request->getUrl();
        const size_t mark = url.find('?');
        const std::string path = url.substr(0, mark);
        const std::string tournament = "/tournaments/" + std::to_string(kTournamentId);
        auto endsWith = [&path](const std::string& end) {
            return path.size() >= end.size() && path.compare(path.size() - end.size(), end.size(), end) == 0;
        };
        if (request->getMethod() == network::HttpRequest::POST && endsWith(tournament + "/tournament_entries"))
            seen.push_back("score");
        if (request->getMethod() != network::HttpRequest::GET || !endsWith(tournament + ".json") ||
            mark == std::string::npos)
            return;
        std::string query;
        size_t start = mark + 1;
        while (start <= url.size())
        {
            size_t end = url.find('&', start);
            if (end == std::string::npos)
                end = url.size();
            const std::string pair = url.substr(start, end - start);
            if (!pair.empty() && pair.rfind("auth_token=", 0) != 0)
                query += (query.empty() ? "" : "&") + pair;
            start = end + 1;
        }
        if (query.find("fields=entries") != std::string::npos)
            seen.push_back("leaderboard " + query);
    }
};

// One row of the leaderboard drawer as the player reads it.
struct ShownRow
{
    std::string rank;
    std::string name;
    std::string score;
    std::string avatar;
};

std::string describe(const ShownRow& row)
{
    return row.rank + " " + row.name + " " + row.score;
}

std::string describe(const std::vector<ShownRow>& rows)
{
    std::string text;
    for (const ShownRow& row : rows)
        text += (text.empty() ? "" : "; ") + describe(row);
    return text.empty() ? std::string("no rows") : text;
}

glazons::TournamentMapScene* shownMap(AppSession& s)
{
    return dynamic_cast<glazons::TournamentMapScene*>(s.running());
}

stage::Node* leaderboardDrawer(glazons::TournamentMapScene* map)
{
    return map != nullptr && map->getLeaderboardDrawer() != nullptr ? map->getLeaderboardDrawer()->getDrawerNode()
                                                                    : nullptr;
}

stage::ListView* leaderboardList(glazons::TournamentMapScene* map)
{
    stage::Node* drawer = leaderboardDrawer(map);
    return dynamic_cast<stage::ListView*>(drawer != nullptr ? drawer->getChildByName("listView") : nullptr);
}

std::string labelText(stage::Node* row, const char* name)
{
    auto* label = dynamic_cast<stage::LabelProtocol*>(row->getChildByName(name));
    return label != nullptr ? label->getString() : "(no " + std::string(name) + ")";
}

// The list's rows in its order; the separators between them are not rows.
std::vector<ShownRow> shownRows(glazons::TournamentMapScene* map)
{
    std::vector<ShownRow> rows;
    stage::ListView* list = leaderboardList(map);
    if (list == nullptr)
        return rows;
    for (stage::Node* item : list->getItems())
    {
        if (item == nullptr || item->getChildByName("rankLabel") == nullptr)
            continue;
        auto* icon = dynamic_cast<stage::Sprite*>(item->getChildByName("profileIconSprite"));
        rows.push_back({labelText(item, "rankLabel"), labelText(item, "nameLabel"), labelText(item, "scoreLabel"),
                        icon != nullptr && icon->isVisible() ? icon->getSpriteFrameName() : std::string()});
    }
    return rows;
}

// What a row of the server's entries reads as on screen: the place counted from 1, the name (a
// nameless row is the player's "YOU" or another's "Glazon Friend"), the score with its grouping.
ShownRow expectedRow(const data::Value& entry)
{
    std::string name = entry.at("name").asString();
    if (name.empty())
        name = glazons::localizedWithString(entry.at("is_current_user").asBool() ? "YOU" : "Glazon Friend");
    return {std::to_string(static_cast<long long>(entry.at("rank").asInt()) + 1), name,
            utility::NumberFormatter().toString(entry.at("score").asInt()), std::string()};
}

long long parsedNumber(const std::string& text)
{
    std::string digits;
    for (char c : text)
        if (c >= '0' && c <= '9')
            digits += c;
    return digits.empty() ? -1 : std::stoll(digits);
}

// The rows lie inside the list's frame: the player sees every one without scrolling.
bool rowsInsideList(stage::ListView* list, std::string& outside)
{
    const stage::Vector2 low = list->convertToWorld({0.0f, 0.0f});
    const stage::Size& size = list->getContentSize();
    const stage::Vector2 high = list->convertToWorld({size.width, size.height});
    for (stage::Node* item : list->getItems())
    {
        if (item == nullptr || item->getChildByName("rankLabel") == nullptr)
            continue;
        const stage::Size& itemSize = item->getContentSize();
        const stage::Vector2 a = item->convertToWorld({0.0f, 0.0f});
        const stage::Vector2 b = item->convertToWorld({itemSize.width, itemSize.height});
        const float slack = 0.5f;
        if (std::min(a.y, b.y) < std::min(low.y, high.y) - slack || std::max(a.y, b.y) > std::max(low.y, high.y) + slack)
        {
            outside = labelText(item, "rankLabel") + " " + labelText(item, "nameLabel");
            return false;
        }
    }
    return true;
}

// The entries the server gives now around the player, asked as the drawer asks (the raw answer).
bool serverEntries(AppSession& s, data::Value& entries)
{
    network::GameServerSessionManager* session = network::GameServerSessionManager::getInstance();
    if (session == nullptr)
        return s.fail("no game-server session to ask for the leaderboard");
    utility::CallbackList callbacks;
    bool answered = false;
    data::Value answer;
    session->getTournamentService().receiveLeaderboard(
        kTournamentId, true, callbacks.create<void(const data::Value&)>([&](const data::Value& body) {
            answer = body;
            answered = true;
        }));
    if (!s.waitReal([&]() { return answered; }, AppSession::kScreenSeconds, "the server's leaderboard answer"))
        return false;
    entries = answer.at("entries");
    if (entries.getType() != data::Value::kVector || entries.empty())
        return s.fail("the server's leaderboard answer holds no entries: " + answer.getDescription());
    return true;
}

// What the player sees of the leaderboard after the score was or was not posted.
struct LeaderboardExpectation
{
    std::string when;
    bool afterScore = false;
    long long ownScore = 0;
    // The player's place as the map shows it ("#6" is 6); 0 when the player is not ranked yet.
    int ownPlace = 0;
};

// Opens the leaderboard drawer from the map's button, as a player does, and reads it: the rows of
// the server's entries in the server's order, each as the drawer shows it, the player's own among
// them; then closes it with its close button.
bool checkLeaderboard(AppSession& s, const TournamentTraffic& traffic, const LeaderboardExpectation& expected)
{
    auto map = [&s]() { return shownMap(s); };
    auto layout = [&]() { return map() != nullptr ? map()->getLayout() : nullptr; };
    // The map brings up its Facebook prompt a moment after it shows (on the first visit): it is
    // closed first, as it holds the map's buttons.
    s.host->advance(glazons::TournamentMapScene::kFacebookPromptDelay + AppSession::kButtonSettle);
    if (auto* prompt = s.shown<glazons::ConnectToFacebookModal>())
        if (!tapWhenUsable(s, [prompt]() { return dynamic_cast<stage::Node*>(prompt); }, "closeButton",
                           "Facebook prompt's close button"))
            return false;
    if (!s.waitVirtual([&]() { return s.shownModals().empty() && usableButton(layout(), "leaderboardButton"); },
                       AppSession::kScreenSeconds, "the tournament map without dialogs"))
        return false;
    if (!tapWhenUsable(s, layout, "leaderboardButton", "tournament map's leaderboard button"))
        return false;
    stage::Node* drawer = leaderboardDrawer(map());
    if (drawer == nullptr)
        return s.fail("the tournament map has no leaderboard drawer");
    if (!s.waitVirtual(
            [&]() {
                return drawer->isVisible() && drawer->getNumberOfRunningActions() == 0 &&
                       drawer->getPosition().x == 0.0f && drawer->getPosition().y == 0.0f;
            },
            AppSession::kScreenSeconds, "the leaderboard drawer slid in"))
        return false;
    // The drawer asked for its rows when the map was made; the answer may still be on its way.
    if (!s.waitReal([&]() { return !shownRows(map()).empty(); }, AppSession::kScreenSeconds,
                    "the leaderboard's rows " + expected.when))
        return false;
    s.host->step();
    const std::vector<ShownRow> rows = shownRows(map());
    // The rows are those of the map's own request around the player, answered after the score's post
    // (or before any).
    const std::vector<std::string> seen = traffic.seen;
    const auto lastLeaderboard = std::find_if(seen.rbegin(), seen.rend(), [](const std::string& answer) {
        return answer.rfind("leaderboard ", 0) == 0;
    });
    const auto score = std::find(seen.begin(), seen.end(), "score");
    const std::string around = "leaderboard fields=entries&show_current_user=1";
    if (lastLeaderboard == seen.rend() || *lastLeaderboard != around)
        return s.fail("the leaderboard's rows " + expected.when + " came without an answer to \"" + around +
                      "\" (the last leaderboard asked: \"" +
                      (lastLeaderboard == seen.rend() ? std::string("none") : *lastLeaderboard) + "\")");
    if (expected.afterScore && (score == seen.end() || std::distance(score, lastLeaderboard.base()) <= 1))
        return s.fail("the leaderboard's rows " + expected.when + " were not asked for again after the score's post");
    if (!expected.afterScore && score != seen.end())
        return s.fail("a score was posted before the leaderboard " + expected.when);

    data::Value entries;
    if (!serverEntries(s, entries))
        return false;
    std::vector<ShownRow> sent;
    int own = -1;
    for (auto entry = entries.vectorConstBegin(); entry != entries.vectorConstEnd(); ++entry)
    {
        if (entry->at("is_current_user").asBool())
            own = static_cast<int>(sent.size());
        sent.push_back(expectedRow(*entry));
    }
    std::string mismatch = rows.size() != sent.size() ? "the drawer shows " + std::to_string(rows.size()) +
                                                             " rows, the server sent " + std::to_string(sent.size())
                                                       : std::string();
    for (size_t i = 0; mismatch.empty() && i < rows.size(); ++i)
        if (rows[i].rank != sent[i].rank || rows[i].name != sent[i].name || rows[i].score != sent[i].score)
            mismatch = "row " + std::to_string(i + 1) + " reads \"" + describe(rows[i]) + "\", the server's is \"" +
                       describe(sent[i]) + "\"";
    if (!mismatch.empty())
        return s.fail("the leaderboard " + expected.when + ": " + mismatch + " (shown: " + describe(rows) +
                      "; sent: " + describe(sent) + ")");
    // Nobody's picture is loaded without Facebook: every row shows one of the offline avatars.
    for (const ShownRow& row : rows)
    {
        bool offline = false;
        for (int i = 0; i < glazons::TournamentDetailLeaderboardDrawerController::kOfflineAvatarCount; ++i)
            offline = offline || row.avatar == glazons::TournamentDetailLeaderboardDrawerController::offlineAvatarFrame(i);
        if (!offline)
            return s.fail("the leaderboard row \"" + describe(row) + "\" shows the avatar \"" + row.avatar + "\"");
    }
    // The player's own row, with the score the player holds and the place the map shows.
    if (own < 0)
        return s.fail("the leaderboard " + expected.when + " has no row of the player: " + describe(rows));
    const ShownRow& mine = rows[static_cast<size_t>(own)];
    if (mine.name != glazons::localizedWithString("YOU") || parsedNumber(mine.score) != expected.ownScore ||
        (expected.ownPlace > 0 && parsedNumber(mine.rank) != expected.ownPlace))
        return s.fail("the player's leaderboard row " + expected.when + " reads \"" + describe(mine) +
                      "\"; expected the score " + std::to_string(expected.ownScore) +
                      (expected.ownPlace > 0 ? " at the place " + std::to_string(expected.ownPlace) : std::string()));
    std::string outside;
    if (!rowsInsideList(leaderboardList(map()), outside))
        return s.fail("the leaderboard row \"" + outside + "\" lies outside the list the player sees");
    stage::ListView* list = leaderboardList(map());
    if (list->getItemCount() != 2 * rows.size() - 1 || list->getItem(list->getItemCount() - 1)->getChildByName(
                                                            "rankLabel") == nullptr)
        return s.fail("the leaderboard's " + std::to_string(rows.size()) + " rows come with " +
                      std::to_string(list->getItemCount() - rows.size()) + " separators, not one between each two");
    s.ok("the leaderboard " + expected.when + " (asked around the player" +
         (expected.afterScore ? std::string(" after the score's post") : std::string()) + ") shows the server's " +
         std::to_string(rows.size()) + " rows in its order: " + describe(rows));

    auto drawerRoot = [&]() { return leaderboardDrawer(map()); };
    if (!tapWhenUsable(s, drawerRoot, "closeButton", "leaderboard's close button"))
        return false;
    return s.waitVirtual([&]() { return !drawer->isVisible(); }, AppSession::kScreenSeconds,
                         "the leaderboard drawer closed by its button");
}

// The tournament map's node of a level, or null.
glazons::TournamentMapLevelNode* mapLevelNode(glazons::TournamentMapScene* map, int index)
{
    if (map == nullptr || map->getContent() == nullptr)
        return nullptr;
    for (glazons::TournamentMapLevelNode* node : map->getContent()->getLevelNodes())
        if (node != nullptr && node->getLevelIndex() == index)
            return node;
    return nullptr;
}

// The tournament's first level from its map: the server starts it, it is played to a win, the
// score goes to the server, and the map the result dialog leads back to shows the new rank.
bool playFirstLevel(AppSession& s, long long& postedScore)
{
    tournament::TournamentManager* tournaments = tournament::TournamentManager::getInstance();
    std::shared_ptr<tournament::Tournament> cup = tournaments->getTournament(kTournamentId);
    const std::vector<tournament::TournamentLevel>& levels = cup->getLevels();
    if (levels.empty())
        return s.fail("the tournament has no levels");
    const level::LevelId first(levels[0].getWorldNumber(), levels[0].getLevelNumber());
    auto map = [&s]() { return dynamic_cast<glazons::TournamentMapScene*>(s.running()); };
    // The map's own animations and prompts settle first; a prompt (the Facebook one) is closed.
    glazons::TournamentMapLevelNode* node = nullptr;
    if (!s.waitVirtual([&]() { return (node = mapLevelNode(map(), 0)) != nullptr && node->isPlayable(); },
                       AppSession::kScreenSeconds, "the tournament map's first level playable"))
        return false;
    auto nodeRoot = [&]() { return static_cast<stage::Node*>(mapLevelNode(map(), 0)); };
    if (!tapWhenUsable(s, nodeRoot, "Button", "tournament map's first level"))
        return false;
    if (!s.waitReal([&]() { return dynamic_cast<glazons::LevelScene*>(s.running()) != nullptr; },
                    AppSession::kScreenSeconds, "the tournament's first level after the server's start"))
        return false;
    if (!s.playLevel(first, true))
        return false;
    if (!s.leaveWonLevel())
        return false;
    if (!s.waitReal(
            [&]() {
                glazons::TournamentMapScene* shown = map();
                return shown != nullptr && s.queue().getActiveContext() == shown;
            },
            AppSession::kScreenSeconds, "the tournament map after the level"))
        return false;
    // The posted score's answer carries the player's new state: the level completed, the total and the rank.
    if (!s.waitReal([&]() { return cup->getIsLevelCompleted(0); }, AppSession::kScreenSeconds,
                    "the server's answer to the posted score"))
        return false;
    // The celebration after the goal turns the moves left into points: the score posted is at least
    // the one the goal was reached with, and the server's total is that level's score.
    const std::string posted = cup->getScoreForLevel(0);
    if (posted.empty() || std::stoll(posted) < s.lastScore || cup->getScore() != posted)
        return s.fail("the server holds the score " + posted + " for the first level and a total of " + cup->getScore() +
                      "; the goal was reached with " + std::to_string(s.lastScore));
    const std::string rank = "#" + std::to_string(cup->getRank() + 1);
    if (cup->getRank() < 0)
        return s.fail("the server gave no rank after the posted score");
    if (!s.waitVirtual([&]() { return AppSession::textOf(map(), "yourRankLabel") == rank; }, AppSession::kScreenSeconds,
                       "the tournament map's rank label showing " + rank + " (it shows \"" +
                           AppSession::textOf(map(), "yourRankLabel") + "\")"))
        return false;
    s.ok("the score of " + posted + " posted; the tournament map shows the rank " + rank);
    postedScore = std::stoll(posted);
    return true;
}

// From the map the level led back to (it walks on to the next level by itself), back to the world
// map, into the lobby again and through the entered stadium's bubble to the tournament's map.
bool reopenFromLobby(AppSession& s)
{
    auto layout = [&s]() {
        glazons::TournamentMapScene* map = shownMap(s);
        return map != nullptr ? map->getLayout() : nullptr;
    };
    // The walk on and the next level's start are the map's own once the character arrives.
    if (shownMap(s) == nullptr)
        return s.fail("the tournament map walked on into the next level before its back button was tapped");
    if (!tapWhenUsable(s, layout, "backButton", "tournament map's back button"))
        return false;
    if (!s.waitReal([&]() { return dynamic_cast<glazons::SinglePlayerMapScene*>(s.running()) != nullptr; },
                    AppSession::kScreenSeconds, "the world map after the tournament map's back button"))
        return false;
    if (!s.settleOnMap())
        return false;
    auto scene = [&s]() { return static_cast<stage::Node*>(s.running()); };
    if (!tapWhenUsable(s, scene, "tournamentButton", "world map's tournament hill"))
        return false;
    // An entered stadium's bubble has its own play button, beside the rank it shows.
    auto bubble = [&s]() {
        stage::Node* rank = AppSession::findNamed(AppSession::findNamed(s.running(), "Stadium0Node"), "yourRankLabel");
        return rank != nullptr ? rank->getParent() : nullptr;
    };
    // The bubble shows the place the map showed.
    const std::string place = "#" + std::to_string(
                                        tournament::TournamentManager::getInstance()->getTournament(kTournamentId)->getRank() + 1);
    if (!s.waitVirtual([&]() { return bubble() != nullptr && AppSession::textOf(bubble(), "yourRankLabel") == place; },
                       AppSession::kScreenSeconds, "the entered stadium's bubble showing the rank " + place))
        return false;
    if (!tapWhenUsable(s, bubble, "playButton", "entered stadium bubble's play button"))
        return false;
    if (!s.waitReal([&]() { return shownMap(s) != nullptr; }, AppSession::kScreenSeconds,
                    "the tournament's map from the lobby's entered stadium"))
        return false;
    glazons::TournamentMapScene* map = shownMap(s);
    if (!map->getTournament() || map->getTournament()->getId() != kTournamentId || map->getAdvance())
        return s.fail("the lobby's entered stadium opened another tournament or a map that walks on");
    s.ok("back to the world map and through the lobby's entered stadium (the rank " + place +
         " in its bubble) to the tournament's map");
    return true;
}

} // namespace

bool AppTournamentScenario::play(AppSession& s)
{
    // A first start: the winnings the server reports come up on the map after 0-0.
    if (s.onLevel())
    {
        if (!(s.playLevel() && s.toWorldMap() && s.settleOnMap()))
            return false;
        if (s.online("the tournament winnings the server reports") && s.winningsCollected == 0)
            return s.fail("the world map brought up no tournament winnings dialog (does the server report any?)");
        return s.quitFromMap() && s.background();
    }
    // A later start: the lobby.
    if (!s.settleOnMap())
        return false;
    if (!s.online("the tournament entered from the lobby"))
        return s.quitFromMap() && s.background();
    TournamentTraffic traffic;
    if (!enterFromLobby(s))
        return false;
    // Before a score the player is shown around, unranked, with nothing scored.
    if (!checkLeaderboard(s, traffic, {"before the score", false, 0, 0}))
        return false;
    long long posted = 0;
    if (!playFirstLevel(s, posted))
        return false;
    // The map asks for the leaderboard again when it is made: the rows carry the posted score and
    // the place the server ranks it at.
    if (!reopenFromLobby(s))
        return false;
    std::shared_ptr<tournament::Tournament> cup = tournament::TournamentManager::getInstance()->getTournament(kTournamentId);
    if (!checkLeaderboard(s, traffic, {"after the score", true, posted, cup->getRank() + 1}))
        return false;
    // The quit and the save from the tournament's map: the back key there leads back to the world map.
    s.host->enterBackground();
    s.ok("background on the tournament map");
    return true;
}

} // namespace korvane::apprun
