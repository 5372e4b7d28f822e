/*
 * Builds one row per ticket pack offered by the tournament manager and guards the base class's
 * purchase with a busy flag and a spinner. A row carries its pack's place in the shop's list as
 * the buy button's tag, and a press uses that tag to find the pack again. The press is passed on
 * only when no purchase is running and the pack has a transaction. The base then answers through
 * the success, failure or cannot-pay handler, and each of these takes the spinner down.
 */
#include "game/Nodes/Modals/GZTournamentTicketShopModal.h"

#include "economy/KVEconomy.h"
#include "economy/Transactions/KVTransactionDatabase.h"
#include "game/Nodes/GZButtonConfig.h"
#include "game/Nodes/GZCreateAndInit.h"
#include "game/Nodes/Modals/GZUIUtil.h"
#include "platform/layout/Loader.h"
#include "platform/stage/ScrollView.h"
#include "platform/stage/Widgets.h"
#include "tournament/KVResources.h"
#include "tournament/KVTournamentManager.h"
#include "userinterface/Nodes/Base/KVButton.h"
#include "userinterface/Utility/KVNodeUtils.h"

#include <vector>

namespace korvane::glazons {

TournamentTicketShopModal* TournamentTicketShopModal::create()
{
    return createAndInit<TournamentTicketShopModal>();
}

// The rows are built once: a later entry finds m_root set and stops after the base's own work, so
// it neither adds the packs twice nor rereads them.
void TournamentTicketShopModal::onEnter()
{
    userinterface::TournamentTicketShopModal::onEnter();
    if (m_root != nullptr)
        return;
    m_root = loadModalLayout(this, kLayoutFile);
    if (m_root == nullptr)
        return;
    enableLabelShadow(userinterface::findChild<stage::Text>("headingText", m_root));
    auto* list = userinterface::findChild<stage::ListView>("listView", m_root);
    // A copy: the manager may receive a new shop while the rows are built.
    const std::vector<tournament::TournamentTicketShopItem> items = tournamentManager().getTicketShopItems();
    if (list != nullptr)
    {
        // Six packs still switch touch off; from the seventh on, the list keeps the touch setting
        // of the layout.
        if (items.size() <= kPacksWithoutScrolling)
            list->setTouchEnabled(false);
        // The index counts places in the shop's list, not rows on screen: if pack 1 yields no row,
        // the row shown after pack 0 still carries 2.
        for (size_t i = 0; i < items.size(); ++i)
            if (stage::Node* row = makeRow(items[i], static_cast<int>(i), i + 1 == items.size()))
                list->addItem(row);
    }
    configButton(wireButton(m_root, "closeButton", [this](stage::Node* sender) { onBackClicked(sender); }),
                 kButtonConfigClose);
    localizedWithNode(m_root);
}

// Returns null, and onEnter then leaves the pack out, when the item layout does not load, the
// economy is not running or the price text gives no price.
stage::Node* TournamentTicketShopModal::makeRow(const tournament::TournamentTicketShopItem& item, int index,
                                                bool last)
{
    stage::Node* row = layout::Loader::getInstance().createNode(kItemLayoutFile);
    if (row == nullptr || !economy::Economy::isInitialized())
        return nullptr;
    userinterface::fitContentSizeToContents(row);
    auto* cost = userinterface::findChild<stage::Text>("costLabel", row);
    enableLabelShadow(cost);
    const economy::Price price = economy::Economy::getInstance()->priceFromString(item.getResourcePrice());
    // front() below needs at least one entry; the label shows the amount of the first one only.
    if (price.empty())
        return nullptr;
    if (cost != nullptr)
        cost->setString(std::to_string(price.front().getAmount()));
    if (auto* amount = userinterface::findChild<stage::Text>("amountLabel", row))
        amount->setString(std::to_string(item.getNumTickets()));

    stage::Node* bestValue = findNamedNode(row, "bestValue");
    stage::Node* mostPopular = findNamedNode(row, "mostPopular");
    for (stage::Node* badge : {bestValue, mostPopular})
        if (badge != nullptr)
            badge->setVisible(false);
    // One badge per pack: the best deal wins.
    if (item.getIsBestDeal() && bestValue != nullptr)
        bestValue->setVisible(true);
    else if (!item.getIsBestDeal() && item.getIsMostPopular() && mostPopular != nullptr)
        mostPopular->setVisible(true);

    if (userinterface::Button* buy =
            wireButton(row, "buyButton", [this](stage::Node* sender) { onBuyTickets(sender); }))
        buy->setTag(index);
    if (last)
        if (stage::Node* divider = findNamedNode(row, "divider"))
            divider->setVisible(false);
    return row;
}

bool TournamentTicketShopModal::sellsPackOf(stage::Node* sender) const
{
    // The purchase below answers only for a pack it can sell; any other press would leave the
    // spinner up and the shop busy for good.
    if (sender == nullptr || !economy::Economy::isInitialized())
        return false;
    // Read afresh at the press, not from the copy the rows were built with, so a tag may lie past
    // the end of a list that has become shorter. The negative check comes before the cast, which
    // would turn -1 into a huge index.
    const auto& items = tournamentManager().getTicketShopItems();
    const int index = sender->getTag();
    if (index < 0 || static_cast<size_t>(index) >= items.size())
        return false;
    // The transaction id is the ticket resource's id with the tier appended and no separator, so
    // tier 3 looks up that id followed by "3".
    return static_cast<bool>(economy::Economy::getInstance()->getTransactionDatabase()->getTransaction(
        tournament::Resources::s_tickets.getId() + std::to_string(items[static_cast<size_t>(index)].getTier())));
}

void TournamentTicketShopModal::onBuyTickets(stage::Node* sender)
{
    if (m_purchasing || !sellsPackOf(sender))
        return;
    // Flag and spinner are set before the base call, so an answer that arrives during it finds
    // them in place to undo.
    m_purchasing = true;
    m_waiting.show();
    userinterface::TournamentTicketShopModal::onBuyTickets(sender);
}

// Leaves m_purchasing set, unlike the other two answers: after a success this dialog takes no
// further purchase.
void TournamentTicketShopModal::onBuyTicketsSuccess()
{
    m_waiting.hide();
    userinterface::TournamentTicketShopModal::onBuyTicketsSuccess();
}

// The flag falls last, so a press made while the base handles the failure is still refused;
// afterwards the player can try again.
void TournamentTicketShopModal::onBuyTicketsFailed()
{
    userinterface::TournamentTicketShopModal::onBuyTicketsFailed();
    m_waiting.hide();
    m_purchasing = false;
}

// Flag and spinner are cleared before the base reacts, so the spinner is not left up with whatever
// it opens and the packs can be pressed again.
void TournamentTicketShopModal::onCantAfford(const economy::Transaction& transaction)
{
    m_purchasing = false;
    m_waiting.hide();
    userinterface::TournamentTicketShopModal::onCantAfford(transaction);
}

} // namespace korvane::glazons
