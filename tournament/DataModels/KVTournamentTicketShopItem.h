// A pack of tournament tickets in the ticket shop, priced in resources.
#pragma once

#include "data/KVValue.h"

#include <string>

namespace korvane::tournament
{

// Holds a ticket pack in one value map that configure fills and the getters read.
// TournamentManager builds one for each entry of the shop list, and uses its tier, ticket count
// and resource price to make the transaction that exchanges resources for tickets.
class TournamentTicketShopItem
{
public:
    TournamentTicketShopItem() = default;
    virtual ~TournamentTicketShopItem() = default;
    TournamentTicketShopItem(const TournamentTicketShopItem&) = default;
    TournamentTicketShopItem& operator=(const TournamentTicketShopItem&) = default;

    void configure(const data::Value& message);

    int getTier() const;
    int getNumTickets() const;
    std::string getDescription() const;
    std::string getUsdPrice() const;
    std::string getResourcePrice() const;
    bool getIsBestDeal() const;
    bool getIsMostPopular() const;

private:
    data::Value m_values = data::Value(data::Value::kMap);
};

} // namespace korvane::tournament
