// Awards the winnings of a finished tournament: the prize is given only after the game server
// confirmed the claim.
#pragma once

#include "tournament/DataModels/KVTournamentWinnings.h"
#include "userinterface/Modals/Base/KVDefaultModal.h"
#include "utility/KVCallbackList.h"

#include <memory>
#include <string>

namespace korvane::economy {
class Transaction;
}

namespace korvane::tournament {
class TournamentManager;
}

namespace korvane::userinterface {

class TournamentWinningsModal : public DefaultModal
{
public:
    static constexpr const char* kTransactionConcept = "tournament_winnings";

    static TournamentWinningsModal* createDummy(const tournament::TournamentWinnings& winnings);

    explicit TournamentWinningsModal(const tournament::TournamentWinnings& winnings);

    std::string getContextName() const override { return "TournamentWinningsModal"; }
    // Claims the prize from the server; on success the prize is given.
    virtual void onClaimPrizeClicked(stage::Node* sender);
    virtual void onClaimPrizeSuccess();
    // Nothing is given.
    virtual void onClaimPrizeFailed();

    // A reward of the prize code's amounts; null before the economy exists.
    std::shared_ptr<economy::Transaction> makeWinningsTransaction() const;
    const tournament::TournamentWinnings& getWinnings() const { return m_winnings; }

    const char* className() const override { return "TournamentWinningsModal"; }

    // 400 x 800 placeholder content.
    stage::Node* buildDummyContent();

protected:
    // Where the claim goes: the program's tournament manager.
    virtual tournament::TournamentManager& tournamentManager() const;

private:
    void claimAnswered(bool claimed);

    tournament::TournamentWinnings m_winnings;
    utility::CallbackList m_callbacks;
};

} // namespace korvane::userinterface
