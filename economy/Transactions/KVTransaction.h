// A named exchange: its income is taken from the player, its outcome given. Never changed once made.
#pragma once

#include "economy/ResourceStorage/KVResourceAmount.h"
#include "economy/Transactions/KVTransactionType.h"

#include <string>

namespace korvane::economy {

class Transaction
{
public:
    Transaction(std::string conceptText, Price income, Price outcome, TransactionType type);

    const std::string& getConcept() const { return m_concept; }
    const Price& getIncome() const { return m_income; }
    const Price& getOutcome() const { return m_outcome; }
    TransactionType getType() const { return m_type; }

private:
    const std::string m_concept;
    const Price m_income;
    const Price m_outcome;
    const TransactionType m_type;
};

} // namespace korvane::economy
