// Lets the player pick friends of the social network; derived dialogs act on the picked ones.
#pragma once

#include "userinterface/Modals/Base/KVDefaultModal.h"

#include <memory>
#include <string>
#include <vector>

namespace korvane::native {
class SocialUser;
}

namespace korvane::userinterface {

class FriendSelectorModal : public DefaultModal
{
public:
    using Friends = std::vector<std::shared_ptr<native::SocialUser>>;

    static FriendSelectorModal* createDummy(const Friends& friends);

    explicit FriendSelectorModal(Friends friends);

    virtual void onCloseClicked(stage::Node* sender);
    virtual void onActionClicked(stage::Node* sender);
    // The sender's tag is the friend's index; a second press of one friend takes it out again.
    virtual void onFriendClicked(stage::Node* sender);

    const Friends& getFriends() const { return m_friends; }
    const Friends& getSelectedFriends() const { return m_selected; }

    std::string getContextName() const override { return "FriendSelectorModal"; }
    const char* className() const override { return "FriendSelectorModal"; }

    // 800 x 1200 placeholder content.
    stage::Node* buildDummyContent();

protected:
    // For derived dialogs that keep the selection in their own order of checking.
    Friends& selectedFriends() { return m_selected; }

private:
    Friends m_friends;
    Friends m_selected;
};

} // namespace korvane::userinterface
