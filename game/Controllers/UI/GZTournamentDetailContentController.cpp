/*
 * Binds the level nodes of the map scene to a tournament. The constructor collects the nodes,
 * gives each a waypoint and a pointer back to this controller; setTournament then hands them the
 * tournament, spreads the levels over the waypoints and fills the rank and the prize bubble. A
 * click walks the character to the node's waypoint and reaches the scene on arrival. Friends'
 * pictures take two asynchronous steps, the friends' leaderboard and then an image for each
 * matched level, and both answers go through m_callbacks, which the destructor clears first.
 */
#include "game/Controllers/UI/GZTournamentDetailContentController.h"

#include "game/GZCharacterManager.h"
#include "game/GZProtoStadium.h"
#include "game/GZTournamentPrizes.h"
#include "game/Nodes/GZAssetManager.h"
#include "game/Nodes/Modals/GZModalPattern.h"
#include "game/Nodes/Tournaments/GZTournamentDetailMapCharacterController.h"
#include "game/Nodes/Tournaments/GZTournamentDetailMapWaypoint.h"
#include "game/Nodes/Tournaments/GZTournamentMapLevelNode.h"
#include "game/Nodes/Tournaments/GZTournamentMapScene.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/stage/Sprite.h"
#include "platform/stage/Widgets.h"
#include "tournament/DataModels/KVTournament.h"
#include "tournament/DataModels/KVTournamentFriend.h"
#include "userinterface/Character/KVCharacterInfo.h"
#include "userinterface/Utility/KVNodeUtils.h"
#include "utility/KVAssertHandler.h"
#include "utility/KVLog.h"
#include "utility/KVNumberFormatter.h"

#include <algorithm>
#include <climits>
#include <cerrno>
#include <cstdlib>
#include <map>

namespace korvane::glazons {

namespace {

const stage::Rgb kBestBandColour{252, 119, 0};
constexpr float kStadiumScale = 0.76f;

// A null node, or one that is not a label, is passed over, because the cast then gives null;
// callers can hand in the result of findNode unchecked.
void setText(stage::Node* node, const std::string& text)
{
    if (auto* label = dynamic_cast<stage::LabelProtocol*>(node))
        label->setString(text);
}

void hide(stage::Node* node)
{
    if (node != nullptr)
        node->setVisible(false);
}

// A Text takes its colour through setTextColor, at full opacity; other nodes are tinted through
// setColor.
void colour(stage::Node* node, const stage::Rgb& rgb)
{
    if (node == nullptr)
        return;
    if (auto* text = dynamic_cast<stage::Text*>(node))
        text->setTextColor(stage::Rgba{rgb.r, rgb.g, rgb.b, 255});
    else
        node->setColor(rgb);
}

// The server sends the total as a decimal text; an empty or unreadable one counts as no score.
int parseScore(const std::string& text)
{
    if (text.empty())
        return 0;
    // strtoll sets errno on failure but does not reset it on success, so an old error would
    // otherwise turn a good score into 0.
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    // An end pointer still at the start means that no digits were read. Text after the digits is
    // ignored, so "120x" gives 120.
    if (errno != 0 || end == text.c_str())
        return 0;
    // Values that fit 64 bits but not an int are clamped: "3000000000" becomes 2147483647. A
    // number too long even for 64 bits has already returned 0 through errno.
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

} // namespace

// Node i starts at waypoint i, and m_levelNodes, m_heldNodes and m_waypoints grow together, so one
// index serves all three. setTournament may later move a node to another waypoint, but the order
// of the waypoints stays fixed.
TournamentDetailContentController::TournamentDetailContentController(TournamentMapScene* scene)
    : m_scene(scene), m_random(std::random_device{}())
{
    stage::Node* root = scene;
    for (int i = 0; i < TournamentMapLevelNode::kMaxLevels; ++i)
    {
        const std::string name = "level_" + std::to_string(i);
        auto* node = userinterface::findChild<TournamentMapLevelNode>(name, root);
        KV_ASSERT(node != nullptr, "tournament map level node missing");
        if (node == nullptr)
        {
            // The nodes stay in name order: the ones after a gap cannot be used.
            utility::kverror("the tournament map has no %s", name.c_str());
            break;
        }
        // The node keeps a raw pointer to this controller, which the destructor has to take back.
        node->setContent(this);
        node->setScene(m_scene);
        auto waypoint = std::make_shared<TournamentDetailMapWaypoint>(i, this, node);
        m_levelNodes.push_back(node);
        m_heldNodes.emplace_back(node);
        m_waypoints.push_back(waypoint);
        node->positionAtWaypoint(waypoint);
    }
    m_character = std::make_unique<TournamentDetailMapCharacterController>(findNode("characterLayer"), this);
}

// The pending callbacks capture this, so they go before anything they use. The character, which
// also points here, follows, and last the nodes lose their back pointer while m_heldNodes still
// keeps them alive.
TournamentDetailContentController::~TournamentDetailContentController()
{
    m_callbacks.clear();
    m_character.reset();
    for (TournamentMapLevelNode* node : m_levelNodes)
        node->setContent(nullptr);
}

stage::Node* TournamentDetailContentController::findNode(const std::string& name) const
{
    return findNamedNode(m_scene, name);
}

void TournamentDetailContentController::refreshLayout()
{
    for (TournamentMapLevelNode* node : m_levelNodes)
        node->refreshLayout();
}

// A null tournament is still passed on to the nodes, but the labels, the prize bubble and the
// positions then stay as they are.
void TournamentDetailContentController::setTournament(std::shared_ptr<tournament::Tournament> tournament)
{
    m_tournament = std::move(tournament);
    for (TournamentMapLevelNode* node : m_levelNodes)
        node->setTournament(m_tournament);
    if (!m_tournament)
        return;

    const size_t levels = m_tournament->getLevels().size();
    if (levels > m_levelNodes.size())
        utility::kvwarn("tournament %d has %zu levels; the map shows the first %zu", m_tournament->getId(), levels,
                        m_levelNodes.size());
    const int nodes = static_cast<int>(m_levelNodes.size());
    const int shown = std::min(static_cast<int>(levels), nodes);
    // Waypoints left over when there are fewer levels than nodes. Each one is spent as a gap after
    // a level, starting from the first, until none remain.
    int spare = nodes - shown;
    int position = 0;
    // With 9 nodes and 6 levels there are 3 spare waypoints, so the levels stand at 0, 2, 4, 6, 7
    // and 8. With 9 levels nothing is spare and level i stands at waypoint i. The last position is
    // (shown - 1) plus at most spare, which never passes nodes - 1.
    for (int i = 0; i < shown && position < nodes; ++i)
    {
        m_levelNodes[static_cast<size_t>(i)]->positionAtWaypoint(m_waypoints[static_cast<size_t>(position)]);
        if (spare > 0)
        {
            position += 2;
            --spare;
        }
        else
        {
            position += 1;
        }
    }
    // Nodes that entered before the tournament was known show it now.
    for (TournamentMapLevelNode* node : m_levelNodes)
        if (node->isRunning())
            node->refreshLayout();

    // The rank counts from zero, so rank 0 is shown as "#1".
    setText(findNode("yourRankLabel"), "#" + std::to_string(m_tournament->getRank() + 1));
    showPrizeBubble();
    if (m_scene != nullptr && m_scene->isRunning())
        showStadiumImages();
}

// Walks from the last band, the easiest, towards the first and stops at the first one not passed,
// which relies on the scores falling as the index rises. For bands at 1000, 500 and 100, a score
// of 600 gives current 1 and next 0, 50 gives -1 and 2, and 2000 gives 0 and -1. A score equal to
// a band's has not passed it. Without prizes both stay -1.
void TournamentDetailContentController::findPrizeBands(const std::vector<tournament::TournamentPrize>& prizes,
                                                        int score, int& current, int& next)
{
    current = -1;
    next = -1;
    const int last = static_cast<int>(prizes.size()) - 1;
    for (int band = last; band >= 0; --band)
    {
        if (score > prizes[static_cast<size_t>(band)].getBubbleScore())
        {
            current = band;
            next = band - 1;
            continue;
        }
        // When not even the last band is passed, no earlier turn of the loop has set next, so that
        // band becomes the goal.
        if (band == last)
            next = band;
        break;
    }
}

// Needs a tournament, since it is dereferenced unchecked; setTournament calls this after its null
// check.
void TournamentDetailContentController::showPrizeBubble()
{
    const int score = parseScore(m_tournament->getScore());
    int current = -1;
    int next = -1;
    findPrizeBands(m_tournament->getPrizes(), score, current, next);

    if (current >= 0)
    {
        showBand(current, true, score);
    }
    else
    {
        // Below the last band there is no current prize, so the layout's placeholders for it are
        // hidden.
        for (const char* name : {"currentPrizeHeaderLabel", "prizeLevel", "currentPrizeSprite", "currentPrizeMedal",
                                 "currentPrizeMedalLabel", "currentPrizeLevelNode"})
            hide(findNode(name));
    }
    if (next >= 0)
        showBand(next, false, score);

    // The next band's amount and medal stay out of the bubble; only the points still missing (and
    // what the layout shows with them) remain.
    for (const char* name : {"nextRank", "nextPrizeLevel", "nextPrizeSprite", "nextPrizeMedal", "nextPrizeMedalLabel",
                             "whiteBubble", "nextPrizeLevelTextNode", "nextPrizeMedalNode"})
        hide(findNode(name));
}

// Fills either half of the bubble, with current choosing between the "current" and "next" node
// names. The index must be a valid band, which showPrizeBubble ensures by skipping -1.
void TournamentDetailContentController::showBand(int index, bool current, int score)
{
    const tournament::TournamentPrize& prize = m_tournament->getPrizes()[static_cast<size_t>(index)];
    stage::Node* sprite = findNode(current ? "currentPrizeSprite" : "nextPrizeSprite");
    const TournamentPrizes::PrizeAmounts amounts = TournamentPrizes::getPrizeAmounts(prize);
    if (!amounts.empty())
    {
        // A band may hold several prizes, but the bubble has room for one, so the first entry
        // stands for all.
        const auto& first = *amounts.begin();
        // A character prize is drawn as an animated skeleton on its own anchor, so the flat sprite
        // is hidden even when the skeleton cannot be made.
        if (TournamentPrizes::isCharacterPrize(first.first))
        {
            hide(sprite);
            stage::Node* anchor = findNode(current ? "currentCharacterSpineAnchor" : "nextCharacterSpineAnchor");
            const userinterface::CharacterInfo* character = TournamentPrizes::getCharacterForResource(first.first);
            if (anchor != nullptr && character != nullptr)
                if (skeleton::SkeletonAnimation* skeleton =
                        createCharacter(character, "book_in", false, true, stage::Rgb{255, 255, 255}))
                {
                    skeleton->setScale(TournamentPrizes::getSmallCharacterScale());
                    anchor->addChild(skeleton);
                }
        }
        else if (auto* picture = dynamic_cast<stage::Sprite*>(sprite))
        {
            picture->setSpriteFrame(TournamentPrizes::getSmallTexturePathForResource(first.first));
        }
        setText(findNode(current ? "prizeLevel" : "nextPrizeLevel"), std::to_string(first.second));
    }

    stage::Node* medalSpot = findNode(current ? "currentPrizeMedal" : "nextPrizeMedal");
    // The medal replaces the layout's placeholder: it takes over the position, goes in at z-order
    // -1 and the placeholder is hidden. If the factory gives no medal, the placeholder stays
    // visible. Bands count from zero and medals from one, hence index + 1.
    if (medalSpot != nullptr && medalSpot->getParent() != nullptr)
        if (stage::Node* medal = AssetManager::getFactory()->getMedalForRank(index + 1))
        {
            medal->setPosition(medalSpot->getPosition());
            medalSpot->getParent()->addChild(medal, -1);
            medalSpot->setVisible(false);
        }

    stage::Node* medalLabel = findNode(current ? "currentPrizeMedalLabel" : "nextPrizeMedalLabel");
    // The label shows the last rank that still wins this band.
    setText(medalLabel, std::to_string(prize.getEndRank()));
    if (index == 0)
    {
        colour(medalLabel, kBestBandColour);
        colour(findNamedNode(findNode(current ? "currentPrizeLevelNode" : "nextPrizeMedalNode"), "rank"),
               kBestBandColour);
    }
    // The points still missing, for example 1000 - 600 = 400. The subtraction is done in 64 bits
    // because a score clamped near INT_MIN would overflow an int.
    if (!current)
        setText(findNode("nextPrizeMorePointsLabel"),
                utility::NumberFormatter().toString(static_cast<long long>(prize.getBubbleScore()) - score));
}

// Can be called again, since each anchor is emptied before its picture is added. Anchors or
// pictures that are missing are skipped without stopping the others.
void TournamentDetailContentController::showStadiumImages()
{
    const ProtoStadium* stadium = m_scene != nullptr ? m_scene->getStadiumDefinition().get() : nullptr;
    if (stadium == nullptr)
        return;
    struct Image
    {
        const char* anchor;
        // A reference into the stadium's definition, good only while that definition lives; the
        // table does not outlast this call.
        const std::string& name;
        // Chooses between a frame looked up by name in the loaded sheets and a picture created
        // directly from its name.
        bool isFrame;
        float scale;
    };
    const Image images[] = {{"backgroundAnchor", stadium->background, false, 1.0f},
                            {"pathAnchor", stadium->path, true, 1.0f},
                            {"stadiumAnchor", stadium->stadium, true, kStadiumScale}};
    for (const Image& image : images)
    {
        stage::Node* anchor = findNode(image.anchor);
        if (anchor == nullptr)
            continue;
        anchor->removeAllChildren();
        if (image.name.empty())
            continue;
        stage::Sprite* sprite =
            image.isFrame ? stage::Sprite::createWithFrameName(image.name) : stage::Sprite::create(image.name);
        if (sprite == nullptr)
            continue;
        sprite->setScale(image.scale);
        anchor->addChild(sprite);
    }
}

void TournamentDetailContentController::setCharacterAtLevelNode(int index)
{
    if (index < 0 || index >= static_cast<int>(m_levelNodes.size()) || !m_character)
        return;
    // Uses the node's present waypoint rather than m_waypoints[index], because the two differ once
    // setTournament has spread the levels.
    m_character->setAtWaypoint(m_levelNodes[static_cast<size_t>(index)]->getWaypoint());
}

// Clicks made while the character walks are dropped, so one walk cannot be replaced by another and
// the scene hears of one node at a time.
void TournamentDetailContentController::onMapNodeClicked(TournamentMapLevelNode* node)
{
    if (node == nullptr || !m_character || m_character->isMoving() || !node->isPlayable())
        return;
    // The scene is copied into a local so that the arrival callback captures it and the node, not
    // this controller.
    TournamentMapScene* scene = m_scene;
    m_character->moveToWaypoint(node->getWaypoint(), [scene, node] {
        if (scene != nullptr)
            scene->onMapNodeClicked(node);
    });
}

// Walks the character from level index to the next one. With 6 levels on 9 nodes the last index is
// 5, so index 4 walks to 5, while index 5 has no successor and calls the completion at once.
// Callers waiting on the completion therefore also get it when there is nothing to animate.
void TournamentDetailContentController::displayNextLevelAnimation(int index, std::function<void()> completion)
{
    const int lastIndex =
        std::min(TournamentMapLevelNode::shownLevelCount(m_tournament.get()), static_cast<int>(m_levelNodes.size())) - 1;
    if (index < 0 || index + 1 > lastIndex || !m_character)
    {
        if (completion)
            completion();
        return;
    }
    // Places the character at the start first, so that the walk begins at level index wherever it
    // stood before.
    m_character->setAtWaypoint(m_levelNodes[static_cast<size_t>(index)]->getWaypoint());
    m_character->moveToWaypoint(m_levelNodes[static_cast<size_t>(index) + 1]->getWaypoint(), std::move(completion));
}

void TournamentDetailContentController::showFacebookFriends()
{
    if (!m_tournament || m_friendsRequested || !isFacebookSynced())
        return;
    // One request per map, even when the answer never comes.
    m_friendsRequested = true;
    std::vector<std::string> uids;
    // Friends who have not installed the game are left out of the request.
    for (const std::shared_ptr<native::SocialUser>& user : facebookFriends())
        if (user && user->isInstalled())
            uids.push_back(user->getId());
    requestFriendLeaderboard(
        m_tournament->getId(), uids,
        m_callbacks.create<void(const std::vector<tournament::TournamentFriend>&)>(
            [this](const std::vector<tournament::TournamentFriend>& friends) { loadRandomFriendsImage(friends); }));
}

// Picks one friend for each level and asks for that friend's picture. Being public, it can also
// run without showFacebookFriends, so it sets the flag itself to keep a later request from being
// sent.
void TournamentDetailContentController::loadRandomFriendsImage(const std::vector<tournament::TournamentFriend>& friends)
{
    m_friendsRequested = true;
    std::vector<tournament::TournamentFriend> shuffled = friends;
    std::shuffle(shuffled.begin(), shuffled.end(), m_random);
    std::map<int, std::string> uidByLevel;
    // A later entry overwrites an earlier one on the same level. After the shuffle this makes the
    // choice random: if two friends both reached level 3, either may be the one shown.
    for (const tournament::TournamentFriend& entry : shuffled)
        uidByLevel[entry.getHighestLevelCompleted()] = entry.getFacebookUid();

    const native::SocialManager::Users users = facebookFriends();
    for (int index = 0; index < static_cast<int>(m_levelNodes.size()); ++index)
    {
        // The level a friend has completed is matched directly with the node's index; levels
        // beyond the nodes are never looked up.
        auto found = uidByLevel.find(index);
        if (found == uidByLevel.end())
            continue;
        const std::string uid = found->second;
        auto user = std::find_if(users.begin(), users.end(), [&uid](const std::shared_ptr<native::SocialUser>& u) {
            return u && u->getId() == uid;
        });
        if (user == users.end())
            continue;
        // The index and uid are captured by value because the picture may arrive after this loop
        // has ended.
        loadImageDataForFriend(*user, m_callbacks.create<void(std::shared_ptr<native::SocialUserImageData>)>(
                                          [this, index, uid](std::shared_ptr<native::SocialUserImageData> picture) {
                                              friendImageLoaded(index, uid, std::move(picture));
                                          }));
    }
}

void TournamentDetailContentController::friendImageLoaded(int index, const std::string& uid,
                                                          std::shared_ptr<native::SocialUserImageData> picture)
{
    // Without a picture the level simply shows no new friend icon.
    if (!picture || index < 0 || index >= static_cast<int>(m_levelNodes.size()))
        return;
    // The uid is part of the key, so pictures of different friends get different keys.
    if (stage::Sprite* sprite = createPictureSprite(picture->getBytes(), kPictureKeyPrefix + uid))
        m_levelNodes[static_cast<size_t>(index)]->setFriendIcon(sprite);
}

// From here on, the virtual methods hold this class's calls to the social and tournament managers,
// so a subclass can replace those services without touching the logic above.
bool TournamentDetailContentController::isFacebookSynced() const
{
    return native::SocialManager::getInstance()->isSyncedToNetwork(native::KVSocialNetworkFacebook);
}

native::SocialManager::Users TournamentDetailContentController::facebookFriends() const
{
    return native::SocialManager::getInstance()->allFriends(native::KVSocialNetworkFacebook);
}

void TournamentDetailContentController::requestFriendLeaderboard(
    int tournamentId, const std::vector<std::string>& uids,
    tournament::TournamentManager::FriendLeaderboardCallback callback)
{
    tournament::TournamentManager::getInstance()->getFriendLeaderboard(tournamentId, uids, std::move(callback));
}

void TournamentDetailContentController::loadImageDataForFriend(const std::shared_ptr<native::SocialUser>& user,
                                                               native::SocialManager::ImageCallback callback)
{
    native::SocialManager::getInstance()->loadImageDataForFriend(user, std::move(callback));
}

} // namespace korvane::glazons
