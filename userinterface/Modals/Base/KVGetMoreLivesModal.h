// Offers to refill the player's lives or to ask friends for some. The refill performs the dialog's
// transaction (none here: the game names its own) and then closes it.
#pragma once

#include "userinterface/Modals/Base/KVDefaultModal.h"

#include "economy/Transactions/KVTransaction.h"

#include <memory>
#include <string>

namespace korvane::userinterface {

class GetMoreLivesModal : public DefaultModal
{
public:
    static GetMoreLivesModal* createDummy();

    GetMoreLivesModal();

    // The refill's price and lives; none by default.
    virtual std::shared_ptr<economy::Transaction> getTransaction() const { return nullptr; }
    // Told after a refill was performed and the dialog closed.
    virtual void onLivesRefill() {}

    void onRefillClicked(stage::Node* sender);
    void onAskFriendsClicked(stage::Node* sender);
    void onCloseClicked(stage::Node* sender);

    std::string getContextName() const override { return "GetMoreLivesModal"; }
    const char* className() const override { return "GetMoreLivesModal"; }

    // 300 x 500 placeholder content.
    stage::Node* buildDummyContent();
};

} // namespace korvane::userinterface
