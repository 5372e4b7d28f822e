// The lives refill as the game prices it: the "levelBuyLives" transaction and, once lives were
// refilled, the end of the wait for the next life. Nothing opens a dialog of its own for it: the
// out-of-lives dialog sells the refill, and the modal factory keeps the framework's placeholder
// for a get-more-lives request.
#pragma once

#include <memory>

namespace korvane::economy {
class Transaction;
}

namespace korvane::glazons {

class GetMoreLivesModal
{
public:
    // The refill's price and lives; null while the economy or its transaction is missing.
    std::shared_ptr<economy::Transaction> getTransaction() const;
    // Lives were refilled: no next life to wait for. Nothing while the producers do not run.
    void onLivesRefill();
};

} // namespace korvane::glazons
