#include "tools/glazons-app/KVAppTournamentScenario.h"

#include "game/Controllers/UI/GZTournamentDetailContentController.h"
#include "game/Nodes/GZLevelScene.h"
#include "game/Nodes/Tournaments/GZTournamentMapLevelNode.h"
#include "game/Nodes/Tournaments/GZTournamentMapScene.h"
#include "game/Nodes/World/GZSinglePlayerMapScene.h"
#include "platform/stage/HeadlessHost.h"
#include "platform/stage/Scene.h"
#include "platform/stage/Widget.h"
#include "tools/glazons-app/KVAppSession.h"
#include "tournament/DataModels/KVTournament.h"
#include "tournament/KVTournamentManager.h"
#include "level/KVLevelId.h"
#include "userinterface/Modals/Base/KVModalQueue.h"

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
bool playFirstLevel(AppSession& s)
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
    if (!enterFromLobby(s))
        return false;
    if (!playFirstLevel(s))
        return false;
    // The quit and the save from the tournament's map: the back key there leads back to the world map.
    s.host->enterBackground();
    s.ok("background on the tournament map");
    return true;
}

} // namespace korvane::apprun
