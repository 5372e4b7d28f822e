// The shop of tournament ticket packs. A pack is paid only after the game server confirmed the
// tickets it adds; a pack the player cannot pay opens the cannot-afford dialog without a request.
#pragma once

#include "userinterface/Modals/Base/KVDefaultModal.h"
#include "utility/KVCallbackList.h"

#include <memory>
#include <string>

namespace korvane::economy {
class Transaction;
}

namespace korvane::network {
class GameServerSessionManager;
}

namespace korvane::tournament {
class TournamentManager;
}

namespace korvane::userinterface {

class TournamentTicketShopModal : public DefaultModal
{
public:
    static constexpr const char* kErrorTitle = "Oops!";
    static constexpr const char* kErrorText = "There was an error adding tickets!";
    static constexpr const char* kErrorButton = "OK";

    static TournamentTicketShopModal* createDummy();

    TournamentTicketShopModal();

    std::string getContextName() const override { return "TournamentTicketShopModal"; }
    virtual void onBackClicked(stage::Node* sender);
    // Buys the pack whose index is the pressed node's tag; an index outside the shop does nothing.
    virtual void onBuyTickets(stage::Node* sender);
    virtual void onBuyTicketsSuccess();
    // Pushes the error message; nothing was paid.
    virtual void onBuyTicketsFailed();
    // Pushes the cannot-afford dialog for the pack's price.
    virtual void onCantAfford(const economy::Transaction& transaction);

    const char* className() const override { return "TournamentTicketShopModal"; }

    // 800 x 900 placeholder content: one button per pack.
    stage::Node* buildDummyContent();

protected:
    // Where the dialog reaches the packs and the game server: the program's tournament manager and
    // game-server session.
    virtual tournament::TournamentManager& tournamentManager() const;
    virtual network::GameServerSessionManager& gameServerSession() const;

private:
    void ticketsAdded(const std::shared_ptr<economy::Transaction>& transaction, bool confirmed);

    utility::CallbackList m_callbacks;
};

} // namespace korvane::userinterface
