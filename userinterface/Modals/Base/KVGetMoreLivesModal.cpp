/*
 * Offers a refill, asking friends, or closing. The last two only hide the dialog, while the refill
 * hands the transaction from the virtual getTransaction to performTransaction and leaves the rest
 * to its callback.
 */
#include "userinterface/Modals/Base/KVGetMoreLivesModal.h"

#include "userinterface/Modals/Base/KVDummyModalBuilder.h"
#include "userinterface/Utility/KVPerformTransaction.h"

namespace korvane::userinterface {

GetMoreLivesModal* GetMoreLivesModal::createDummy()
{
    return createCodeBuiltModal<GetMoreLivesModal>();
}

GetMoreLivesModal::GetMoreLivesModal()
    : DefaultModal(true, true, kDefaultModalPlacementCenter)
{
}

void GetMoreLivesModal::onRefillClicked(stage::Node*)
{
    // The hide sits inside the callback, so the dialog stays open until performTransaction calls
    // it. The hide is requested before onLivesRefill is told. The callback captures this, so the
    // dialog must still exist then.
    performTransaction(getTransaction(), [this]() {
        hideModal(false);
        onLivesRefill();
    });
}

void GetMoreLivesModal::onAskFriendsClicked(stage::Node*)
{
    hideModal(false);
}

void GetMoreLivesModal::onCloseClicked(stage::Node*)
{
    hideModal(false);
}

stage::Node* GetMoreLivesModal::buildDummyContent()
{
    return DummyModalBuilder({300, 500})
        .addTitle("Get more lives")
        .addButton("Refill lives", [this](stage::Node* sender) { onRefillClicked(sender); })
        .addButton("Ask friends", [this](stage::Node* sender) { onAskFriendsClicked(sender); })
        .addButton("Close", [this](stage::Node* sender) { onCloseClicked(sender); })
        .build();
}

} // namespace korvane::userinterface
