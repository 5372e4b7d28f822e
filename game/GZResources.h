// The game's resource kinds and the small operations on world keys and unlimited lives.
#pragma once

#include "economy/ResourceStorage/KVResource.h"

#include <cstdint>

namespace korvane::glazons {

class Resources
{
public:
    Resources() = delete;

    static const economy::Resource s_goldenGlazons;
    static const economy::Resource s_worldKey;
    static const economy::Resource s_mysteryBoxes;
    static const economy::Resource s_bowlingBalls;
    static const economy::Resource s_characterCards;
    // The items that start an unlimited-lives period of 3 and of 24 hours.
    static const economy::Resource s_unlimitedLives3;
    static const economy::Resource s_unlimitedLives24;

    // Adds one unlimited storage of the game's kinds to the economy (once per economy).
    static void init();

    // Holding n keys is holding the keys of worlds 1 to n, so world 0 always counts as held.
    static bool hasWorldKey(int world);
    // The next key's world when the catalogue has that world unlocked; -1 otherwise.
    static int nextWorldKeyToGet();
    // Gives the world's key when the previous one is held and this one is not.
    static bool awardWorldKey(int world);
    // Awards the key of every playable world that lacks it.
    static void syncWorldKeys();
    // Spends a 3-hour item (else a 24-hour one) and starts its period; false when none is held.
    static bool startUnlimitedLives();

    static uint64_t getGoldenGlazonCount();
    // The tournament tickets held.
    static uint64_t getTicketCount();

private:
    static uint64_t amountOf(const economy::Resource& resource);
};

} // namespace korvane::glazons
