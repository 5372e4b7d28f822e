/*
 * Reads a prize code through the economy and sorts its items by one small table of resources with
 * pictures. The position of a resource in that table drives everything: it selects the file names
 * for the three picture sizes and the slot in which amounts are summed. A resource outside the
 * table has position -1 and is handled as a character, with empty picture paths and a fixed amount
 * of 1. The character itself is looked up separately, through the interface services.
 */
#include "game/GZTournamentPrizes.h"

#include "economy/KVEconomy.h"
#include "game/GZResources.h"
#include "tournament/DataModels/KVTournamentPrize.h"
#include "tournament/DataModels/KVTournamentWinnings.h"
#include "tournament/KVResources.h"
#include "userinterface/Character/KVCharactersManager.h"
#include "userinterface/KVUserInterfaceServiceLocator.h"

#include <array>

namespace korvane::glazons {

namespace {

// One row of the table: a resource and its file names in the three sizes. The resource is held by
// pointer, so its id is read at the time of comparison rather than when the table is built.
struct PrizePictures
{
    const economy::Resource* resource;
    const char* award;
    const char* big;
    const char* small;
};

// The five resources with pictures of their own, in the order they are compared.
const std::array<PrizePictures, 5>& prizePictures()
{
    static const std::array<PrizePictures, 5> pictures = {{
        {&Resources::s_goldenGlazons, "award-gold-glazon.png", "big-gold-glazon.png", "small-golden-glazon.png"},
        {&tournament::Resources::s_tickets, "award-pink-tickets.png", "big-pink-tickets.png", "small-pink-ticket.png"},
        {&Resources::s_mysteryBoxes, "award-mystery-box.png", "big-mystery-box.png", "small-mystery-box.png"},
        {&Resources::s_bowlingBalls, "award-bowling-ball.png", "big-bowling-ball.png", "small-bowling-ball.png"},
        {&Resources::s_characterCards, "award-card-back.png", "big-card-back.png", "small-card-back.png"},
    }};
    return pictures;
}

int indexOf(const std::string& resourceId)
{
    // A linear search that answers the row number, or -1 when no row has this id. Callers must
    // test for the negative value before using it as a subscript.
    const auto& pictures = prizePictures();
    for (size_t i = 0; i < pictures.size(); ++i)
        if (pictures[i].resource->getId() == resourceId)
            return static_cast<int>(i);
    return -1;
}

} // namespace

bool TournamentPrizes::isCharacterPrize(const std::string& resourceId)
{
    // True for any id outside the table, including one that names no character at all. Use
    // getCharacterForResource to learn whether a character really exists for it.
    return indexOf(resourceId) < 0;
}

std::string TournamentPrizes::getAwardTexturePathForResource(const std::string& resourceId)
{
    // The sign is tested before the cast to size_t, which would otherwise turn -1 into a huge
    // subscript. The big and small variants below follow the same pattern.
    const int index = indexOf(resourceId);
    return index < 0 ? std::string() : prizePictures()[static_cast<size_t>(index)].award;
}

std::string TournamentPrizes::getBigTexturePathForResource(const std::string& resourceId)
{
    const int index = indexOf(resourceId);
    return index < 0 ? std::string() : prizePictures()[static_cast<size_t>(index)].big;
}

std::string TournamentPrizes::getSmallTexturePathForResource(const std::string& resourceId)
{
    const int index = indexOf(resourceId);
    return index < 0 ? std::string() : prizePictures()[static_cast<size_t>(index)].small;
}

TournamentPrizes::PrizeAmounts TournamentPrizes::getPrizeAmountsFromPrizeCode(const std::string& code)
{
    PrizeAmounts amounts;
    // Before the economy exists nothing can be parsed (and asking for it would fail its check).
    if (!economy::Economy::isInitialized())
        return amounts;
    economy::Economy* economy = economy::Economy::getInstance();
    // One running sum per row of prizePictures, in the same order, so the two array sizes must
    // change together.
    std::array<uint64_t, 5> sums{};
    for (const economy::ResourceAmount& item : economy->priceFromString(code))
    {
        const std::string id = item.getResource().getId();
        const int index = indexOf(id);
        // Two golden items of 10 and 5 end up as a single 15. A character item of 3 is entered as
        // 1, and a repeat of it just writes 1 again.
        if (index >= 0)
            sums[static_cast<size_t>(index)] += item.getAmount();
        else
            amounts[id] = 1;
    }
    // Sums are entered only after all items were read, which is how a resource totalling 0 stays
    // out of the map. The map sorts by id, so the table's order does not survive into the result.
    for (size_t i = 0; i < sums.size(); ++i)
        if (sums[i] != 0)
            amounts[prizePictures()[i].resource->getId()] = static_cast<int32_t>(static_cast<uint32_t>(sums[i]));
    return amounts;
}

TournamentPrizes::PrizeAmounts TournamentPrizes::getPrizeAmounts(tournament::TournamentPrize prize)
{
    return getPrizeAmountsFromPrizeCode(prize.getPrizeCode());
}

TournamentPrizes::PrizeAmounts TournamentPrizes::getPrizeAmounts(tournament::TournamentWinnings winnings)
{
    return getPrizeAmountsFromPrizeCode(winnings.getPrizeCode());
}

const userinterface::CharacterInfo* TournamentPrizes::getCharacterForResource(const std::string& resourceId)
{
    if (!userinterface::UserInterfaceServiceLocator::isInitialized())
        return nullptr;
    const userinterface::CharactersManager* characters =
        userinterface::UserInterfaceServiceLocator::getInstance()->getCharactersManager();
    if (characters == nullptr)
        return nullptr;
    const int index = characters->getIndexForResourceName(resourceId);
    // The address is that of an entry the characters manager hands out by reference; the caller
    // gets no ownership of it.
    return index >= 0 ? &characters->getCharacterAtIndex(index) : nullptr;
}

} // namespace korvane::glazons
