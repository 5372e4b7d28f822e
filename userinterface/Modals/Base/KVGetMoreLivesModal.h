// Offers to refill the player's lives or to ask friends for some.
// Until the social flow drives it, its buttons close it.
#pragma once

#include "userinterface/Modals/Base/KVDefaultModal.h"

#include <string>

namespace korvane::userinterface {

class GetMoreLivesModal : public DefaultModal
{
public:
    static GetMoreLivesModal* createDummy();

    GetMoreLivesModal();

    void onRefillClicked(stage::Node* sender);
    void onAskFriendsClicked(stage::Node* sender);
    void onCloseClicked(stage::Node* sender);

    std::string getContextName() const override { return "GetMoreLivesModal"; }
    const char* className() const override { return "GetMoreLivesModal"; }

    // 300 x 500 placeholder content.
    stage::Node* buildDummyContent();
};

} // namespace korvane::userinterface
