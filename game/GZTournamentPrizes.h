// A tournament prize code turned into amounts per resource, and the pictures of a prize resource in
// three sizes. Every resource without pictures of its own counts as a character prize.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace korvane::tournament {
class TournamentPrize;
class TournamentWinnings;
}

namespace korvane::userinterface {
class CharacterInfo;
}

namespace korvane::glazons {

class TournamentPrizes
{
public:
    TournamentPrizes() = delete;

    using PrizeAmounts = std::map<std::string, int32_t>;

    static bool isCharacterPrize(const std::string& resourceId);
    // Empty when the resource has no picture.
    static std::string getAwardTexturePathForResource(const std::string& resourceId);
    static std::string getBigTexturePathForResource(const std::string& resourceId);
    static std::string getSmallTexturePathForResource(const std::string& resourceId);
    // The playable character a prize resource names; null when the interface services or their
    // characters are not there, or no character has that resource.
    static const userinterface::CharacterInfo* getCharacterForResource(const std::string& resourceId);

    // Amounts of the same resource add up; a character counts 1 whatever its amount; a sum of 0
    // gives no entry. Ids the economy does not know are dropped.
    static PrizeAmounts getPrizeAmountsFromPrizeCode(const std::string& code);
    static PrizeAmounts getPrizeAmounts(tournament::TournamentPrize prize);
    static PrizeAmounts getPrizeAmounts(tournament::TournamentWinnings winnings);

    static float getAwardCharacterScale() { return 0.5f; }
    static float getBigCharacterScale() { return 0.25f; }
    static float getSmallCharacterScale() { return 0.15f; }
};

} // namespace korvane::glazons
