// The tournament tickets: the resource and the storage that holds it in the economy.
#pragma once

#include "economy/ResourceStorage/KVResource.h"

namespace korvane::tournament
{

class Resources
{
public:
    // "tournament_tickets".
    static const economy::Resource s_tickets;

    // Adds an unlimited storage of tickets, holding 0, to the economy's storages. Only the first call
    // for an economy adds one: later calls (one per server connection) leave the held amount alone.
    static void init();
};

} // namespace korvane::tournament
