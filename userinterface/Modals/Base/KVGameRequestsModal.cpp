/*
 * Lists social requests for lives and sends the player's answers through the social manager. Data
 * moves in a circle: onEnter or the constructor fills m_requests, reload turns it into buttons, a
 * press sends one update, and the server's answer replaces m_requests and triggers the next
 * reload. updateFor decides what a request allows, both for captions and for presses, so the two
 * agree. Approve all sends one update, waits for its answer, then looks again at the fresh list.
 * The m_callbacks list carries these answers and is cleared on destruction.
 */
#include "userinterface/Modals/Base/KVGameRequestsModal.h"

#include "collapse/KVResources.h"
#include "economy/KVEconomy.h"
#include "native/KVSocialManager.h"
#include "platform/stage/Widget.h"
#include "userinterface/KVUserInterfaceServiceLocator.h"
#include "userinterface/Modals/Base/KVDummyModalBuilder.h"
#include "userinterface/Modals/Base/KVModalFactory.h"
#include "userinterface/Modals/Base/KVModalQueue.h"

namespace korvane::userinterface {

namespace {

// Drops the message silently when the service locator is not set up, has no modal factory, or the
// factory makes no dialog. The locator is asked whether it is initialized before its instance is
// touched.
void pushMessage(const std::string& title, const std::string& text)
{
    if (!UserInterfaceServiceLocator::isInitialized())
        return;
    ModalFactory* factory = UserInterfaceServiceLocator::getInstance()->getModalFactory();
    if (factory == nullptr)
        return;
    if (Modal* message = factory->createGenericMessageModal(title, text, "OK"))
        ModalQueue::getInstance()->pushModal(message);
}

// A null sender or a node that is not a widget fails the cast and is left alone.
void turnOffTouch(stage::Node* sender)
{
    if (auto* widget = dynamic_cast<stage::Widget*>(sender))
        widget->setTouchEnabled(false);
}

} // namespace

GameRequestsModal* GameRequestsModal::createDummy()
{
    return createCodeBuiltModal<GameRequestsModal>();
}

GameRequestsModal* GameRequestsModal::createDummy(const data::Value& requests)
{
    return createCodeBuiltModal<GameRequestsModal>(requests);
}

GameRequestsModal::GameRequestsModal() : DefaultModal(true, true, kDefaultModalPlacementBottom) {}

GameRequestsModal::GameRequestsModal(const data::Value& requests)
    : DefaultModal(true, true, kDefaultModalPlacementBottom), m_requests(requests)
{
}

GameRequestsModal::~GameRequestsModal()
{
    // The registered callbacks capture a bare this, so they are cleared before the members they
    // write to are destroyed.
    m_callbacks.clear();
}

// The social calls in this class go through here, so one override redirects fetching, updating and
// user lookup together.
native::SocialManager& GameRequestsModal::socialManager() const
{
    return *native::SocialManager::getInstance();
}

void GameRequestsModal::onEnter()
{
    DefaultModal::onEnter();
    // A null list means that nothing has arrived yet; an empty list is a valid result and starts
    // no fetch. The flag covers a second entry while the first answer is still outstanding, and it
    // is not reset, so a failed fetch is not repeated by entering again.
    if (!m_requests.isNull() || m_fetchStarted)
        return;
    m_fetchStarted = true;
    socialManager().getPendingRequests(native::KVSocialNetworkAll, kRequestTypesFetched, data::Value(),
                                       m_callbacks.create<void(bool, const data::Value&)>(
                                           [this](bool success, const data::Value& requests) {
                                               if (!success)
                                               {
                                                   onRequestsFetchFailed();
                                                   return;
                                               }
                                               m_requests = requests;
                                               reload();
                                           }));
}

void GameRequestsModal::onCloseClicked(stage::Node*)
{
    hideModal(false);
}

void GameRequestsModal::onSendRequestsClicked(stage::Node*)
{
    hideModal(false);
}

// Picks the uid field that must hold the player's own id. With status 0 (asked) that is the
// recipient, with status 1 (given) the sender, because the player's earlier ask keeps its
// direction when a friend answers it. Any other status, such as 2, leaves the key null and gives
// false.
bool GameRequestsModal::isActionable(const data::Value& request) const
{
    const int status = request.at("status").asInt();
    const char* key = status == kStatusAsked ? "recipient_facebook_uid"
                      : status == kStatusGiven ? "sender_facebook_uid"
                                               : nullptr;
    if (key == nullptr)
        return false;
    std::shared_ptr<native::SocialUser> me = socialManager().currentUser(native::KVSocialNetworkFacebook);
    // Without the check for an empty id, a request with an empty uid would match a user who has no
    // id.
    return me && !me->getId().empty() && request.at(key).asString() == me->getId();
}

native::KVSocialRequestStatus GameRequestsModal::updateFor(const data::Value& request) const
{
    if (!isActionable(request))
        return 0;
    return request.at("status").asInt() == kStatusAsked ? kUpdateAccept : kUpdateClaim;
}

void GameRequestsModal::onRequestPressed(stage::Node* sender)
{
    // Negative tags are refused before the cast to unsigned, which would turn -1 into a huge
    // index.
    if (sender == nullptr || sender->getTag() < 0)
        return;
    // Copied rather than referenced, since an answer replaces m_requests and would leave a
    // reference into the old list dangling.
    const data::Value request = m_requests.at(static_cast<unsigned>(sender->getTag()));
    const native::KVSocialRequestStatus update = updateFor(request);
    if (update == 0)
        return;
    // Turned off before the update goes out, so that a second tap cannot send the same one again.
    // The reload after the answer builds new buttons.
    turnOffTouch(sender);
    if (update == kUpdateAccept)
        acceptRequest(request);
    else if (canClaimRequestType(request.at("request_type").asInt()))
        claimRequest(request);
    else
        cantClaimRequest(request);
}

void GameRequestsModal::acceptRequest(const data::Value& request)
{
    updateRequest(request, kUpdateAccept);
}

void GameRequestsModal::claimRequest(const data::Value& request)
{
    updateRequest(request, kUpdateClaim);
}

// True only for a life, with the economy running and room for one more life in the storage. It is
// asked before a claim is sent, so a gift that does not fit stays unclaimed on the server.
bool GameRequestsModal::canClaimRequestType(native::KVSocialRequestType type)
{
    if (type != kRequestTypeLife || !economy::Economy::isInitialized())
        return false;
    return economy::Economy::getInstance()->getResourceStorage()->hasSpace(
        economy::ResourceAmount(collapse::Resources::s_lives, 1));
}

void GameRequestsModal::cantClaimRequest(const data::Value&)
{
    pushMessage("Oops!", "Already at capacity!");
}

// Sends one update. The answer's lambda holds its own copies of the request and status, so it does
// not depend on the list. The outcome is handled first, then the list from the answer is stored
// and shown. Approve all calls the social manager directly, so overrides of this method,
// acceptRequest and claimRequest do not see its updates.
void GameRequestsModal::updateRequest(const data::Value& request, native::KVSocialRequestStatus status)
{
    socialManager().updateRequest(request.at("id").asString(), status,
                                  m_callbacks.create<void(bool, const data::Value&)>(
                                      [this, request, status](bool success, const data::Value& requests) {
                                          if (success)
                                              onRequestUpdateSuccessful(request, status);
                                          else
                                              onRequestUpdateFailed(request, status);
                                          m_requests = requests;
                                          reload();
                                      }));
}

// Only a claimed life changes the player's resources here; accepting a friend's ask returns at the
// first check. onLifeAwarded runs only if the reward transaction could be made and was performed.
void GameRequestsModal::onRequestUpdateSuccessful(const data::Value& request, native::KVSocialRequestStatus status)
{
    if (request.at("request_type").asInt() != kRequestTypeLife || status != kUpdateClaim ||
        !economy::Economy::isInitialized())
        return;
    economy::Economy* economy = economy::Economy::getInstance();
    auto gift = economy->getTransactionDatabase()->makeTransaction(
        kLifeGiftTransaction, {}, {economy::ResourceAmount(collapse::Resources::s_lives, 1)},
        economy::TransactionType::Reward);
    if (gift && economy->getTransactionManager()->perform(gift))
        onLifeAwarded();
}

void GameRequestsModal::onRequestUpdateFailed(const data::Value&, native::KVSocialRequestStatus)
{
    pushMessage("", "An error occurred!");
}

void GameRequestsModal::onApproveAllPressed(stage::Node* sender)
{
    turnOffTouch(sender);
    // The limit is the list's length at the press. With 2 requests at most 2 updates go out, even
    // if the answers keep bringing requests with new ids.
    m_approveCallsLeft = m_requests.size();
    m_approved.clear();
    approveRecursive();
}

// One round of approve all: finds the next request, sends it and lets the answer start the next
// round. Take three requests of which the second is not actionable, with answers that leave the
// list unchanged: the limit starts at 3, the first is sent (2 left), then the third (1 left), and
// the next round finds nothing and completes.
void GameRequestsModal::approveRecursive()
{
    // The first request not yet sent that a press would act on; the others stay as they are.
    const data::Value* first = nullptr;
    for (auto it = m_requests.vectorConstBegin(); it != m_requests.vectorConstEnd(); ++it)
        if (updateFor(*it) != 0 && m_approved.count(it->at("id").asString()) == 0)
        {
            first = &*it;
            break;
        }
    if (first == nullptr || m_approveCallsLeft == 0)
    {
        onApproveRecursiveComplete();
        return;
    }
    // Copied because first points into m_requests, which the answer overwrites.
    const data::Value request = *first;
    const native::KVSocialRequestStatus status = updateFor(request);
    // A claim that cannot be taken ends the whole run, including later accepts. The reload gives
    // back a working Approve All button, as the pressed one had its touch turned off.
    if (status == kUpdateClaim && !canClaimRequestType(request.at("request_type").asInt()))
    {
        cantClaimRequest(request);
        reload();
        return;
    }
    // Counted and marked before the call, so that an answer delivered inside it already finds this
    // request handled.
    --m_approveCallsLeft;
    m_approved.insert(request.at("id").asString());
    socialManager().updateRequest(request.at("id").asString(), status,
                                  m_callbacks.create<void(bool, const data::Value&)>(
                                      [this, request, status](bool success, const data::Value& requests) {
                                          // Stored first, because both reload and the next round
                                          // read m_requests.
                                          m_requests = requests;
                                          if (!success)
                                          {
                                              onRequestUpdateFailed(request, status);
                                              reload();
                                              return;
                                          }
                                          // The award comes before the next round so that the
                                          // capacity check counts it. With room for one life and
                                          // two gifts waiting, the first fills the storage and the
                                          // second stops the run.
                                          onRequestUpdateSuccessful(request, status);
                                          approveRecursive();
                                      }));
}

void GameRequestsModal::onApproveRecursiveComplete()
{
    reload();
}

void GameRequestsModal::reload()
{
    // One list at a time: the new one takes the old one's place. The old one is kept alive until the
    // next reload, since a reload may run inside the click of one of its own buttons.
    m_previousContent = m_content;
    if (m_previousContent)
        m_previousContent->removeFromParent();
    m_content.reset();
    // buildDummyContent also stores the new node in m_content; a null result adds no child.
    if (stage::Node* content = buildDummyContent())
        addChild(content);
}

// Gives an empty name when the social manager knows no user for the uid.
std::string GameRequestsModal::nameOf(const data::Value& request, const char* key) const
{
    std::shared_ptr<native::SocialUser> user =
        socialManager().socialUserForUid(native::KVSocialNetworkFacebook, request.at(key).asString());
    return user ? user->getName() : std::string();
}

// Tells three states apart: null is still being fetched, empty has no requests, and otherwise each
// life request gets a button.
stage::Node* GameRequestsModal::buildDummyContent()
{
    DummyModalBuilder builder({800, 800});
    builder.addTitle("Requests");
    if (m_requests.isNull())
    {
        builder.addText("Getting requests...");
    }
    else if (m_requests.empty())
    {
        builder.addText("No requests!");
    }
    else
    {
        for (unsigned i = 0; i < m_requests.size(); ++i)
        {
            // Skipped requests still use up an index, so a button's tag stays a valid position in
            // m_requests. If request 0 is of another type and request 1 is a life, the only
            // request button has tag 1.
            const data::Value& request = m_requests.at(i);
            if (request.at("request_type").asInt() != kRequestTypeLife)
                continue;
            std::string caption;
            if (updateFor(request) == kUpdateAccept)
                caption = nameOf(request, "sender_facebook_uid") + " wants a life";
            else if (updateFor(request) == kUpdateClaim)
                caption = nameOf(request, "recipient_facebook_uid") + " gave you a life";
            builder.addButton(caption, [this](stage::Node* sender) { onRequestPressed(sender); },
                              static_cast<int>(i));
        }
        if (m_requests.size() >= 2)
            builder.addButton("Approve All", [this](stage::Node* sender) { onApproveAllPressed(sender); });
    }
    builder.addButton("Send Requests", [this](stage::Node* sender) { onSendRequestsClicked(sender); })
        .addButton("Close", [this](stage::Node* sender) { onCloseClicked(sender); });
    // The handle keeps the node alive; the caller gets a borrowed pointer.
    m_content = stage::Handle<stage::Node>(builder.build());
    return m_content.get();
}

} // namespace korvane::userinterface
