/*
 * Lets the player pick friends and ask them for a life. The first entry builds one row per friend,
 * and the check buttons then add to or remove from the selection held by the base class. Pictures
 * are requested only for rows near the scroll position and dropped again when their row is far
 * away; m_requested, the set of rows asked for, ties requesting, dropping and late answers
 * together. The ask button sends the selected ids in one request, and its answer closes the dialog
 * and, on success, queues a confirmation.
 */
#include "game/Nodes/Modals/GZAskForLivesModal.h"

#include "data/KVValue.h"
#include "game/Nodes/GZButtonConfig.h"
#include "game/Nodes/Modals/GZAskForLivesSentModal.h"
#include "game/Nodes/Modals/GZGenericModal.h"
#include "game/Nodes/Modals/GZModalPattern.h"
#include "game/Nodes/Modals/GZUIUtil.h"
#include "platform/layout/Loader.h"
#include "platform/stage/ScrollView.h"
#include "platform/stage/Sprite.h"
#include "platform/stage/Texture.h"
#include "platform/stage/Widgets.h"
#include "userinterface/Modals/Base/KVModalQueue.h"
#include "userinterface/Nodes/Base/KVButton.h"
#include "userinterface/Utility/KVNodeUtils.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace korvane::glazons {

// A modal whose init fails is deleted by hand, because it has not yet been handed to autorelease.
// The caller gets null both then and when the allocation fails.
AskForLivesModal* AskForLivesModal::create(const Friends& friends)
{
    auto* modal = new (std::nothrow) AskForLivesModal(friends);
    if (modal == nullptr)
        return nullptr;
    if (!modal->init())
    {
        delete modal;
        return nullptr;
    }
    modal->autorelease();
    return modal;
}

AskForLivesModal::AskForLivesModal(Friends friends) : userinterface::FriendSelectorModal(std::move(friends)) {}

AskForLivesModal::~AskForLivesModal() = default;

void AskForLivesModal::onEnter()
{
    userinterface::FriendSelectorModal::onEnter();
    // The root doubles as the mark that the content is built: entering again keeps the rows,
    // selection and pictures instead of building a second set. If the layout failed to load, the
    // next entry tries again.
    if (m_root != nullptr)
        return;
    m_root = loadModalLayout(this, kLayoutFile);
    if (m_root == nullptr)
        return;
    for (const char* name : {"headerLabel", "askFriendsButtonLabel"})
        if (auto* label = userinterface::findChild<stage::Text>(name, m_root))
            enableLabelShadow(label);

    wireButton(m_root, "askButton", [this](stage::Node* sender) { onAskButtonPressed(sender); });
    configButton(wireButton(m_root, "closeButton", [this](stage::Node* sender) { onCloseClicked(sender); }),
                 kButtonConfigClose);
    wireButton(m_root, "selectAllFriendsButton",
               [this](stage::Node* sender) { onSelectAllFriendsButtonPressed(sender); });

    m_listView = userinterface::findChild<stage::ListView>("listView", m_root);
    if (m_listView != nullptr)
    {
        m_listView->setEventListener([this](stage::ScrollView* sender, stage::ScrollView::EventType type) {
            onScrollEvent(sender, static_cast<int>(type));
        });
        // The limit is inclusive: a list of exactly kMaxFriendsWithoutScrolling friends takes no
        // touches, one friend more does.
        if (getFriends().size() <= kMaxFriendsWithoutScrolling)
            m_listView->setTouchEnabled(false);
        buildRows();
    }
    // Later loading is driven by scroll events, so without this call the first rows would have no
    // pictures until the player scrolls. It has to follow buildRows, since rows that do not exist
    // are skipped.
    loadFriendsNearIndex(0);
    localizedWithNode(m_root, {});
}

void AskForLivesModal::buildRows()
{
    const Friends& friends = getFriends();
    for (size_t i = 0; i < friends.size(); ++i)
    {
        stage::Node* row = layout::Loader::getInstance().createNode(kItemLayoutFile);
        if (row == nullptr)
            continue;
        userinterface::fitContentSizeToContents(row);
        m_listView->addItem(row);
        m_rows.push_back(row);
        if (auto* name = userinterface::findChild<stage::Text>("nameLabel", row))
            name->setString(friends[i] ? friends[i]->getFirstName() : std::string());
        // The tag carries the friend's index, which onCheckButtonPressed reads back to find out
        // whom the press is for.
        if (userinterface::Button* check =
                wireButton(row, "checkButton", [this](stage::Node* sender) { onCheckButtonPressed(sender); }))
            check->setTag(static_cast<int>(i));
        showChecked(row, false);
    }
}

stage::Node* AskForLivesModal::rowAt(int index) const
{
    // The negative test comes first, because -1 cast to size_t would become a huge number.
    if (index < 0 || static_cast<size_t>(index) >= m_rows.size())
        return nullptr;
    return m_rows[static_cast<size_t>(index)];
}

void AskForLivesModal::showChecked(stage::Node* row, bool checked)
{
    if (stage::Node* on = findNamedNode(row, "checkButtonOn"))
        on->setVisible(checked);
    if (stage::Node* off = findNamedNode(row, "checkButtonOff"))
        off->setVisible(!checked);
}

void AskForLivesModal::setSelectAllText(const std::string& key)
{
    if (auto* label = userinterface::findChild<stage::Text>("selectAllFriendsLabel", m_root))
        label->setString(localizedWithString(key));
}

// Toggles one friend. It serves both a tap and the select-all button, which calls it once per row.
// Friends are matched by shared pointer, so the selection has to hold the same objects as the
// friends list.
void AskForLivesModal::onCheckButtonPressed(stage::Node* sender)
{
    if (sender == nullptr)
        return;
    const Friends& friends = getFriends();
    const int index = sender->getTag();
    if (index < 0 || static_cast<size_t>(index) >= friends.size() || !friends[static_cast<size_t>(index)])
        return;
    const std::shared_ptr<native::SocialUser>& chosen = friends[static_cast<size_t>(index)];
    stage::Node* row = rowAt(index);
    Friends& selected = selectedFriends();
    auto found = std::find(selected.begin(), selected.end(), chosen);
    if (found != selected.end())
    {
        selected.erase(found);
        showChecked(row, false);
        // With one friend unchecked the selection is no longer complete, so the button offers to
        // select everyone again.
        setSelectAllText("SELECT ALL FRIENDS");
        return;
    }
    selected.push_back(chosen);
    showChecked(row, true);
    // Checking the last missing friend by hand flips the button as well: with 5 friends the text
    // changes on the fifth check.
    if (selected.size() == friends.size())
        setSelectAllText("DESELECT ALL FRIENDS");
}

void AskForLivesModal::onSelectAllFriendsButtonPressed(stage::Node*)
{
    // From any partial selection everyone ends up checked: the selection is cleared first so that
    // the presses below only check.
    if (getSelectedFriends().size() < getFriends().size())
    {
        // Only the selection is emptied; the rows keep their marks until the presses below redraw
        // them. With 2 of 5 selected, clearing leaves 0 and five presses check all 5. With 5 of 5
        // this branch is skipped and the same presses uncheck everyone.
        selectedFriends().clear();
        setSelectAllText("DESELECT ALL FRIENDS");
    }
    else
        setSelectAllText("SELECT ALL FRIENDS");
    for (stage::Node* row : m_rows)
        if (stage::Node* check = findNamedNode(row, "checkButton"))
            onCheckButtonPressed(check);
}

int AskForLivesModal::getScrollIndex() const
{
    if (m_listView == nullptr || m_rows.empty())
        return 0;
    const float rowHeight = m_rows.front()->boundingBox().size.height;
    // A row without height cannot be divided by, so the list counts as unscrolled.
    if (rowHeight <= 0.0f)
        return 0;
    // The height scrolled out above the view. With content 1000 high, a view of 400 and rows of
    // 100, the container sits at -600 when at the top, giving 1000 - 600 - 400 = 0. At -350 it
    // gives 250, which truncates to index 2, the row partly hidden at the top edge.
    const float hidden = m_listView->getInnerContainerSize().height + m_listView->getInnerContainerPosition().y -
                         m_listView->getContentSize().height;
    return static_cast<int>(hidden / rowHeight);
}

void AskForLivesModal::onScrollEvent(stage::Node*, int type)
{
    if (type != static_cast<int>(stage::ScrollView::EventType::Scrolling))
        return;
    const int index = getScrollIndex();
    loadFriendsNearIndex(index);
    unloadFriendsAwayIndex(index);
}

void AskForLivesModal::loadFriendsNearIndex(int index)
{
    const Friends& friends = getFriends();
    const int count = static_cast<int>(friends.size());
    // The window runs from kLoadAbove rows above the index to kLoadBelow below it, both ends
    // included, and is cut to the list. At index 0 it starts at row 0.
    for (int row = std::max(0, index - kLoadAbove); row <= index + kLoadBelow && row < count; ++row)
    {
        // A row already asked for is not asked for again, although overlapping windows visit it on
        // many scroll events.
        if (m_requested.count(row) != 0 || rowAt(row) == nullptr)
            continue;
        // Recorded first: a picture the social manager holds already may answer within the call.
        m_requested.insert(row);
        loadFriendImage(row, friends[static_cast<size_t>(row)]);
    }
}

void AskForLivesModal::unloadFriendsAwayIndex(int index)
{
    // Every requested row far enough away goes, not only the rows just at the limit: a fast scroll
    // jumps many rows per event and would otherwise keep the pictures it skipped over.
    bool freed = false;
    for (auto it = m_requested.begin(); it != m_requested.end();)
    {
        if (std::abs(*it - index) < kUnloadDistance)
        {
            ++it;
            continue;
        }
        if (stage::Node* row = rowAt(*it))
            row->removeChildByName(kFriendIconLoadedName, true);
        // Forgetting the row does two things: scrolling back requests its picture again, and an
        // answer still on its way is dropped by friendImageLoaded. The erase returns the next
        // element, so only the branch that keeps a row advances the iterator.
        it = m_requested.erase(it);
        freed = true;
    }
    // The sweep waits until the sprites are removed, since a texture still used by one would not
    // be released. It runs once per call, and not at all when no row was dropped.
    if (freed)
        stage::TextureCache::getInstance().removeUnusedTextures();
}

void AskForLivesModal::loadFriendImage(int row, const std::shared_ptr<native::SocialUser>& user)
{
    if (!user || !isSyncedToNetwork())
        return;
    // The id is copied for the callback, which needs it for the picture's key and so does not have
    // to hold the user.
    const std::string id = user->getId();
    loadImageDataForFriend(user, m_callbacks.create<void(std::shared_ptr<native::SocialUserImageData>)>(
                                     [this, row, id](std::shared_ptr<native::SocialUserImageData> picture) {
                                         friendImageLoaded(row, id, picture);
                                     }));
}

void AskForLivesModal::friendImageLoaded(int row, const std::string& id,
                                         const std::shared_ptr<native::SocialUserImageData>& picture)
{
    stage::Node* item = rowAt(row);
    if (!picture || picture->getBytes().empty() || item == nullptr)
        return;
    // A picture that arrives after its row scrolled far away would stay held with nothing to free it.
    if (m_requested.count(row) == 0)
        return;
    stage::Sprite* sprite = createPictureSprite(picture->getBytes(), kPictureKeyPrefix + id);
    if (sprite == nullptr)
        return;
    // The ring gives the picture its size and place. In a row without one, the picture is still
    // added but keeps its own size.
    if (stage::Node* ring = findNamedNode(item, "photo-ring"))
    {
        stretchToFrame(sprite, *ring);
        sprite->setPosition(ring->getPosition());
    }
    // unloadFriendsAwayIndex and the replacement below find the picture by this name, so it must
    // be set on each one.
    sprite->setName(kFriendIconLoadedName);
    // A second answer for one row replaces the first picture.
    item->removeChildByName(kFriendIconLoadedName, true);
    item->addChild(sprite, kPictureZOrder);
    m_maskShader.apply(sprite, stage::TextureCache::getInstance().loadTexture(kPictureMask));
}

void AskForLivesModal::onAskButtonPressed(stage::Node*)
{
    const Friends& selected = getSelectedFriends();
    // With nobody selected the dialog stays open behind the message, so the player can still
    // choose.
    if (selected.empty())
    {
        if (GenericModal* message = GenericModal::create("", "You need to select some friends!", "OK"))
            userinterface::ModalQueue::getInstance()->pushModal(message);
        return;
    }
    std::string to;
    for (const std::shared_ptr<native::SocialUser>& user : selected)
    {
        // The comma goes before each id except the first, so three friends give a form like
        // 12,57,90 with none at the end.
        if (!to.empty())
            to += ",";
        to += user->getId();
    }
    data::Value request(data::Value::kMap);
    request["title"] = data::Value("Choose Friends");
    request["message"] = data::Value("I need a life in Glazonia!");
    request["to"] = data::Value(to);
    sendRequests(request,
                 m_callbacks.create<void(bool, int, int)>([this](bool failed, int sent, int) { requestsSent(failed, sent); }));
}

void AskForLivesModal::requestsSent(bool failed, int sent)
{
    // The dialog closes whether or not the requests went out; only a success goes on to the
    // confirmation with the number sent.
    hideModal(false);
    if (failed)
        return;
    AskForLivesSentModal* confirmation = AskForLivesSentModal::create();
    if (confirmation == nullptr)
        return;
    confirmation->setNumSent(sent);
    userinterface::ModalQueue::getInstance()->pushModal(confirmation);
}

// This check guards only the picture loading; sendRequests is called without it.
bool AskForLivesModal::isSyncedToNetwork() const
{
    return native::SocialManager::getInstance()->isSyncedToNetwork(native::KVSocialNetworkFacebook);
}

void AskForLivesModal::loadImageDataForFriend(const std::shared_ptr<native::SocialUser>& user,
                                              native::SocialManager::ImageCallback callback)
{
    native::SocialManager::getInstance()->loadImageDataForFriend(user, std::move(callback));
}

void AskForLivesModal::sendRequests(const data::Value& request, native::SocialManager::RequestCallback callback)
{
    native::SocialManager::getInstance()->sendRequests(native::KVSocialNetworkFacebook, kLifeRequest, request,
                                                       std::move(callback));
}

} // namespace korvane::glazons
