/*
 * A lookup table from an ordered pair of powerup tags to a factory. Registration fills it, and
 * getEventType looks up the pair and runs the factory on the two pieces.
 */
#include "collapse/KVPowerupSwapConfigurator.h"

#include "collapse/DataModels/Board/KVPiece.h"

namespace korvane::collapse {

PowerupSwapConfigurator::PowerupSwapConfigurator() = default;

void PowerupSwapConfigurator::addEventToMap(const Powerup::Type* first, const Powerup::Type* second, Factory factory,
                                            bool bothOrders)
{
    // emplace leaves an existing entry alone, which is what makes the first registration win.
    m_table.emplace(Key(first, second), factory);
    if (bothOrders && first != second)
        m_table.emplace(Key(second, first), factory);
}

std::shared_ptr<BoardEvent> PowerupSwapConfigurator::getEventType(const std::shared_ptr<Piece>& a,
                                                                  const std::shared_ptr<Piece>& b) const
{
    // Outside the contract, but a piece without a powerup simply has no combination.
    if (!a || !b || !a->getPowerup() || !b->getPowerup())
        return nullptr;
    auto it = m_table.find(Key(a->getPowerup()->getPowerupType(), b->getPowerup()->getPowerupType()));
    if (it == m_table.end() || !it->second)
        return nullptr;
    // The pieces go in lookup order, so a factory registered for both orders can receive the
    // second kind first.
    return it->second(a, b);
}

} // namespace korvane::collapse
