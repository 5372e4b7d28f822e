/*
 * Reads an amount for each piece type, counts it down as destroyed pieces are reported, and is
 * complete when the sum of the rest is 0. The board is not consulted. initialAmounts stays as
 * read, so that a reset can copy it over remainingAmounts.
 */
#include "collapse/Goals/KVLevelGoalCollectionPieceType.h"

#include "collapse/Goals/KVGoalCounting.h"

#include <cerrno>
#include <cstdlib>

namespace korvane::collapse {

namespace {

// Keys are piece types written in decimal; anything else in a downloaded file is skipped.
std::map<uint32_t, uint32_t> readAmounts(const data::Value& amounts)
{
    std::map<uint32_t, uint32_t> result;
    if (amounts.getType() != data::Value::kMap)
        return result;
    for (auto it = amounts.mapBegin(); it != amounts.mapEnd(); ++it)
    {
        const std::string& key = it->first;
        // The digit test is needed because strtoull itself accepts leading spaces and a sign.
        if (key.empty() || key.find_first_not_of("0123456789") != std::string::npos)
            continue;
        // strtoull sets errno on overflow but does not clear it, so an old error would reject a
        // good key.
        errno = 0;
        unsigned long long type = std::strtoull(key.c_str(), nullptr, 10);
        if (errno != 0 || type > UINT32_MAX)
            continue;
        int amount = goalInt(it->second);
        // A negative amount becomes 0, as the cast would turn -1 into 4294967295. Keys "3" and
        // "03" are the same type, and the one visited later wins.
        result[static_cast<uint32_t>(type)] = amount > 0 ? static_cast<uint32_t>(amount) : 0;
    }
    return result;
}

} // namespace

LevelGoalCollectionPieceType::LevelGoalCollectionPieceType(const data::Value& goal) : LevelGoalCollection(goal) { initialAmounts = readAmounts(goal.at("collection-amounts")); resetCollections(); }

LevelGoalCollectionPieceType::LevelGoalCollectionPieceType(const data::Value& goal, std::string type) : LevelGoalCollection(goal, std::move(type)) { initialAmounts = readAmounts(goal.at("collection-amounts")); resetCollections(); }

const LevelGoal::Type* LevelGoalCollectionPieceType::getLevelGoalType() const { return &s_type; }

LevelGoal::Type LevelGoalCollectionPieceType::s_type;

void LevelGoalCollectionPieceType::resetCollections() { remainingAmounts = initialAmounts; }

void LevelGoalCollectionPieceType::informGoalOfDestroyedPiece(int pieceType)
{
    // The cast would turn a negative type into a large key that the list might hold.
    if (pieceType < 0)
        return;
    auto it = remainingAmounts.find(static_cast<uint32_t>(pieceType));
    // Unlisted types and finished ones stop here, which keeps the unsigned amount from wrapping
    // below 0 and spares the delegate a call without a change.
    if (it == remainingAmounts.end() || it->second == 0)
        return;
    it->second -= 1;
    if (m_delegate != nullptr)
        m_delegate->goalWasUpdated();
}

bool LevelGoalCollectionPieceType::isComplete(LevelDataModel*) { return totalRemaining() == 0; }

uint32_t LevelGoalCollectionPieceType::totalRemaining() const { return totalAmount(remainingAmounts); }

std::string LevelGoalCollectionPieceType::goalProgress(const LevelDataModel*)
{
    return std::to_string(totalRemaining()) + " remaining  (PIECE COLLECTION)";
}

} // namespace korvane::collapse
