// The current sale of tournament tickets.
#pragma once

#include "data/KVValue.h"

#include <string>

namespace korvane::tournament
{

// Holds the sale in one value map, which is empty until configure runs. TournamentManager keeps a
// single object of this type and configures it again when a refresh brings a non-empty sale.
class TournamentTicketSale
{
public:
    TournamentTicketSale() = default;
    virtual ~TournamentTicketSale() = default;
    TournamentTicketSale(const TournamentTicketSale&) = default;
    TournamentTicketSale& operator=(const TournamentTicketSale&) = default;

    void configure(const data::Value& message);

    std::string getType() const;
    int getDegree() const;
    int getEndTime() const;

private:
    data::Value m_values = data::Value(data::Value::kMap);
};

} // namespace korvane::tournament
