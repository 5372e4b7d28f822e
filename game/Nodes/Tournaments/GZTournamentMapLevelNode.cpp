/*
 * Drives one level node of a tournament map. On entering the scene it looks up its child nodes by
 * name, reads its level index from its own name and lays itself out from the tournament: hidden,
 * locked or playable, with stars, ticket price and a special look for the last level.
 * refreshLayout() can run again when the tournament changes, but relies on the children and the
 * index found in onEnter(). A press on the button is passed to the content controller, which
 * decides what happens.
 */
#include "game/Nodes/Tournaments/GZTournamentMapLevelNode.h"

#include "game/Controllers/UI/GZTournamentDetailContentController.h"
#include "game/GZProtoStadium.h"
#include "game/Nodes/Modals/GZModalPattern.h"
#include "game/Nodes/Tournaments/GZTournamentDetailMapWaypoint.h"
#include "game/Nodes/Tournaments/GZTournamentMapScene.h"
#include "platform/stage/Sprite.h"
#include "platform/stage/Widgets.h"
#include "tournament/DataModels/KVTournament.h"
#include "userinterface/Nodes/Base/KVButton.h"
#include "userinterface/Nodes/World/KVWorldFriendIcon.h"
#include "utility/KVAssertHandler.h"
#include "utility/KVLog.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace korvane::glazons {

namespace {

constexpr const char* kNamePrefix = "level_";

void setText(stage::Node* node, const std::string& text)
{
    // A missing node or one that is no label is skipped, so callers need not check what the layout
    // holds.
    if (auto* label = dynamic_cast<stage::LabelProtocol*>(node))
        label->setString(text);
}

// The whole suffix must be a decimal number that fits an int; anything else is no level.
bool parseLevelIndex(const std::string& text, int& index)
{
    // strtol would accept leading spaces and a sign, so the first character has to be a digit.
    if (text.empty() || std::isdigit(static_cast<unsigned char>(text[0])) == 0)
        return false;
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    // Rejects overflow, trailing characters and values above 1000000, which keeps the cast and the
    // later index + 1 within an int. "07" gives 7, while "12a" is refused.
    if (errno != 0 || end == nullptr || *end != '\0' || value > 1000000)
        return false;
    index = static_cast<int>(value);
    return true;
}

} // namespace

int TournamentMapLevelNode::shownLevelCount(const tournament::Tournament* tournament)
{
    if (tournament == nullptr)
        return 0;
    // Capped at kMaxLevels, so levels beyond it get no node, and the last node shown is the last
    // one within the cap.
    return static_cast<int>(std::min<size_t>(tournament->getLevels().size(), static_cast<size_t>(kMaxLevels)));
}

void TournamentMapLevelNode::onEnter()
{
    stage::Node::onEnter();
    m_button = dynamic_cast<userinterface::Button*>(getChildByName("Button"));
    m_levelNumber = getChildByName("level_number");
    m_stars1 = getChildByName("star_1");
    m_stars2 = getChildByName("star_2");
    m_stars3 = getChildByName("star_3");
    m_coffeeSprite = getChildByName("coffeeSprite");
    m_priceTag = getChildByName("priceTag");
    m_priceText = m_priceTag != nullptr ? m_priceTag->getChildByName("priceText") : nullptr;
    m_friendIcon = dynamic_cast<userinterface::WorldFriendIcon*>(getChildByName("friend_icon"));
    if (m_friendIcon != nullptr)
        m_friendIcon->setVisible(false);

    const std::string& name = getName();
    const size_t at = name.find(kNamePrefix);
    KV_ASSERT(at != std::string::npos, "invalid node name");
    // Reset on each enter; an index left at -1 makes refreshLayout() hide the node.
    m_levelIndex = -1;
    if (at != std::string::npos)
    {
        // The prefix may stand anywhere in the name and the rest after it must be the number:
        // "level_12" gives "12", so index 12, shown to the player as 13.
        m_nameSuffix = name.substr(at + std::char_traits<char>::length(kNamePrefix));
        int index = -1;
        if (parseLevelIndex(m_nameSuffix, index))
            m_levelIndex = index;
        else
            utility::kverror("tournament map node %s has no level number", name.c_str());
    }
    else
    {
        utility::kverror("invalid node name %s", name.c_str());
    }

    // Comes after the lookups and the index, since it works on both.
    refreshLayout();

    if (m_button != nullptr)
    {
        m_button->setClickListener([this](stage::Widget* sender) { onLevelButtonClicked(sender); });
        // Without a definition the button keeps the layout's own images.
        if (const ProtoStadium* stadium = stadiumDefinition())
            m_button->setImages(stadium->available, stadium->selected, stadium->selected, stage::ImageSource::Frame);
    }
}

const ProtoStadium* TournamentMapLevelNode::stadiumDefinition() const
{
    return m_scene != nullptr ? m_scene->getStadiumDefinition().get() : nullptr;
}

void TournamentMapLevelNode::setLabelText()
{
    setText(m_levelNumber, std::to_string(m_levelIndex + 1));
    if (auto* text = dynamic_cast<stage::Text*>(m_levelNumber))
        text->setOutline(stage::Rgba{0, 0, 0, 255}, 4);
}

void TournamentMapLevelNode::setTicketPrice()
{
    if (m_tournament)
        setText(m_priceText, std::to_string(m_tournament->getNumTicketsToStartLevel(m_levelIndex)));
}

void TournamentMapLevelNode::setLeveLStars()
{
    // Star n shows when more than n - 1 were earned: with 2 stars the first two are visible and
    // the third is hidden.
    if (m_stars1 != nullptr)
        m_stars1->setVisible(m_stars > 0);
    if (m_stars2 != nullptr)
        m_stars2->setVisible(m_stars > 1);
    if (m_stars3 != nullptr)
        m_stars3->setVisible(m_stars > 2);
}

void TournamentMapLevelNode::refreshLayout()
{
    setLabelText();
    setTicketPrice();

    const int count = shownLevelCount(m_tournament.get());
    // Covers no tournament, a name without a number and an index past the shown levels. With 5
    // levels shown, indices 0 to 4 pass and 5 is hidden.
    if (!m_tournament || m_levelIndex < 0 || m_levelIndex >= count)
    {
        setVisible(false);
        if (m_button != nullptr)
            m_button->setEnabled(false);
        return;
    }

    // A node hidden by an earlier, shorter tournament shows again.
    setVisible(true);
    if (m_button != nullptr)
        m_button->setEnabled(true);
    // The first level is open from the start; each later one opens when the level before it is
    // completed.
    m_playable = m_levelIndex == 0 || m_tournament->getIsLevelCompleted(m_levelIndex - 1);
    stage::Node* unplayable = findNamedNode(this, "unplayableNode");
    // A refresh replaces the lock picture rather than stacking another one.
    if (unplayable != nullptr)
        unplayable->removeAllChildren();
    if (m_button != nullptr)
        m_button->setVisible(m_playable);
    if (!m_playable && unplayable != nullptr)
    {
        const ProtoStadium* stadium = stadiumDefinition();
        if (stadium != nullptr && !stadium->unavailable.empty())
            if (stage::Sprite* locked = stage::Sprite::createWithFrameName(stadium->unavailable))
                unplayable->addChild(locked);
    }

    // Stars count only for a completed level, so an unfinished one shows none.
    m_stars = m_tournament->getIsLevelCompleted(m_levelIndex) ? m_tournament->getStarsForLevel(m_levelIndex) : 0;

    const bool last = m_levelIndex == count - 1;
    // With 5 levels shown this is index 4. Its button is made transparent rather than disabled,
    // and the coffee sprite shows in its place.
    if (last)
    {
        if (m_button != nullptr)
            m_button->setOpacity(0);
        if (m_coffeeSprite != nullptr)
            m_coffeeSprite->setVisible(true);
    }
    else if (m_coffeeSprite != nullptr)
    {
        m_coffeeSprite->setVisible(false);
    }
    setLeveLStars();
}

void TournamentMapLevelNode::setFriendIcon(stage::Node* icon)
{
    // The icon is found, and hidden, in onEnter(). A call before that does nothing, and entering
    // again hides an icon set earlier.
    if (m_friendIcon == nullptr)
        return;
    m_friendIcon->setVisible(true);
    m_friendIcon->setIconNode(icon);
}

void TournamentMapLevelNode::positionAtWaypoint(std::shared_ptr<TournamentDetailMapWaypoint> waypoint)
{
    m_waypoint = std::move(waypoint);
    // The waypoint's position is in the coordinates of the parent it was taken from, so it fits a
    // node under that same parent.
    if (m_waypoint)
        setPosition(m_waypoint->getPosition());
}

void TournamentMapLevelNode::onLevelButtonClicked(stage::Node* sender)
{
    (void)sender;
    if (m_content != nullptr)
        m_content->onMapNodeClicked(this);
}

} // namespace korvane::glazons
