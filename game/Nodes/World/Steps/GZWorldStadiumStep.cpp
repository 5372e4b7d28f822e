/*
 * Runs the stadium step of the map, from its countdown to the entry into its tournament. The step
 * is redrawn from update, and refreshLayout stores in m_active whether the starter tournament can
 * be played; clicks and arrivals are ignored while that is false. When the character arrives, the
 * step's number becomes a stadium name, the name a stadium and the stadium's id a tournament. That
 * tournament's scene is then opened, for the starter stadium possibly after a tutorial, or the map
 * is told that there is none.
 */
#include "game/Nodes/World/Steps/GZWorldStadiumStep.h"

#include "game/GZTournaments.h"
#include "game/Nodes/GZSceneSwitch.h"
#include "game/Nodes/Modals/GZModalPattern.h"
#include "game/Nodes/Modals/GZUIUtil.h"
#include "game/Nodes/Tournaments/GZTournamentMapScene.h"
#include "game/Nodes/World/GZSinglePlayerMapScene.h"
#include "garden/KVSplitTimeFormatter.h"
#include "platform/stage/Actions.h"
#include "platform/stage/Director.h"
#include "platform/stage/Scene.h"
#include "platform/stage/Widgets.h"
#include "tournament/KVTournamentManager.h"
#include "userinterface/Nodes/World/KVWorldBook.h"
#include "utility/KVAssertHandler.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace korvane::glazons {

namespace {

SinglePlayerMapScene* runningMap()
{
    return dynamic_cast<SinglePlayerMapScene*>(stage::Director::getInstance().getRunningScene());
}

// A whole signed decimal number; false for anything else or an overflow of int.
bool parseSignedNumber(const std::string& text, int& out)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would make
    // a good number fail.
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    // Rejects text without digits, anything left over as in "12a", and values too large for int
    // even where long is wider. strtol itself would accept a leading space or plus, so those are
    // tested separately; "-5" passes.
    if (end == text.c_str() || *end != '\0' || errno == ERANGE || value < INT_MIN || value > INT_MAX ||
        text[0] == ' ' || text[0] == '+')
        return false;
    out = static_cast<int>(value);
    return true;
}

} // namespace

// The starter stadium has a fixed id of its own; the others are named by the prefix and their
// number.
std::string WorldStadiumStep::stadiumInternalName(int number)
{
    return number == kStarterStadiumNumber ? std::string(Tournaments::s_starterStadiumId)
                                           : kNamePrefix + std::to_string(number);
}

// Takes the number from the node's name: the prefix may stand anywhere in it, but everything after
// it must be the number. A name that ends in the prefix and 3 gives 3. A missing prefix leaves the
// number unchanged, an unreadable number gives the starter's.
void WorldStadiumStep::readStadiumNumber()
{
    const std::string& name = getName();
    const std::size_t prefix = name.find(kNamePrefix);
    KV_ASSERT(prefix != std::string::npos, "invalid node name");
    if (prefix == std::string::npos)
        return;
    int number = kStarterStadiumNumber;
    const bool read = parseSignedNumber(name.substr(prefix + std::char_traits<char>::length(kNamePrefix)), number);
    KV_ASSERT(read, "invalid node name");
    m_stadiumNumber = read ? number : kStarterStadiumNumber;
}

void WorldStadiumStep::onEnter()
{
    userinterface::WorldCharacterStep::onEnter();
    // Taken on the first entry only. refreshLayout lowers an inactive step, so a later entry could
    // take the lowered place for home and sink further each time.
    if (!m_homeKnown)
    {
        m_homePosition = getPosition();
        m_homeKnown = true;
    }
    // The name is read once at most, and only while the number is still the starter's, so a number
    // set otherwise is kept.
    if (!m_numberRead && m_stadiumNumber == kStarterStadiumNumber)
    {
        m_numberRead = true;
        readStadiumNumber();
    }
    stage::Node* node = getChildByName("node");
    m_stadiumButton = dynamic_cast<stage::Widget*>(findNamedNode(node, "stadiumButton"));
    if (m_stadiumButton != nullptr)
        m_stadiumButton->setClickListener([this](stage::Widget* sender) { onStepClicked(sender); });
    m_detailNode = findNamedNode(this, "detailNode");
    m_hourLabel = dynamic_cast<stage::Text*>(findNamedNode(m_detailNode, "hourLabel"));
    m_minuteLabel = dynamic_cast<stage::Text*>(findNamedNode(m_detailNode, "minuteLabel"));
    m_secondLabel = dynamic_cast<stage::Text*>(findNamedNode(m_detailNode, "secondLabel"));
    m_rankLabel = dynamic_cast<stage::Text*>(findNamedNode(m_detailNode, "rankLabel"));
    // Turned on after the lookups, as each update redraws the labels through refreshLayout.
    enableUpdate();
    localizedWithNode(this);
}

void WorldStadiumStep::update(float)
{
    refreshLayout();
}

void WorldStadiumStep::refreshLayout()
{
    m_active = Tournaments::canPlayStarterTournament();
    if (m_active)
    {
        setPosition(m_homePosition);
        setTournamentDetails();
    }
    else
    {
        // Counted from the home position, so repeated updates leave the step at the same height
        // and do not lower it again.
        setPosition(m_homePosition.x, m_homePosition.y - kInactiveDrop);
    }
    setVisible(m_active);
    // Being shown and being enabled are separate questions to Tournaments, so a visible stadium
    // can still be disabled.
    setEnabled(Tournaments::canEnableStarterTournament());
}

void WorldStadiumStep::setTournamentDetails()
{
    const std::shared_ptr<tournament::Tournament>& starter =
        tournament::TournamentManager::getInstance()->getStarterTournament();
    if (!starter)
        return;
    // The details appear once the first level, index 0, is completed. This is set before the time
    // check, so it also holds after the end time.
    if (m_detailNode != nullptr)
        m_detailNode->setVisible(starter->getIsLevelCompleted(0));
    const long long left = static_cast<long long>(starter->getEndTime()) - Tournaments::nowSeconds();
    // With less than a second left the labels keep their last text, so the countdown never shows a
    // negative time.
    if (left < 1)
        return;
    garden::SplitTimeFormatter split;
    // The end time is in seconds and the formatter takes microseconds; 90 seconds left are passed
    // as 90 times kMicrosPerSecond.
    split.parseTime(static_cast<garden::Duration>(left) * garden::kMicrosPerSecond);
    if (m_hourLabel != nullptr)
        m_hourLabel->setString(split.getHours());
    if (m_minuteLabel != nullptr)
        m_minuteLabel->setString(split.getMinutes());
    if (m_secondLabel != nullptr)
        m_secondLabel->setString(split.getSeconds());
    // The server counts ranks from 0; players count from 1.
    if (m_rankLabel != nullptr)
        m_rankLabel->setString(std::to_string(starter->getRank() + 1));
}

void WorldStadiumStep::onStepClicked(stage::Node* sender)
{
    if (m_active)
        userinterface::WorldCharacterStep::onStepClicked(sender);
}

// Climbs from the book to its content node and on to the scene, which is the layering this step
// relies on. Each missing link is asserted and then ends the call; a scene of another kind is
// simply not told.
void WorldStadiumStep::noTournament()
{
    userinterface::WorldBook* book = getWorldBook();
    stage::Node* content = book != nullptr ? book->getParent() : nullptr;
    KV_ASSERT(content != nullptr, "world book should have a parent");
    if (content == nullptr)
        return;
    stage::Node* sceneNode = content->getParent();
    KV_ASSERT(sceneNode != nullptr, "book node parent is a content node");
    if (sceneNode == nullptr)
        return;
    auto* scene = dynamic_cast<stage::Scene*>(sceneNode);
    KV_ASSERT(scene != nullptr, "content node parent is the scene");
    if (auto* map = dynamic_cast<SinglePlayerMapScene*>(scene))
        map->noTournamentForStep();
}

// Looks up the stadium by name and then the first tournament that has its id. An unknown stadium
// ends quietly, while a known one without a tournament is reported through noTournament.
void WorldStadiumStep::characterReachedThisDestination()
{
    if (!m_active)
        return;
    tournament::TournamentManager* manager = tournament::TournamentManager::getInstance();
    const std::string name = stadiumInternalName(m_stadiumNumber);
    const tournament::Stadium* stadium = nullptr;
    for (const tournament::Stadium& candidate : manager->getStadiums())
        if (candidate.getInternalName() == name)
        {
            stadium = &candidate;
            break;
        }
    if (stadium == nullptr)
        return;
    std::shared_ptr<tournament::Tournament> found;
    for (const auto& entry : manager->getTournaments())
        if (entry.second && entry.second->getStadiumId() == stadium->getId())
        {
            found = entry.second;
            break;
        }
    if (!found)
    {
        noTournament();
        return;
    }
    // The tutorial comes only at the starter stadium, once per step object, and only until the
    // first level is completed; otherwise the scene opens at once.
    if (m_stadiumNumber != kStarterStadiumNumber || m_tournamentTutorialShown || found->getIsLevelCompleted(0))
    {
        enterTournamentScene(found);
        return;
    }
    if (SinglePlayerMapScene* map = runningMap())
        map->getWorldTutorialViewController().showTournamentTutorial();
    m_tournamentTutorialShown = true;
    // The call captures the shared pointer by value, so the tournament stays alive through the
    // delay even if the manager drops it.
    runAction(stage::Sequence::create({stage::Delay::create(kTournamentTutorialDuration),
                                       stage::Call::create([this, found] { enterTournamentScene(found); })}));
}

void WorldStadiumStep::enterTournamentScene(const std::shared_ptr<tournament::Tournament>& tournament)
{
    // The parameter is only a reference, while the builder may run after this method has returned;
    // the copy keeps the tournament alive until then.
    std::shared_ptr<tournament::Tournament> held = tournament;
    goToSceneThroughLoading([held]() -> userinterface::Scene* {
        TournamentMapScene* scene = TournamentMapScene::create();
        if (scene != nullptr)
            scene->setTournament(held);
        return scene;
    });
}

} // namespace korvane::glazons
