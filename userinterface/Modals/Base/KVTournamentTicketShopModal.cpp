/*
 * Sells ticket packs in steps that span a server request. A press reaches onBuyTickets(), which
 * finds the pack by the button's tag, looks up its transaction and checks the price before asking
 * the server to add the tickets. The answer goes to ticketsAdded(), which performs the transaction
 * locally and reports to onBuyTicketsSuccess() or onBuyTicketsFailed(). The content and the
 * purchase read the same item list, and the tags tie the two together.
 */
#include "userinterface/Modals/Base/KVTournamentTicketShopModal.h"

#include "economy/KVEconomy.h"
#include "network/KVGameServerSessionManager.h"
#include "network/RequestService/KVGameServerDataService.h"
#include "tournament/KVResources.h"
#include "tournament/KVTournamentManager.h"
#include "userinterface/KVUserInterfaceServiceLocator.h"
#include "userinterface/Modals/Base/KVDummyModalBuilder.h"
#include "userinterface/Modals/Base/KVModalFactory.h"
#include "userinterface/Modals/Base/KVModalQueue.h"
#include "utility/KVLog.h"

namespace korvane::userinterface {

namespace {

// Null before the locator is initialised. Callers also test the result, and without a factory they
// push no dialog.
ModalFactory* factory()
{
    if (!UserInterfaceServiceLocator::isInitialized())
        return nullptr;
    return UserInterfaceServiceLocator::getInstance()->getModalFactory();
}

} // namespace

TournamentTicketShopModal* TournamentTicketShopModal::createDummy()
{
    return createCodeBuiltModal<TournamentTicketShopModal>();
}

TournamentTicketShopModal::TournamentTicketShopModal() : DefaultModal(true, true, kDefaultModalPlacementBottom) {}

void TournamentTicketShopModal::onBackClicked(stage::Node*) { hideModal(false); }

void TournamentTicketShopModal::onBuyTickets(stage::Node* sender)
{
    if (sender == nullptr || !economy::Economy::isInitialized())
        return;
    const auto& items = tournamentManager().getTicketShopItems();
    const int index = sender->getTag();
    // The tag is checked against the list as it is now, not as it was when the buttons were built.
    // With three packs, 0 to 2 pass, while -1 and 3 return.
    if (index < 0 || static_cast<size_t>(index) >= items.size())
        return;
    const tournament::TournamentTicketShopItem& item = items[static_cast<size_t>(index)];
    economy::Economy* economy = economy::Economy::getInstance();
    // The key is the ticket resource's id followed directly by the tier: an id of "ticket" and
    // tier 2 would give "ticket2".
    std::shared_ptr<economy::Transaction> transaction = economy->getTransactionDatabase()->getTransaction(
        tournament::Resources::s_tickets.getId() + std::to_string(item.getTier()));
    if (!transaction)
    {
        // A pack without a resource price is not sold for resources.
        utility::kvwarn("No transaction for the ticket pack of tier %d", item.getTier());
        return;
    }
    // Nothing is reserved by this check, so ticketsAdded() still depends on the result of
    // perform().
    if (!economy->getTransactionManager()->canPerform(transaction))
    {
        onCantAfford(*transaction);
        return;
    }
    // The callback holds its own shared pointer to the transaction, which keeps it alive until the
    // answer arrives, after this method has returned. An answer of map type counts as confirmed;
    // its contents are not read.
    gameServerSession().getDataService().addServerResourceAmount(
        tournament::Resources::s_tickets.getId(), item.getNumTickets(),
        m_callbacks.create<void(const data::Value&)>([this, transaction](const data::Value& answer) {
            ticketsAdded(transaction, answer.getType() == data::Value::kMap);
        }));
}

// The conditions run in order: an unconfirmed answer never reaches perform(), and the economy is
// tested again because time has passed since the press.
void TournamentTicketShopModal::ticketsAdded(const std::shared_ptr<economy::Transaction>& transaction, bool confirmed)
{
    // The price may have been spent while the server answered: then nothing is paid either.
    if (confirmed && economy::Economy::isInitialized() &&
        economy::Economy::getInstance()->getTransactionManager()->perform(transaction))
        onBuyTicketsSuccess();
    else
        onBuyTicketsFailed();
}

void TournamentTicketShopModal::onBuyTicketsSuccess() { hideModal(false); }

void TournamentTicketShopModal::onBuyTicketsFailed()
{
    if (ModalFactory* modals = factory())
        ModalQueue::getInstance()->pushModal(modals->createGenericMessageModal(kErrorTitle, kErrorText, kErrorButton));
}

void TournamentTicketShopModal::onCantAfford(const economy::Transaction& transaction)
{
    if (ModalFactory* modals = factory())
        ModalQueue::getInstance()->pushModal(modals->createCantAffordTransactionModal(transaction.getIncome()));
}

stage::Node* TournamentTicketShopModal::buildDummyContent()
{
    DummyModalBuilder builder({800, 900});
    builder.addTitle("Ticket Shop");
    const auto& items = tournamentManager().getTicketShopItems();
    // The index becomes the button's tag, so the list's order must stay the same between building
    // and pressing.
    for (size_t index = 0; index < items.size(); ++index)
        builder.addButton(std::to_string(items[index].getNumTickets()) + " tickets for " +
                              items[index].getResourcePrice(),
                          [this](stage::Node* sender) { onBuyTickets(sender); }, static_cast<int>(index));
    builder.addButton("Back", [this](stage::Node* sender) { onBackClicked(sender); });
    return builder.build();
}

tournament::TournamentManager& TournamentTicketShopModal::tournamentManager() const
{
    return *tournament::TournamentManager::getInstance();
}

network::GameServerSessionManager& TournamentTicketShopModal::gameServerSession() const
{
    return *network::GameServerSessionManager::getInstance();
}

} // namespace korvane::userinterface
