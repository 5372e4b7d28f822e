/*
 * Shows one toggle button per friend and keeps the picked ones in m_selected in the order of
 * picking. buildDummyContent tags each button with an index into m_friends and onFriendClicked
 * uses it to find the friend again, so that list must keep its order while the buttons exist.
 * Closing and acting both just hide the dialog here; a derived class overrides them to use the
 * selection.
 */
#include "userinterface/Modals/Base/KVFriendSelectorModal.h"

#include "native/KVSocialUser.h"
#include "platform/stage/Button.h"
#include "userinterface/Modals/Base/KVDummyModalBuilder.h"

#include <algorithm>

namespace korvane::userinterface {

FriendSelectorModal* FriendSelectorModal::createDummy(const Friends& friends)
{
    return createCodeBuiltModal<FriendSelectorModal>(friends);
}

FriendSelectorModal::FriendSelectorModal(Friends friends)
    : DefaultModal(true, false, kDefaultModalPlacementBottom), m_friends(std::move(friends))
{
}

void FriendSelectorModal::onCloseClicked(stage::Node*)
{
    hideModal(false);
}

void FriendSelectorModal::onActionClicked(stage::Node*)
{
    hideModal(false);
}

void FriendSelectorModal::onFriendClicked(stage::Node* sender)
{
    if (sender == nullptr)
        return;
    const int index = sender->getTag();
    // The negative check comes before the cast, which would turn -1 into a huge index. A null
    // friend still has a button, with an empty caption, but cannot be picked.
    if (index < 0 || static_cast<size_t>(index) >= m_friends.size() || !m_friends[static_cast<size_t>(index)])
        return;
    const std::shared_ptr<native::SocialUser>& chosen = m_friends[static_cast<size_t>(index)];
    auto* button = dynamic_cast<stage::Button*>(sender);
    // Compares pointers, not user data: two separate objects for the same user count as different
    // friends.
    auto found = std::find(m_selected.begin(), m_selected.end(), chosen);
    if (found != m_selected.end())
    {
        m_selected.erase(found);
        if (button != nullptr)
            button->setTitleText(chosen->getName());
        return;
    }
    m_selected.push_back(chosen);
    // The dashes mark a picked friend; the removal branch above restores the plain name.
    if (button != nullptr)
        button->setTitleText("--" + chosen->getName() + "--");
}

stage::Node* FriendSelectorModal::buildDummyContent()
{
    DummyModalBuilder builder({800, 1200});
    builder.addTitle("Select Friends");
    for (size_t i = 0; i < m_friends.size(); ++i)
        builder.addButton(m_friends[i] ? m_friends[i]->getName() : std::string(),
                          [this](stage::Node* sender) { onFriendClicked(sender); }, static_cast<int>(i));
    // Both buttons carry the default tag 0, like the first friend, which does no harm because
    // their handlers ignore the tag.
    builder.addButton("ACTION", [this](stage::Node* sender) { onActionClicked(sender); })
        .addButton("Close", [this](stage::Node* sender) { onCloseClicked(sender); });
    return builder.build();
}

} // namespace korvane::userinterface
