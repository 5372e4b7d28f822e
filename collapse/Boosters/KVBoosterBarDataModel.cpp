/*
 * Looks up boosters by bar position and passes destroyed pieces and the end of the level on to
 * them in bar order, skipping empty positions.
 */
#include "collapse/Boosters/KVBoosterBarDataModel.h"

#include "collapse/Boosters/KVBooster.h"

namespace korvane::collapse {

BoosterBarDataModel::BoosterBarDataModel() = default;

BoosterBarDataModel::BoosterBarDataModel(std::vector<std::shared_ptr<Booster>> boosters)
    : m_boosters(std::move(boosters))
{
}

BoosterBarDataModel::~BoosterBarDataModel() = default;

std::shared_ptr<Booster> BoosterBarDataModel::boosterAtPosition(int position) const
{
    // With three boosters, positions 0 to 2 pass and 3 gives null. Null can also mean an empty
    // position.
    if (position < 0 || static_cast<size_t>(position) >= m_boosters.size())
        return nullptr;
    return m_boosters[static_cast<size_t>(position)];
}

void BoosterBarDataModel::notifyPieceDestroyed(const Piece* piece)
{
    // A booster must not call addBooster from here, as growing the list invalidates this loop.
    for (auto& booster : m_boosters)
    {
        if (booster != nullptr)
            booster->notifyPieceDestroyed(piece);
    }
}

void BoosterBarDataModel::finish()
{
    for (auto& booster : m_boosters)
    {
        if (booster != nullptr)
            booster->finish();
    }
}

} // namespace korvane::collapse
