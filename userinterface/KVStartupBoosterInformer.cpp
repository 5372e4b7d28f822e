/*
 * Reports how many startup boosters the player holds and whether a booster slot is open, reading
 * the amounts from the economy on each call and keeping no state of its own. The booster list
 * drives both the amounts and their total.
 */
#include "userinterface/KVStartupBoosterInformer.h"

#include "collapse/KVResources.h"
#include "economy/KVEconomy.h"

namespace korvane::userinterface {

namespace {

// The player's amount through the economy's storage facade; 0 before the economy exists.
uint64_t heldAmount(const economy::Resource& resource)
{
    if (!economy::Economy::isInitialized())
        return 0;
    return economy::Economy::getInstance()->getResourceStorage()->getAmount(resource);
}

} // namespace

int StartupBoosterInformer::getStartupBoostersAvailable()
{
    int sum = 0;
    for (const economy::ResourceAmount& amount : getStatupBoostersAmount())
        sum += static_cast<int>(amount.getAmount());
    return sum;
}

std::vector<const economy::Resource*> StartupBoosterInformer::getStartupBoosters()
{
    // Pointers to static resources, so the caller must not free them; the amounts come out in this
    // same order.
    return {&collapse::Resources::s_linearStartupBooster, &collapse::Resources::s_secretAgentStartupBooster,
            &collapse::Resources::s_colorBombStartupBooster};
}

economy::Price StartupBoosterInformer::getStatupBoostersAmount()
{
    economy::Price amounts;
    for (const economy::Resource* booster : getStartupBoosters())
        amounts.emplace_back(booster, booster != nullptr ? heldAmount(*booster) : 0);
    return amounts;
}

std::string StartupBoosterInformer::getPowerupTitle(const economy::Resource&) { return "undefined"; }

std::string StartupBoosterInformer::getPowerupSpriteName(const economy::Resource*) { return "undefined"; }

std::string StartupBoosterInformer::getPowerupDescription(const economy::Resource*) { return "undefined"; }

bool StartupBoosterInformer::isStartupBoosterSlotAvailable(int slot)
{
    // Slot 1 alone needs a held resource; other numbers, 0 included, are open without asking the
    // economy. Before the economy exists slot 1 is closed, because heldAmount gives 0.
    if (slot != 1)
        return true;
    return heldAmount(collapse::Resources::s_startupBoosterSecondSlot) >= 1;
}

} // namespace korvane::userinterface
