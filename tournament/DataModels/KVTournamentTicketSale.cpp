/*
 * Keeps the members of a ticket sale message in a value map and reads them back as a text and two
 * ints.
 */
#include "tournament/DataModels/KVTournamentTicketSale.h"

#include "tournament/DataModels/KVModelMembers.h"

namespace korvane::tournament
{

void TournamentTicketSale::configure(const data::Value& message)
{
    members::copyKeys(m_values, message, {"ticket_sale_type", "ticket_sale_degree", "ticket_sale_ends_at"});
}

std::string TournamentTicketSale::getType() const
{
    return members::readString(m_values, "ticket_sale_type");
}

int TournamentTicketSale::getDegree() const
{
    return members::readInt(m_values, "ticket_sale_degree");
}

int TournamentTicketSale::getEndTime() const
{
    // The plain number from the message; whether that time has passed is not tested here.
    return members::readInt(m_values, "ticket_sale_ends_at");
}

} // namespace korvane::tournament
