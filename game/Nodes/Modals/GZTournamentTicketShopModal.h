// The ticket shop: the tournament's ticket packs bought with golden currency, one purchase at a
// time behind the spinner. A pack the player cannot pay opens the golden-currency shop over it.
#pragma once

#include "game/Nodes/Modals/GZModalPattern.h"
#include "game/Nodes/Modals/GZWaitingModal.h"
#include "userinterface/Modals/Base/KVTournamentTicketShopModal.h"

namespace korvane::tournament {
class TournamentTicketShopItem;
}

namespace korvane::glazons {

class TournamentTicketShopModal : public userinterface::TournamentTicketShopModal
{
public:
    static constexpr const char* kLayoutFile = "modals/ticketStore/TournamentTicketShopModal.csb";
    static constexpr const char* kItemLayoutFile = "modals/ticketStore/TournamentTicketShopItem.csb";
    // Up to this many packs fit without scrolling.
    static constexpr size_t kPacksWithoutScrolling = 6;

    static TournamentTicketShopModal* create();

    void onEnter() override;
    void onBuyTickets(stage::Node* sender) override;
    void onBuyTicketsSuccess() override;
    void onBuyTicketsFailed() override;
    void onCantAfford(const economy::Transaction& transaction) override;

    bool isPurchasing() const { return m_purchasing; }
    stage::Node* getRoot() const { return m_root; }
    const char* className() const override { return "glazons::TournamentTicketShopModal"; }

private:
    // Whether the press names a pack the base purchase acts on.
    bool sellsPackOf(stage::Node* sender) const;
    stage::Node* makeRow(const tournament::TournamentTicketShopItem& item, int index, bool last);

    bool m_purchasing = false;
    WaitingModalHolder m_waiting;
    stage::Node* m_root = nullptr;
};

} // namespace korvane::glazons
