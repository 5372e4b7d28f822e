/*
 * Claims a tournament prize in two steps. The button sends the prize id to the tournament manager,
 * and claimAnswered() turns a confirmed answer into a reward transaction made from the prize code.
 * Success and failure have separate virtual methods, though both just hide the dialog here.
 */
#include "userinterface/Modals/Base/KVTournamentWinningsModal.h"

#include "economy/KVEconomy.h"
#include "tournament/KVTournamentManager.h"
#include "userinterface/Modals/Base/KVDummyModalBuilder.h"

namespace korvane::userinterface {

TournamentWinningsModal* TournamentWinningsModal::createDummy(const tournament::TournamentWinnings& winnings)
{
    return createCodeBuiltModal<TournamentWinningsModal>(winnings);
}

TournamentWinningsModal::TournamentWinningsModal(const tournament::TournamentWinnings& winnings)
    : DefaultModal(true, true, kDefaultModalPlacementBottom), m_winnings(winnings)
{
}

std::shared_ptr<economy::Transaction> TournamentWinningsModal::makeWinningsTransaction() const
{
    if (!economy::Economy::isInitialized())
        return nullptr;
    economy::Economy* economy = economy::Economy::getInstance();
    return economy->getTransactionDatabase()->makeTransaction(
        kTransactionConcept, {}, economy->priceFromString(m_winnings.getPrizeCode()), economy::TransactionType::Reward);
}

void TournamentWinningsModal::onClaimPrizeClicked(stage::Node*)
{
    // Only the prize id is sent; the prize code is read locally once the claim is confirmed.
    tournamentManager().claimWinnings(m_winnings.getPrizeId(), m_callbacks.create<void(bool)>([this](bool claimed) {
        claimAnswered(claimed);
    }));
}

void TournamentWinningsModal::claimAnswered(bool claimed)
{
    if (!claimed)
    {
        onClaimPrizeFailed();
        return;
    }
    // The null test also guards getInstance(), since makeWinningsTransaction() gives null before
    // the economy is initialised. onClaimPrizeSuccess() follows either way, as it reports the
    // confirmed claim.
    if (std::shared_ptr<economy::Transaction> transaction = makeWinningsTransaction())
        economy::Economy::getInstance()->getTransactionManager()->perform(transaction);
    onClaimPrizeSuccess();
}

void TournamentWinningsModal::onClaimPrizeSuccess() { hideModal(false); }

void TournamentWinningsModal::onClaimPrizeFailed() { hideModal(false); }

// A stored rank of 0 is shown as 1, and 2 as 3. The claim button is the only one added, so both
// outcomes of the claim have to hide the dialog.
stage::Node* TournamentWinningsModal::buildDummyContent()
{
    // The finish rank counts from 0.
    return DummyModalBuilder({400, 800})
        .addTitle("Tournament Prize Won!")
        .addText("You came in " + std::to_string(m_winnings.getFinishRank() + 1) + " place in a tournament and won " +
                 m_winnings.getPrizeDescription())
        .addButton("Claim Winnings", [this](stage::Node* sender) { onClaimPrizeClicked(sender); })
        .build();
}

tournament::TournamentManager& TournamentWinningsModal::tournamentManager() const
{
    return *tournament::TournamentManager::getInstance();
}

} // namespace korvane::userinterface
