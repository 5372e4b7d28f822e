/*
 * Shows the pending friend requests as list rows and puts a waiting spinner around the base
 * class's request handling. The first onEnter loads the layout, then either builds the rows or
 * waits for the base's fetch. Reload turns the request list into rows; a row carries its request's
 * index as the button's tag and its sender's id as the node's name. Scrolling asks for friends'
 * pictures a few rows at a time, and friendImageLoaded finds the row again by number. Those
 * numbers hold until the next reload, so rows, asked rows and picture callbacks are renewed
 * together.
 */
#include "game/Nodes/Modals/GZGameRequestsModal.h"

#include "game/GZResourceProducers.h"
#include "game/Nodes/GZButtonConfig.h"
#include "game/Nodes/GZCreateAndInit.h"
#include "game/Nodes/Modals/GZUIUtil.h"
#include "collapse/KVResources.h"
#include "economy/KVEconomy.h"
#include "native/KVSocialManager.h"
#include "platform/layout/Loader.h"
#include "platform/stage/ScrollView.h"
#include "platform/stage/Sprite.h"
#include "platform/stage/Texture.h"
#include "platform/stage/Widgets.h"
#include "userinterface/Nodes/Base/KVButton.h"

namespace korvane::glazons {

namespace {

void shadowOn(stage::Node* root, const std::string& name)
{
    if (auto* label = dynamic_cast<stage::Text*>(findNamedNode(root, name)))
        enableLabelShadow(label);
}

// Goes through the label interface, so it works on whatever label class the layout uses; a null
// node fails the cast and is skipped.
void setText(stage::Node* label, const std::string& text)
{
    if (auto* protocol = dynamic_cast<stage::LabelProtocol*>(label))
        protocol->setString(text);
}

} // namespace

GameRequestsModal* GameRequestsModal::create(const data::Value& requests)
{
    return createAndInit<GameRequestsModal>(requests);
}

GameRequestsModal* GameRequestsModal::create()
{
    return createAndInit<GameRequestsModal>();
}

GameRequestsModal::GameRequestsModal(const data::Value& requests) : userinterface::GameRequestsModal(requests) {}

GameRequestsModal::~GameRequestsModal()
{
    // The picture callbacks hold a raw pointer to this dialog, so they go before the members they
    // would touch.
    m_pictureCallbacks.clear();
}

void GameRequestsModal::onEnter()
{
    // The base fetches the list when none was given; its answer reloads.
    userinterface::GameRequestsModal::onEnter();
    // Entering again keeps the first layout; going on would load a second one onto the dialog and
    // wire its buttons too.
    if (m_root != nullptr)
        return;
    m_root = loadModalLayout(this, kLayoutFile);
    if (m_root == nullptr)
        return;
    shadowOn(m_root, "acceptAllRequestsButtonLabel");
    wireButton(m_root, "acceptAllButton", [this](stage::Node* sender) { onApproveAllPressed(sender); });
    configButton(wireButton(m_root, "closeButton", [this](stage::Node* sender) { onCloseClicked(sender); }),
                 kButtonConfigClose);
    wireButton(m_root, "inviteFriendsButton", [this](stage::Node* sender) { onSendRequestsClicked(sender); });
    shadowOn(m_root, "inviteFriendsButtonLabel");
    shadowOn(m_root, "headerLabel");
    m_list = dynamic_cast<stage::ListView*>(findNamedNode(m_root, "listView"));

    // Null means the list has not arrived yet, so the spinner stands in until the base's answer.
    // An empty list is not null: it goes to reload, which closes the dialog.
    if (!getRequests().isNull())
        reload();
    else
        displayWaiting();
    localizedWithNode(m_root);
}

void GameRequestsModal::displayWaiting()
{
    m_waiting.show();
}

void GameRequestsModal::hideWaiting()
{
    // Also reached with no spinner up, as when reload runs for a list that was given at creation.
    m_waiting.hide();
}

void GameRequestsModal::updateRequest(const data::Value& request, native::KVSocialRequestStatus status)
{
    // The spinner goes up only for a request that is really sent, so every one has an answer that
    // takes it down.
    displayWaiting();
    // Runs after the spinner is up: if the answer came during this call, showing the spinner
    // afterwards would leave it up with nothing to remove it.
    userinterface::GameRequestsModal::updateRequest(request, status);
}

void GameRequestsModal::onApproveAllPressed(stage::Node* sender)
{
    // Every end of the approval (done, a request that cannot be claimed, a failed update) takes
    // the spinner down again.
    displayWaiting();
    userinterface::GameRequestsModal::onApproveAllPressed(sender);
}

void GameRequestsModal::cantClaimRequest(const data::Value& request)
{
    hideWaiting();
    userinterface::GameRequestsModal::cantClaimRequest(request);
}

void GameRequestsModal::onApproveRecursiveComplete()
{
    userinterface::GameRequestsModal::onApproveRecursiveComplete();
    hideWaiting();
}

void GameRequestsModal::onRequestUpdateFailed(const data::Value& request, native::KVSocialRequestStatus status)
{
    userinterface::GameRequestsModal::onRequestUpdateFailed(request, status);
    hideWaiting();
}

void GameRequestsModal::onRequestsFetchFailed()
{
    // Nothing to show and nothing coming: no spinner left over an empty dialog.
    hideWaiting();
    hideModal(false);
}

void GameRequestsModal::onSendRequestsClicked(stage::Node* sender)
{
    native::SocialManager& social = socialManager();
    // Without a connection no invites go out here, but the base still handles the press.
    if (social.isConnectedToNetwork(native::KVSocialNetworkFacebook))
        social.sendInvites(native::KVSocialNetworkFacebook);
    userinterface::GameRequestsModal::onSendRequestsClicked(sender);
}

void GameRequestsModal::onLifeAwarded()
{
    if (!economy::Economy::isInitialized())
        return;
    // The test is room for one more life: with a limit of 5, a player holding 4 keeps the
    // production running and a player holding 5 ends it.
    const bool full = !economy::Economy::getInstance()->getResourceStorage()->hasSpace(
        economy::ResourceAmount(collapse::Resources::s_lives, 1));
    if (full)
        stopProducingLives();
}

void GameRequestsModal::stopProducingLives()
{
    if (ResourceProducers* producers = ResourceProducers::peekInstance())
        producers->stopProducingLives();
}

std::string GameRequestsModal::firstNameOf(const data::Value& request, const char* key) const
{
    std::shared_ptr<native::SocialUser> user =
        socialManager().socialUserForUid(native::KVSocialNetworkFacebook, request.at(key).asString());
    // An unknown user gives a blank name and not a failure, so the row is still shown.
    return user ? user->getFirstName() : std::string();
}

stage::Node* GameRequestsModal::makeRow(const data::Value& request, unsigned index)
{
    stage::Node* row = layout::Loader::getInstance().createNode(kRowFile);
    if (row == nullptr)
        return nullptr;
    localizedWithNode(row);
    // A layout root without a width takes the size of its first child, so that the list has a real
    // size to place the row by.
    if (row->getContentSize().width <= 0.0f && !row->getChildren().empty())
        row->setContentSize(row->getChildren().front()->getContentSize());
    stage::Node* name = findNamedNode(row, "nameLabel");
    stage::Node* description = findNamedNode(row, "descriptionLabel");
    stage::Node* action = findNamedNode(row, "actionLabel");
    if (auto* label = dynamic_cast<stage::Text*>(action))
        enableLabelShadow(label);
    // The tag is the index in the request list, not the position in the view: if the second of
    // three rows could not be made, the view's positions 0 and 1 would carry the tags 0 and 2.
    if (userinterface::Button* button =
            wireButton(row, "actionButton", [this](stage::Node* sender) { onRequestPressed(sender); }))
        button->setTag(static_cast<int>(index));
    // The row's name is the sender's id, the key of its picture; a row without a sender has none
    // (not the layout's own root name, which would be looked up as a friend).
    const bool hasSender = request.exists("sender_facebook_uid") && !request.at("sender_facebook_uid").isNull();
    row->setName(hasSender ? request.at("sender_facebook_uid").asString() : std::string());

    // Requests of another type, or lives with another status, keep the texts the layout came with.
    if (request.at("request_type").asInt() == kRequestTypeLife)
    {
        const int status = request.at("status").asInt();
        if (status == kStatusAsked)
        {
            setText(name, firstNameOf(request, "sender_facebook_uid"));
            setText(description, localizedWithString("NEEDS A NEW LIFE!"));
            setText(action, localizedWithString("Give"));
        }
        else if (status == kStatusGiven)
        {
            // For a life given, the friend to name is the request's recipient, as that is who gave
            // it.
            setText(name, firstNameOf(request, "recipient_facebook_uid"));
            setText(description, localizedWithString("GAVE YOU A LIFE!"));
            setText(action, localizedWithString("Accept"));
        }
    }
    // A row the player may not act on (not addressed to the player, or already claimed) offers no
    // action at all.
    if (!isActionable(request))
        if (stage::Node* button = findNamedNode(row, "actionButton"))
            button->setVisible(false);
    return row;
}

void GameRequestsModal::reload()
{
    hideWaiting();
    if (m_list == nullptr)
        return;
    m_list->setEventListener([this](stage::ScrollView*, stage::ScrollView::EventType type) {
        if (type == stage::ScrollView::EventType::Scrolling)
            loadFriendsNearIndex(getScrollIndex());
    });
    m_list->removeAllItems();
    const data::Value& requests = getRequests();
    if (requests.isNull() || requests.empty())
    {
        hideModal(false);
        return;
    }
    // Four rows lock the list in place; the fifth makes it scroll.
    m_list->setTouchEnabled(requests.size() > kRowsWithoutScrolling);
    for (unsigned i = 0; i < requests.size(); ++i)
        if (stage::Node* row = makeRow(requests.at(i), i))
            m_list->addItem(row);
    // New rows, new pictures; answers for the old rows find nothing to fill.
    m_picturesRequested.clear();
    m_pictureCallbacks.clear();
    // Has to follow the clearing: row numbers left from the old list would count as already asked,
    // and the new rows would stay without pictures.
    loadFriendsNearIndex(0);
}

// Adds the container's scroll offset to a row's position and takes the first row that lies below
// the list's top edge. With a list 400 high and an offset of -400, a row at 800 lands on 400 and
// is passed over, while the next at 600 lands on 200 and is the answer. An empty list gives 0.
int GameRequestsModal::getScrollIndex() const
{
    if (m_list == nullptr)
        return 0;
    const float top = m_list->getContentSize().height;
    const float offset = m_list->getInnerContainerPosition().y;
    const std::vector<stage::Node*> items = m_list->getItems();
    for (size_t i = 0; i < items.size(); ++i)
        if (offset + items[i]->getPosition().y < top)
            return static_cast<int>(i);
    return 0;
}

void GameRequestsModal::loadFriendsNearIndex(int index)
{
    if (m_list == nullptr)
        return;
    native::SocialManager& social = socialManager();
    // Returns before a row is marked as asked, so a scroll after the sync can still fetch its
    // picture.
    if (!social.isSyncedToNetwork(native::KVSocialNetworkFacebook))
        return;
    const native::SocialManager::Users friends = social.allFriends(native::KVSocialNetworkFacebook);
    const std::vector<stage::Node*> items = m_list->getItems();
    // An index of 3 covers rows 2 to 8; an index of 0 starts at -1, which the range check drops.
    for (int row = index - 1; row <= index + 5; ++row)
    {
        if (row < 0 || row >= static_cast<int>(items.size()) || m_picturesRequested.count(row) != 0)
            continue;
        const std::string& id = items[static_cast<size_t>(row)]->getName();
        if (id.empty())
            continue;
        // Marked before the friend is looked up, so a sender who is not among the friends is not
        // searched for again on each scroll event.
        m_picturesRequested.insert(row);
        for (const std::shared_ptr<native::SocialUser>& user : friends)
        {
            if (!user || user->getId() != id)
                continue;
            // The callback takes copies of the row and the id because it may run long after this
            // loop has ended.
            social.loadImageDataForFriend(
                user, m_pictureCallbacks.create<void(std::shared_ptr<native::SocialUserImageData>)>(
                          [this, row, id](std::shared_ptr<native::SocialUserImageData> data) {
                              friendImageLoaded(row, id, data);
                          }));
            break;
        }
    }
}

void GameRequestsModal::friendImageLoaded(int row, const std::string& id,
                                          const std::shared_ptr<native::SocialUserImageData>& data)
{
    // Without picture data the row simply stays as the layout drew it.
    if (!data || data->getBytes().empty() || m_list == nullptr)
        return;
    stage::Node* item = m_list->getItem(static_cast<size_t>(row));
    if (item == nullptr)
        return;
    stage::Sprite* sprite = createPictureSprite(data->getBytes(), kPictureTexturePrefix + id);
    if (sprite == nullptr)
        return;
    // The picture takes the ring's size and place; a row without a ring still gets its picture,
    // unscaled.
    if (stage::Node* ring = findNamedNode(item, "photo-ring"))
    {
        stretchToFrame(sprite, *ring);
        sprite->setPosition(ring->getPosition());
    }
    m_maskShader.apply(sprite, stage::TextureCache::getInstance().loadTexture(kPictureMask));
    item->addChild(sprite, 10);
}

} // namespace korvane::glazons
