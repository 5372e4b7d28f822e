/*
 * Runs a purchase dialog whose price follows the level controller's tier and whose payment goes
 * through performTransaction. create initialises the dialog with the controller and then adds
 * buttons that lead to the two click handlers. A derived dialog sets the price by overriding
 * getMovesTransaction.
 */
#include "userinterface/Modals/Base/KVBuyMoreMovesModal.h"

#include "levelnodes/Controllers/KVLevelController.h"
#include "userinterface/Modals/Base/KVDummyModalBuilder.h"
#include "userinterface/Utility/KVPerformTransaction.h"

#include <new>

namespace korvane::userinterface {

// createCodeBuiltModal cannot take its place: it calls init() without the controller, and each
// press of the buy button would then return early.
BuyMoreMovesModal* BuyMoreMovesModal::create(levelnodes::LevelController* levelController)
{
    auto* modal = new (std::nothrow) BuyMoreMovesModal();
    if (modal == nullptr)
        return nullptr;
    if (!modal->init(levelController))
    {
        // autorelease has not run yet, so the dialog is still freed by a plain delete.
        delete modal;
        return nullptr;
    }
    if (stage::Node* content = modal->buildDummyContent())
        modal->addChild(content);
    modal->autorelease();
    return modal;
}

BuyMoreMovesModal::BuyMoreMovesModal() : DefaultModal(true, false, kDefaultModalPlacementCenter) {}

bool BuyMoreMovesModal::init(levelnodes::LevelController* levelController)
{
    if (!DefaultModal::init())
        return false;
    m_levelController = levelController;
    return true;
}

std::shared_ptr<economy::Transaction> BuyMoreMovesModal::getMovesTransaction(int) const { return nullptr; }

void BuyMoreMovesModal::onBuyMovesClicked(stage::Node*)
{
    // A second press while the dialog is leaving must not start another purchase.
    if (isHiding() || isHidePending() || m_levelController == nullptr)
        return;
    // The price rises with each purchase in the level; without a transaction, or without the means
    // to pay, the transaction check says why and the dialog stays.
    performTransaction(getMovesTransaction(m_levelController->getMovesTransactionTier()), [this] {
        // Runs only as the transaction's callback, so moves are not added on the press itself.
        m_levelController->addMoves();
        hideModal(false);
    });
}

void BuyMoreMovesModal::onCancelClicked(stage::Node*) { hideModal(false); }

stage::Node* BuyMoreMovesModal::buildDummyContent()
{
    return DummyModalBuilder({550, 500})
        .addTitle("Want More Moves?\n")
        .addButton("Buy Moves\n", [this](stage::Node* sender) { onBuyMovesClicked(sender); })
        .addButton("Cancel", [this](stage::Node* sender) { onCancelClicked(sender); })
        .build();
}

} // namespace korvane::userinterface
