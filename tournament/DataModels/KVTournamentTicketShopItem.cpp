/*
 * Keeps one ticket pack as a value map, filled by configure and read by the getters. Both prices
 * stay texts here; turning one into an economy price is left to TournamentManager.
 */
#include "tournament/DataModels/KVTournamentTicketShopItem.h"

#include "tournament/DataModels/KVModelMembers.h"

namespace korvane::tournament
{

void TournamentTicketShopItem::configure(const data::Value& message)
{
    members::copyKeys(m_values, message, {"tier", "num_tickets", "discount_description", "usd_price", "resource_price", "is_best_deal", "is_most_popular"});
}

int TournamentTicketShopItem::getTier() const
{
    // Also part of the name of the pack's transaction: tier 2 belongs to "tournament_tickets2".
    return members::readInt(m_values, "tier");
}

int TournamentTicketShopItem::getNumTickets() const
{
    return members::readInt(m_values, "num_tickets");
}

std::string TournamentTicketShopItem::getDescription() const
{
    // The key differs from the getter's name: the text comes from "discount_description".
    return members::readString(m_values, "discount_description");
}

std::string TournamentTicketShopItem::getUsdPrice() const
{
    return members::readString(m_values, "usd_price");
}

std::string TournamentTicketShopItem::getResourcePrice() const
{
    // When this is empty, TournamentManager makes no transaction for the pack.
    return members::readString(m_values, "resource_price");
}

bool TournamentTicketShopItem::getIsBestDeal() const
{
    return members::readBool(m_values, "is_best_deal");
}

bool TournamentTicketShopItem::getIsMostPopular() const
{
    return members::readBool(m_values, "is_most_popular");
}

} // namespace korvane::tournament
