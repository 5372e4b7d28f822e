/*
 * Switches the bottom of the world map between the closed hill and the open lobby, and fills the
 * hill's countdown. load hands over the map's nodes, and setNode looks up the lobby's parts by
 * name and puts them in the closed state. A click on the hill's button then runs showLobby or
 * showHill depending on m_state, which is kStateMoving during a transition so that a click in
 * between does nothing. Separately, refresh rebuilds the stadium slots from the tournament
 * manager's list and refreshUI redraws the countdown. The callbacks of the transitions capture
 * this, so their actions must be stopped before the nodes are replaced or the controller goes.
 */
#include "game/Controllers/UI/GZTournamentsViewController.h"

#include "game/Controllers/UI/GZTournamentStadiumController.h"
#include "game/GZTournaments.h"
#include "game/Nodes/Modals/GZModalPattern.h"
#include "game/Nodes/Modals/GZUIUtil.h"
#include "garden/KVSplitTimeFormatter.h"
#include "garden/KVTimePoint.h"
#include "network/KVGameServerSessionManager.h"
#include "platform/stage/Actions.h"
#include "platform/stage/Button.h"
#include "platform/stage/Ease.h"
#include "platform/stage/Node.h"
#include "platform/stage/Widgets.h"
#include "tournament/DataModels/KVTournament.h"
#include "userinterface/Utility/KVNodeUtils.h"

#include <cmath>

namespace korvane::glazons {

namespace ui = userinterface;

namespace {

// The hill and the lobby trade these two values as the lobby opens and closes.
constexpr int kHillZOrderFront = 11;
constexpr int kHillZOrderBack = 10;

// Hands the same action back, so it can wrap the argument of runAction. For a sequence the tag on
// the outer action is enough, but an untagged action would be missed by stopTransitions.
stage::Action* tagged(stage::Action* action)
{
    action->setTag(TournamentsViewController::kTransitionTag);
    return action;
}

// Builds a new action per call, since the map and the container each run their own.
stage::Ease* easedMove(const stage::Vector2& to)
{
    return stage::Ease::create(stage::Ease::Curve::InOut,
                               stage::MoveTo::create(TournamentsViewController::kMoveSeconds, to),
                               TournamentsViewController::kEaseRate);
}

// Accepts null because a node looked up by name may be absent from the layout.
void setVisible(stage::Node* node, bool visible)
{
    if (node != nullptr)
        node->setVisible(visible);
}

} // namespace

TournamentsViewController::TournamentsViewController() = default;

TournamentsViewController::~TournamentsViewController()
{
    // The handles keep these nodes alive here even if the scene has let go of them, so a pending
    // callback can't reach the dead controller.
    stopTransitions();
    if (m_tournamentButton)
        m_tournamentButton->setClickListener(nullptr);
    // A slot holds a plain pointer to this controller and may be shared elsewhere, so it is
    // destroyed explicitly instead of relying on the vector to drop it.
    for (const auto& controller : m_stadiumControllers)
        controller->destroy();
}

void TournamentsViewController::stopTransitions()
{
    // These are the nodes that showLobby and showHill run actions on. Stopping leaves them partway
    // and skips the callbacks, so m_state stays kStateMoving until setNode resets it.
    for (stage::Node* node : {m_mapNode.get(), m_container.get(), m_lobbyNode.get()})
        if (node != nullptr)
            node->stopActionByTag(kTransitionTag);
}

void TournamentsViewController::load(SinglePlayerMapScene* map, stage::Node* mapNode, stage::Node* hudNode)
{
    setMapScene(map);
    setMapNode(mapNode);
    setNode(hudNode);
}

// Both detail nodes use the same three time labels and differ in the fourth, named by extraName. A
// missing label, or one of another class, stays null and is skipped when the texts are set.
TournamentsViewController::DetailNode TournamentsViewController::readDetailNode(stage::Node* node,
                                                                               const char* extraName)
{
    DetailNode detail;
    if (node == nullptr)
        return detail;
    detail.hours = dynamic_cast<stage::Text*>(node->getChildByName("hourLabel"));
    detail.minutes = dynamic_cast<stage::Text*>(node->getChildByName("minuteLabel"));
    detail.seconds = dynamic_cast<stage::Text*>(node->getChildByName("secondLabel"));
    detail.extra = dynamic_cast<stage::Text*>(node->getChildByName(extraName));
    return detail;
}

void TournamentsViewController::setNode(stage::Node* root)
{
    // The old nodes are cut off while the handles still point at them, because their actions and
    // click listener use this.
    stopTransitions();
    if (m_tournamentButton)
        m_tournamentButton->setClickListener(nullptr);
    m_container = root != nullptr ? findNamedNode(root, "lobbyContentContainer") : nullptr;
    m_hillNode = nullptr;
    m_lobbyNode = nullptr;
    m_tournamentButton = nullptr;
    m_firstDetail = nullptr;
    m_secondDetail = nullptr;
    stage::Node* container = m_container.get();
    if (container != nullptr)
    {
        // The container must be at its closed position when it is handed over: showHill returns it
        // here, and showLobby derives the map's travel from its y.
        m_containerHome = container->getPosition();
        m_hillNode = findNamedNode(container, "tournamentHillNode");
        m_lobbyNode = findNamedNode(container, "tournamentLobbyNode");
        if (m_hillNode != nullptr)
            m_tournamentButton = ui::findChild<stage::Button>("tournamentButton", m_hillNode);
        m_firstDetail = findNamedNode(container, "detailNode_1");
        m_secondDetail = findNamedNode(container, "detailNode_2");
    }
    m_firstTexts = readDetailNode(m_firstDetail, "eventTitleLabel");
    m_secondTexts = readDetailNode(m_secondDetail, "rankLabel");
    if (m_tournamentButton)
        m_tournamentButton->setClickListener([this](stage::Widget* sender) { onButtonClicked(sender); });

    m_state = kStateHill;
    // Hidden until the first frame's refresh decides whether tournaments can be played.
    if (m_hillNode != nullptr)
    {
        m_hillNode->setVisible(false);
        m_hillNode->setOpacity(255);
        m_hillNode->setLocalZOrder(kHillZOrderFront);
    }
    if (stage::Node* lobby = m_lobbyNode.get())
    {
        // Zero opacity is what isLobbyShown takes as closed.
        lobby->setOpacity(0);
        lobby->setLocalZOrder(kHillZOrderBack);
        m_curtains.addCurtainsAt(lobby, kCurtainsZOrder);
        // Takes back the lobby's own height: a lobby at y 200 gives the curtains y -200.
        m_curtains.setPosition(stage::Vector2(0.0f, -lobby->getPosition().y));
        m_curtains.setOpenSize(kCurtainsOpenSize);
        m_curtains.openCurtains(true);
    }
    setHillEnabled(true);
    setLobbyEnabled(false);
}

void TournamentsViewController::refresh()
{
    // Every answer rebuilds the slots, the first one after start-up included: the manager announces
    // an answer before it marks itself refreshed, so waiting for that mark would skip the first.
    setupSlotControllers();
    // New slots come disabled, which suits the closed hill, so an open lobby has to switch them on
    // again.
    if (m_state == kStateLobby)
        setLobbyEnabled(true);
}

void TournamentsViewController::refreshUI()
{
    // Everything is hidden first, so each early return below, and those in setTournamentDetails,
    // leaves nothing outdated on screen.
    setVisible(m_hillNode, false);
    setVisible(m_firstDetail, false);
    setVisible(m_secondDetail, false);
    network::GameServerSessionManager* session = network::GameServerSessionManager::getInstance();
    // While connected, the hill waits for the manager's first answer. Without a connection that
    // wait is skipped and canPlayTournaments alone decides.
    if (session != nullptr && session->isConnectedToGameServer() &&
        !tournament::TournamentManager::getInstance()->isRefreshed())
        return;
    if (!Tournaments::canPlayTournaments())
        return;
    setVisible(m_hillNode, true);
    setTournamentDetails();
}

void TournamentsViewController::showTime(const DetailNode& detail, long long seconds)
{
    garden::SplitTimeFormatter split;
    // The formatter takes microseconds, so 90 seconds are passed as 90000000. The cast comes
    // before the multiplication so that the product is computed as a Duration.
    split.parseTime(static_cast<garden::Duration>(seconds) * garden::kMicrosPerSecond);
    if (detail.hours != nullptr)
        detail.hours->setString(split.getHours());
    if (detail.minutes != nullptr)
        detail.minutes->setString(split.getMinutes());
    if (detail.seconds != nullptr)
        detail.seconds->setString(split.getSeconds());
}

// Shows at most one detail node and relies on refreshUI having hidden both. A running tournament
// comes before the next one; one the player has bought into shows the rank node, otherwise the
// title node is used.
void TournamentsViewController::setTournamentDetails()
{
    const long long now = Tournaments::nowSeconds();
    if (std::shared_ptr<tournament::Tournament> current = Tournaments::findActiveTournamentEndingSoonest())
    {
        // A tournament ending within this second shows nothing, not the next one either.
        const long long remaining = static_cast<long long>(current->getEndTime()) - now;
        if (remaining < 1)
            return;
        if (current->getIsBoughtIn())
        {
            showTime(m_secondTexts, remaining);
            // Ranks count from 0 (the first place); players count from 1, as everywhere else.
            if (m_secondTexts.extra != nullptr)
                m_secondTexts.extra->setString(std::to_string(current->getRank() + 1));
            setVisible(m_secondDetail, true);
            return;
        }
        showTime(m_firstTexts, remaining);
        if (m_firstTexts.extra != nullptr)
            m_firstTexts.extra->setString("TOURNAMENT ENDS");
        setVisible(m_firstDetail, true);
        return;
    }
    std::shared_ptr<tournament::Tournament> next = Tournaments::findNextActiveTournament();
    if (!next)
        return;
    // Counts down to the start, not the end: a start at 5000 with now at 1400 shows one hour.
    const long long remaining = static_cast<long long>(next->getStartTime()) - now;
    if (remaining < 1)
        return;
    showTime(m_firstTexts, remaining);
    if (m_firstTexts.extra != nullptr)
        m_firstTexts.extra->setString("NEXT TOURNAMENT");
    setVisible(m_firstDetail, true);
}

void TournamentsViewController::onButtonClicked(stage::Node*)
{
    if (m_state == kStateHill)
        showLobby();
    else if (m_state == kStateLobby)
        showHill();
}

// Reads the opacity, not m_state, because kStateMoving doesn't tell opening from closing. It
// therefore holds during both fades, until the closing one reaches 0.
bool TournamentsViewController::isLobbyShown() const
{
    return m_lobbyNode && m_lobbyNode->getOpacity() != 0;
}

// Covers the hill's button only; the slots are switched by setLobbyEnabled.
void TournamentsViewController::setEnabled(bool enabled)
{
    setHillEnabled(enabled);
}

void TournamentsViewController::setHillEnabled(bool enabled)
{
    if (m_tournamentButton)
        m_tournamentButton->setEnabled(enabled);
}

void TournamentsViewController::setLobbyEnabled(bool enabled)
{
    for (const auto& controller : m_stadiumControllers)
        controller->setEnabled(enabled);
}

void TournamentsViewController::hideAllStadiumBubbles()
{
    for (const auto& controller : m_stadiumControllers)
        controller->hideBubble();
}

void TournamentsViewController::showLobby()
{
    if (m_mapScene != nullptr)
        m_mapScene->animateHUDForTournaments();
    stage::Node* lobby = m_lobbyNode.get();
    if (lobby != nullptr)
    {
        lobby->setLocalZOrder(kHillZOrderFront);
        lobby->setOpacity(0);
    }
    if (m_hillNode != nullptr)
        m_hillNode->setLocalZOrder(kHillZOrderBack);
    if (m_mapNode)
    {
        // showHill brings the map back to this position, so it is read before the move starts.
        m_savedMapPosition = m_mapNode->getPosition();
        // With the container's home at y -400, the container rises to 0 while the map goes to y
        // 400, so a map that stood at y 0 travels the same distance.
        m_mapNode->runAction(tagged(easedMove(stage::Vector2(m_savedMapPosition.x, std::fabs(m_containerHome.y)))));
    }
    if (m_container)
        m_container->runAction(tagged(easedMove(stage::Vector2(0.0f, 0.0f))));
    m_state = kStateMoving;
    // The fade is the longest action, 1.2 seconds against 1 for the moves, so the lobby counts as
    // open once the map and container have arrived. Without a lobby node there is no callback, and
    // the state is set at once.
    if (lobby != nullptr)
        lobby->runAction(tagged(stage::Sequence::create({stage::FadeTo::create(kOpenFadeSeconds, 255),
                                                         stage::Call::create([this]() {
                                                             m_state = kStateLobby;
                                                             // A refresh during the fade rebuilt the
                                                             // slots disabled.
                                                             setLobbyEnabled(true);
                                                         })})));
    else
        m_state = kStateLobby;
    setHillEnabled(false);
    setLobbyEnabled(true);
}

// Expects an earlier showLobby, which saved the map position used here.
void TournamentsViewController::showHill()
{
    if (m_mapScene != nullptr)
        m_mapScene->animateHUDForSinglePlayer();
    if (m_mapNode)
        m_mapNode->runAction(tagged(easedMove(m_savedMapPosition)));
    m_state = kStateMoving;
    // The z-orders are swapped back at the end of the move, not at its start, so the lobby stays
    // in front while it fades out.
    auto arrived = [this]() {
        if (m_lobbyNode)
            m_lobbyNode->setLocalZOrder(kHillZOrderBack);
        if (m_hillNode != nullptr)
            m_hillNode->setLocalZOrder(kHillZOrderFront);
        m_state = kStateHill;
    };
    if (m_container)
        m_container->runAction(
            tagged(stage::Sequence::create({easedMove(m_containerHome), stage::Call::create(arrived)})));
    else
        arrived();
    if (m_lobbyNode)
        m_lobbyNode->runAction(tagged(stage::FadeTo::create(kCloseFadeSeconds, 0)));
    // The button is enabled at once, but clicks are ignored until arrived has set kStateHill.
    setHillEnabled(true);
    setLobbyEnabled(false);
}

// Gives the place of "stadium_n" in the manager's list, whose order may differ from the numbers,
// or -1 if there is none.
int TournamentsViewController::getStadiumIndex(int n) const
{
    const std::string name = "stadium_" + std::to_string(n);
    const std::vector<tournament::Stadium>& stadiums = tournament::TournamentManager::getInstance()->getStadiums();
    for (size_t i = 0; i < stadiums.size(); ++i)
        if (stadiums[i].getInternalName() == name)
            return static_cast<int>(i);
    return -1;
}

void TournamentsViewController::setupSlotControllers()
{
    if (!m_container)
        return;
    // The old slots let go before new ones are set on the same placeholders.
    for (const auto& controller : m_stadiumControllers)
        controller->destroy();
    m_stadiumControllers.clear();
    // The indices from getStadiumIndex belong to the manager's own list; they fit this copy as
    // long as that list doesn't change during the loop.
    const std::vector<tournament::Stadium> stadiums = tournament::TournamentManager::getInstance()->getStadiums();
    int slot = 0;
    for (int n = 0; n < kMaxStadiums; ++n)
    {
        // Missing numbers leave no gap. With only stadium_0 and stadium_2 in the list, stadium_2
        // gets slot 1 and the placeholder named "stadium_1".
        const int k = getStadiumIndex(n);
        if (k < 0)
            continue;
        auto controller =
            std::make_shared<TournamentStadiumController>(stadiums[static_cast<size_t>(k)], slot, this);
        m_stadiumControllers.push_back(controller);
        controller->setNode(findNamedNode(m_container.get(), "stadium_" + std::to_string(slot)));
        controller->setEnabled(false);
        ++slot;
    }
}

// Virtual, so a derived class can answer start requests without the manager.
void TournamentsViewController::startTournament(int tournamentId, tournament::TournamentManager::StartCallback callback)
{
    tournament::TournamentManager::getInstance()->startTournament(tournamentId, std::move(callback));
}

} // namespace korvane::glazons
