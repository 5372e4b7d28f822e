// The friend list from which the player asks friends of the social network for lives: a check box
// per friend, a select-all switch and the ask button. Pictures load lazily as the list scrolls and
// are freed again far from the visible rows, so a long list never holds every picture at once.
#pragma once

#include "native/KVSocialManager.h"
#include "userinterface/Modals/Base/KVFriendSelectorModal.h"
#include "userinterface/Utility/KVTextureMaskShader.h"
#include "utility/KVCallbackList.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace stage {
class ListView;
class ScrollView;
} // namespace stage

namespace korvane::data {
class Value;
}

namespace korvane::glazons {

class AskForLivesModal : public userinterface::FriendSelectorModal
{
public:
    static constexpr const char* kLayoutFile = "modals/getLife/AskForLivesModal.csb";
    static constexpr const char* kItemLayoutFile = "modals/getLife/AskForLivesModalItem.csb";
    static constexpr const char* kPictureMask = "Glazons/modalsv2/modals/modal_v2_friend-icon-mask.png";
    // The name of a loaded friend picture under its row or icon, wherever friends' pictures show.
    static constexpr const char* kFriendIconLoadedName = "friend-icon-loaded";
    static constexpr const char* kPictureKeyPrefix = "facebook_profile_";
    static constexpr int kPictureZOrder = 10;
    // Rows around the top visible one whose pictures are asked for: one above, five below.
    static constexpr int kLoadAbove = 1;
    static constexpr int kLoadBelow = 5;
    // A requested picture this many rows or more from the top visible one is freed.
    static constexpr int kUnloadDistance = 50;
    // Up to this many friends the list does not scroll.
    static constexpr size_t kMaxFriendsWithoutScrolling = 4;
    static constexpr native::KVSocialRequestType kLifeRequest = 1;

    static AskForLivesModal* create(const Friends& friends);

    explicit AskForLivesModal(Friends friends);
    ~AskForLivesModal() override;

    void onEnter() override;

    // The index of the row at the top of the visible part (0 without rows).
    int getScrollIndex() const;
    // The sender's tag is the friend's index.
    void onCheckButtonPressed(stage::Node* sender);
    void onSelectAllFriendsButtonPressed(stage::Node* sender);
    void onScrollEvent(stage::Node* sender, int type);
    void loadFriendsNearIndex(int index);
    void unloadFriendsAwayIndex(int index);
    void loadFriendImage(int row, const std::shared_ptr<native::SocialUser>& user);
    void friendImageLoaded(int row, const std::string& id,
                           const std::shared_ptr<native::SocialUserImageData>& picture);
    void onAskButtonPressed(stage::Node* sender);

    stage::Node* getRoot() const { return m_root; }
    stage::ListView* getListView() const { return m_listView; }
    // The rows whose picture has been asked for and not freed since.
    const std::set<int>& getRequestedRows() const { return m_requested; }
    const char* className() const override { return "glazons::AskForLivesModal"; }

protected:
    // The social network's services, one call each.
    virtual bool isSyncedToNetwork() const;
    virtual void loadImageDataForFriend(const std::shared_ptr<native::SocialUser>& user,
                                        native::SocialManager::ImageCallback callback);
    virtual void sendRequests(const data::Value& request, native::SocialManager::RequestCallback callback);

private:
    void buildRows();
    stage::Node* rowAt(int index) const;
    void showChecked(stage::Node* row, bool checked);
    void setSelectAllText(const std::string& key);
    void requestsSent(bool failed, int sent);

    stage::Node* m_root = nullptr;
    stage::ListView* m_listView = nullptr;
    // The list's rows in friend order (the list view owns them).
    std::vector<stage::Node*> m_rows;
    std::set<int> m_requested;
    userinterface::TextureMaskShader m_maskShader;
    utility::CallbackList m_callbacks;
};

} // namespace korvane::glazons
