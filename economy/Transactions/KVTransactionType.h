// What kind of exchange a transaction is; the number travels in the transaction event.
#pragma once

namespace korvane::economy {

enum class TransactionType : int
{
    Exchange = 0,     // a shop exchange or a sale paid with resources
    Gift = 1,         // a gift or free award
    Consumption = 2,  // spent during a level
    Reward = 3,       // goals, boxes, quests, winnings, keys, lives given back
    Collection = 4,   // collection of timed production
    Purchase = 5,     // store purchase with real money
    ServerCount = 6,  // a count set from the server
};

} // namespace korvane::economy
