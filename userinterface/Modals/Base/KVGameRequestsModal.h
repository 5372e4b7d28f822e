// The game requests that friends sent this player: asks for a life, which the player gives, and lives
// given, which the player claims when there is room for them. One press handles one request; approve
// all works through the list one server answer at a time.
#pragma once

#include "data/KVValue.h"
#include "native/KVSocialNetwork.h"
#include "userinterface/Modals/Base/KVDefaultModal.h"
#include "utility/KVCallbackList.h"

#include <set>
#include <string>

namespace korvane::native {
class SocialManager;
}

namespace korvane::userinterface {

class GameRequestsModal : public DefaultModal
{
public:
    static constexpr native::KVSocialRequestType kRequestTypeLife = 1;
    // The request kinds asked for when the list is fetched.
    static constexpr native::KVSocialRequestType kRequestTypesFetched = 3;
    // A friend asks this player for a life; a friend has given this player a life.
    static constexpr int kStatusAsked = 0;
    static constexpr int kStatusGiven = 1;
    static constexpr native::KVSocialRequestStatus kUpdateAccept = 1;
    static constexpr native::KVSocialRequestStatus kUpdateClaim = 2;
    static constexpr const char* kLifeGiftTransaction = "life_social_gift";

    static GameRequestsModal* createDummy();
    static GameRequestsModal* createDummy(const data::Value& requests);

    GameRequestsModal();
    explicit GameRequestsModal(const data::Value& requests);
    ~GameRequestsModal() override;

    // Fetches the pending requests on the first entry that finds none.
    void onEnter() override;

    virtual void onCloseClicked(stage::Node* sender);
    virtual void onSendRequestsClicked(stage::Node* sender);
    // The sender's tag is the request's index in the list.
    virtual void onRequestPressed(stage::Node* sender);
    virtual void onApproveAllPressed(stage::Node* sender);
    virtual void acceptRequest(const data::Value& request);
    virtual bool canClaimRequestType(native::KVSocialRequestType type);
    virtual void claimRequest(const data::Value& request);
    virtual void cantClaimRequest(const data::Value& request);
    virtual void updateRequest(const data::Value& request, native::KVSocialRequestStatus status);
    virtual void approveRecursive();
    virtual void onApproveRecursiveComplete();
    virtual void onRequestUpdateSuccessful(const data::Value& request, native::KVSocialRequestStatus status);
    virtual void onRequestUpdateFailed(const data::Value& request, native::KVSocialRequestStatus status);
    // Rebuilds the content from the current requests.
    virtual void reload();
    virtual void onLifeAwarded() {}
    // The fetch at entry found no list: nothing more will arrive.
    virtual void onRequestsFetchFailed() {}

    // Whether the request is one this player may act on: an ask for a life addressed to the player,
    // or a life given in answer to the player's own ask. Any other request offers no action.
    bool isActionable(const data::Value& request) const;

    const data::Value& getRequests() const { return m_requests; }
    // The placeholder list shown now.
    stage::Node* getContent() const { return m_content.get(); }

    std::string getContextName() const override { return "GameRequestsModal"; }
    const char* className() const override { return "GameRequestsModal"; }

    // 800 x 800 placeholder content.
    stage::Node* buildDummyContent();

protected:
    // The social manager that carries the requests; the program's one by default.
    virtual native::SocialManager& socialManager() const;

private:
    // The update a press of the request sends: accept, claim, or 0 for none.
    native::KVSocialRequestStatus updateFor(const data::Value& request) const;
    std::string nameOf(const data::Value& request, const char* key) const;

    data::Value m_requests;
    bool m_fetchStarted = false;
    // While approving all: the server calls still allowed and the requests already sent, so that a
    // server that keeps answering with a handled request cannot keep the loop going.
    size_t m_approveCallsLeft = 0;
    std::set<std::string> m_approved;
    stage::Handle<stage::Node> m_content;
    stage::Handle<stage::Node> m_previousContent;
    utility::CallbackList m_callbacks;
};

} // namespace korvane::userinterface
