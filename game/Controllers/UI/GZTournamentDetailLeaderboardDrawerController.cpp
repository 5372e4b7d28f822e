/*
 * Fills the drawer with one list row for each player of the tournament's leaderboard. fillDrawer
 * asks for the players and the answer builds the rows through initRows and initRow. A row first
 * gets an offline avatar; if the player is among the local user's social friends, the real picture
 * is requested and laid over the avatar when it arrives. Answers can come late, so their callbacks
 * belong to m_callbacks and hold the row they will change.
 */
#include "game/Controllers/UI/GZTournamentDetailLeaderboardDrawerController.h"

#include "game/Nodes/Modals/GZModalPattern.h"
#include "game/Nodes/Modals/GZUIUtil.h"
#include "platform/layout/Loader.h"
#include "platform/stage/Label.h"
#include "platform/stage/ScrollView.h"
#include "platform/stage/Sprite.h"
#include "platform/stage/SpriteFrames.h"
#include "tournament/DataModels/KVTournament.h"
#include "userinterface/Utility/KVNodeUtils.h"
#include "utility/KVMurmurHash.h"
#include "utility/KVNumberFormatter.h"
#include "utility/KVRandom.h"

#include <array>
#include <string>

namespace korvane::glazons {

namespace {

// Sized by the header's count: adding a name without raising the count fails to compile, while
// raising the count alone leaves null entries at the end.
constexpr std::array<const char*, TournamentDetailLeaderboardDrawerController::kOfflineAvatarCount> kAvatarFrames = {
    "glazon_avatar_blue.png", "glazon_avatar_brown.png", "glazon_avatar_pink.png", "glazon_avatar_purple.png"};

// A friend's picture lies above everything else of its row.
constexpr int kPictureZOrder = 100;

void setText(stage::Node* row, const char* name, const std::string& text)
{
    if (auto* label = dynamic_cast<stage::LabelProtocol*>(row != nullptr ? row->getChildByName(name) : nullptr))
        label->setString(text);
}

} // namespace

TournamentDetailLeaderboardDrawerController::~TournamentDetailLeaderboardDrawerController()
{
    // The answers capture this, so they are dropped here, before the base destructor takes the
    // drawer down.
    m_callbacks.clear();
}

const char* TournamentDetailLeaderboardDrawerController::offlineAvatarFrame(int index)
{
    // An index outside the table falls back to the first avatar, so the result can be used without
    // a check.
    return index >= 0 && index < kOfflineAvatarCount ? kAvatarFrames[static_cast<size_t>(index)] : kAvatarFrames[0];
}

void TournamentDetailLeaderboardDrawerController::fillDrawer()
{
    // The base class calls this with a tournament set, which is why m_tournament is not checked.
    requestLeaderboard(m_tournament->getId(),
                       m_callbacks.create<void(const std::vector<tournament::TournamentPlayer>&)>(
                           [this](const std::vector<tournament::TournamentPlayer>& players) { initRows(players); }));
}

void TournamentDetailLeaderboardDrawerController::initRows(const std::vector<tournament::TournamentPlayer>& players)
{
    auto* list = dynamic_cast<stage::ListView*>(m_drawerNode != nullptr ? m_drawerNode->getChildByName("listView")
                                                                        : nullptr);
    if (list == nullptr)
        return;
    layout::Loader& loader = layout::Loader::getInstance();
    // Tells whether the list's last item is a separator. Two players first give row, separator,
    // row, separator, and the last item is then removed. It also stays right when a later row
    // fails to load, because the separator before it is still last.
    bool spacerLast = false;
    for (const tournament::TournamentPlayer& player : players)
    {
        stage::Node* row = loader.createNode(kRowFile);
        stage::Node* spacer = loader.createNode(kSpacerFile);
        if (row == nullptr)
            continue;
        initRow(row, player);
        // Fitted after initRow has set the texts, so that the size reflects the finished row.
        userinterface::fitContentSizeToContents(row);
        list->addItem(row);
        spacerLast = false;
        if (spacer != nullptr)
        {
            userinterface::fitContentSizeToContents(spacer);
            list->addItem(spacer);
            spacerLast = true;
        }
    }
    // Separators go between rows only.
    if (spacerLast && list->getItemCount() > 0)
        list->removeItem(list->getItemCount() - 1);
}

void TournamentDetailLeaderboardDrawerController::initRow(stage::Node* row, const tournament::TournamentPlayer& player)
{
    if (row == nullptr)
        return;
    std::string name = player.getName();
    if (name.empty())
        name = localizedWithString(player.getIsCurrentUser() ? "YOU" : "Glazon Friend");
    setText(row, "nameLabel", name);
    // Ranks count from zero, so rank 0 is shown as "1". Widening before the addition keeps the
    // largest int from overflowing.
    setText(row, "rankLabel", std::to_string(static_cast<long long>(player.getRank()) + 1));
    setText(row, "scoreLabel", utility::NumberFormatter().toString(player.getScore()));

    if (auto* icon = dynamic_cast<stage::Sprite*>(row->getChildByName("profileIconSprite")))
    {
        // The sheet's frames must be in the cache before a frame can be set by its name.
        stage::SpriteFrameCache::getInstance().addFramesFromSheet(kAvatarSheet);
        icon->setSpriteFrame(getPlayerOfflineIcon(player));
    }

    const std::string uid = player.getFacebookUid();
    // The offline avatar set above stays when the player has no uid or the network is not synced.
    if (uid.empty() || !isSyncedToNetwork())
        return;
    for (const std::shared_ptr<native::SocialUser>& user : facebookFriends())
    {
        if (!user || user->getId() != uid)
            continue;
        // The row stays alive until the answer or the drawer's end, whichever comes first.
        stage::Handle<stage::Node> heldRow(row);
        loadImageDataForFriend(user, m_callbacks.create<void(std::shared_ptr<native::SocialUserImageData>)>(
                                         [this, heldRow, uid](std::shared_ptr<native::SocialUserImageData> picture) {
                                             friendImageLoaded(heldRow.get(), uid, picture);
                                         }));
        // One friend at most carries the uid, so the search ends with the first match.
        return;
    }
}

// The avatar is derived from a hash of the uid, so a player keeps the same one each time the
// drawer is filled. With a count of 4, a hash of 10 gives index 2, the pink avatar. Without a uid
// there is nothing to derive it from, and the choice is random.
std::string TournamentDetailLeaderboardDrawerController::getPlayerOfflineIcon(const tournament::TournamentPlayer& player)
{
    const std::string uid = player.getFacebookUid();
    if (uid.empty())
        return offlineAvatarFrame(utility::randomInt(kOfflineAvatarCount - 1));
    const uint32_t hash = utility::murmurHash2(uid, static_cast<uint32_t>(uid.size()));
    return offlineAvatarFrame(static_cast<int>(hash % kOfflineAvatarCount));
}

void TournamentDetailLeaderboardDrawerController::friendImageLoaded(
    stage::Node* row, const std::string& uid, const std::shared_ptr<native::SocialUserImageData>& picture)
{
    // Without usable bytes the row keeps its offline avatar.
    if (row == nullptr || !picture || picture->getBytes().empty())
        return;
    stage::Sprite* sprite = createPictureSprite(picture->getBytes(), kPictureTexturePrefix + uid);
    if (sprite == nullptr)
        return;
    // The picture takes the avatar's frame and position and covers it; the avatar itself stays in
    // the row below.
    if (stage::Node* icon = row->getChildByName("profileIconSprite"))
    {
        stretchToFrame(sprite, *icon);
        sprite->setPosition(icon->getPosition());
    }
    row->addChild(sprite, kPictureZOrder);
}

// The rest of the class reaches the tournament and social managers through this method and the
// three after it.
void TournamentDetailLeaderboardDrawerController::requestLeaderboard(
    int tournamentId, tournament::TournamentManager::LeaderboardCallback callback)
{
    tournament::TournamentManager::getInstance()->getLeaderboard(tournamentId, true, std::move(callback));
}

bool TournamentDetailLeaderboardDrawerController::isSyncedToNetwork() const
{
    return native::SocialManager::getInstance()->isSyncedToNetwork(native::KVSocialNetworkFacebook);
}

native::SocialManager::Users TournamentDetailLeaderboardDrawerController::facebookFriends() const
{
    return native::SocialManager::getInstance()->allFriends(native::KVSocialNetworkFacebook);
}

void TournamentDetailLeaderboardDrawerController::loadImageDataForFriend(
    const std::shared_ptr<native::SocialUser>& user, native::SocialManager::ImageCallback callback)
{
    native::SocialManager::getInstance()->loadImageDataForFriend(user, std::move(callback));
}

} // namespace korvane::glazons
