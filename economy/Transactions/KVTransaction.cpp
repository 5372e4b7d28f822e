/*
 * Takes the text and both prices by value and moves them into const members, which nothing
 * reassigns afterwards.
 */
#include "economy/Transactions/KVTransaction.h"

#include <utility>

namespace korvane::economy {

Transaction::Transaction(std::string conceptText, Price income, Price outcome, TransactionType type)
    : m_concept(std::move(conceptText)),
      m_income(std::move(income)),
      m_outcome(std::move(outcome)),
      m_type(type)
{
}

} // namespace korvane::economy
