// Tells the level start dialog which start-up boosters exist, how many the player holds and which
// booster slots are open. The base answers for the board engine's three start-up boosters; the
// looks of the boosters are "undefined" unless a derived informer names them.
#pragma once

#include "economy/ResourceStorage/KVResource.h"
#include "economy/ResourceStorage/KVResourceAmount.h"

#include <string>
#include <vector>

namespace korvane::userinterface {

class StartupBoosterInformer
{
public:
    virtual ~StartupBoosterInformer() = default;

    // The held amounts added up, each cut to an int first.
    virtual int getStartupBoostersAvailable();
    // Linear, secret agent, colour bomb.
    virtual std::vector<const economy::Resource*> getStartupBoosters();
    // The player's amount of each of getStartupBoosters(), in that order.
    virtual economy::Price getStatupBoostersAmount();
    virtual std::string getPowerupTitle(const economy::Resource& resource);
    virtual std::string getPowerupSpriteName(const economy::Resource* resource);
    virtual std::string getPowerupDescription(const economy::Resource* resource);
    // Slot 1 opens with one unit of the second-slot resource; every other slot is open.
    virtual bool isStartupBoosterSlotAvailable(int slot);
};

} // namespace korvane::userinterface
