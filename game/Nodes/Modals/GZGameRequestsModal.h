// The friends' requests: asks for a life the player may give and lives given the player may take,
// one row each, with accept-all and invite-friends. A spinner covers the dialog while an update
// is on its way; every answer rebuilds the list, and an empty list closes the dialog.
#pragma once

#include "game/Nodes/Modals/GZModalPattern.h"
#include "game/Nodes/Modals/GZWaitingModal.h"
#include "native/KVSocialUser.h"
#include "userinterface/Modals/Base/KVGameRequestsModal.h"
#include "userinterface/Utility/KVTextureMaskShader.h"
#include "utility/KVCallbackList.h"

#include <memory>
#include <set>
#include <string>

namespace stage {
class ListView;
}

namespace korvane::glazons {

class GameRequestsModal : public userinterface::GameRequestsModal
{
public:
    static constexpr const char* kLayoutFile = "modals/getLife/GameRequestsModal.csb";
    static constexpr const char* kRowFile = "modals/getLife/GameRequestModalItem.csb";
    static constexpr const char* kPictureMask = "Glazons/modalsv2/modals/modal_v2_friend-icon-mask.png";
    static constexpr const char* kPictureTexturePrefix = "facebook_profile_";
    // With this many rows or fewer the list does not scroll.
    static constexpr size_t kRowsWithoutScrolling = 4;

    // The list given, or (without one) the dialog fetches the pending requests itself.
    static GameRequestsModal* create(const data::Value& requests);
    static GameRequestsModal* create();

    GameRequestsModal() = default;
    explicit GameRequestsModal(const data::Value& requests);
    ~GameRequestsModal() override;

    void onEnter() override;
    void onSendRequestsClicked(stage::Node* sender) override;
    void onApproveAllPressed(stage::Node* sender) override;
    void updateRequest(const data::Value& request, native::KVSocialRequestStatus status) override;
    void cantClaimRequest(const data::Value& request) override;
    void onApproveRecursiveComplete() override;
    void onRequestUpdateFailed(const data::Value& request, native::KVSocialRequestStatus status) override;
    void onRequestsFetchFailed() override;
    void reload() override;
    void onLifeAwarded() override;

    stage::Node* getRoot() const { return m_root; }
    bool isWaiting() const { return m_waiting.isWaiting(); }
    // Pictures are asked for the rows from one above the top row to five below it; a row's picture
    // is asked for once.
    void loadFriendsNearIndex(int index);
    // The row at the top of the visible part of the list.
    int getScrollIndex() const;
    const std::set<int>& getRequestedPictures() const { return m_picturesRequested; }
    const char* className() const override { return "glazons::GameRequestsModal"; }

protected:
    void displayWaiting();
    void hideWaiting();
    // The game's production of lives, which a full storage no longer needs.
    virtual void stopProducingLives();

private:
    // The first name of the network's user with the id of the request's field; empty for a user the
    // network does not know.
    std::string firstNameOf(const data::Value& request, const char* key) const;
    stage::Node* makeRow(const data::Value& request, unsigned index);
    void friendImageLoaded(int row, const std::string& id, const std::shared_ptr<native::SocialUserImageData>& data);

    stage::Node* m_root = nullptr;
    stage::ListView* m_list = nullptr;
    WaitingModalHolder m_waiting;
    std::set<int> m_picturesRequested;
    userinterface::TextureMaskShader m_maskShader;
    utility::CallbackList m_pictureCallbacks;
};

} // namespace korvane::glazons
