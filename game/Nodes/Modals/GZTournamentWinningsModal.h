// The player's rank and prizes in a finished tournament, a prize box to open and the collect button
// that claims the prize on the game server; cards and boxes won are then revealed, cards three at a
// time on the dialog, then one mystery-box dialog per box.
#pragma once

#include "game/Controllers/UI/GZCurtainsViewController.h"
#include "game/Nodes/Modals/GZModalPattern.h"
#include "platform/stage/Counted.h"
#include "userinterface/Modals/Base/KVTournamentWinningsModal.h"
#include "utility/KVCallbackList.h"

#include <vector>

namespace skeleton {
class SkeletonAnimation;
}

namespace stage {
class Text;
}

namespace korvane::glazons {

class CardsRevealNode;

class TournamentWinningsModal : public userinterface::TournamentWinningsModal
{
public:
    static constexpr const char* kLayout = "modals/award/TournamentAwardModal.csb";
    static constexpr const char* kSheet = "Glazons/tournaments/award/award.plist";
    static constexpr const char* kTexture = "Glazons/tournaments/award/award.png";
    static constexpr const char* kBoxSkeleton = "Glazons/tournaments/award/PrizeBox.json";
    static constexpr const char* kBoxAtlas = "Glazons/tournaments/award/PrizeBox.atlas";
    static constexpr const char* kRevealSkeleton = "spine/modals/mystery_box.json";
    static constexpr const char* kRevealAtlas = "Glazons/Modal/mysteryboxes/mystery_box.atlas";
    static constexpr float kRankFontSize = 170.0f;
    static constexpr float kCurtainsOpenSize = 426.0f;
    static constexpr int kCurtainsZOrder = 1000;
    static constexpr int kCardsPerReveal = 3;

    static TournamentWinningsModal* create(const tournament::TournamentWinnings& winnings);

    explicit TournamentWinningsModal(const tournament::TournamentWinnings& winnings);
    ~TournamentWinningsModal() override;

    // Lays out the rank, the prizes and the closed prize box on the first entry.
    void onEnter() override;
    void onClaimPrizeSuccess() override;
    void onClaimPrizeFailed() override;
    // Ignored while the claim waits for the server: closing then would drop the answer, and with
    // it the reward of a claim the server has already accepted.
    void onDeviceBackClicked() override;

    void collectButtonClicked(stage::Node* sender);
    void openedBoxButtonClicked(stage::Node* sender);
    void animationComplete(int track, int loopCount);
    // Counts the cards and boxes among the prizes; true when there is anything to reveal.
    bool shouldShowExtraPrizeModals();
    void showExtraPrizeModals();
    void openAnimationEnded();

    stage::Node* getRoot() const { return m_root; }
    bool isBoxOpened() const { return m_boxOpened; }
    bool isClaimPending() const { return m_claimPending; }
    skeleton::SkeletonAnimation* getBoxAnimation() const { return m_boxAnimation.get(); }
    CardsRevealNode* getCardsRevealNode() const { return m_cardsReveal.get(); }
    int getCardsToReveal() const { return m_cardsToReveal; }
    int getBoxesToReveal() const { return m_boxesToReveal; }
    // The prize slots that were filled, in prize order.
    const std::vector<stage::Node*>& getPrizeIcons() const { return m_prizeIcons; }
    const std::vector<stage::Node*>& getPrizeLabels() const { return m_prizeLabels; }
    const CurtainsViewController& getCurtains() const { return m_curtains; }

    const char* className() const override { return "glazons::TournamentWinningsModal"; }

private:
    void showPrizes();
    bool startCardReveal();
    bool showMysteryBox();

    // Children of the dialog (through its layout).
    stage::Node* m_root = nullptr;
    stage::Node* m_layout = nullptr;
    WaitingModalHolder m_waiting;
    stage::Handle<skeleton::SkeletonAnimation> m_boxAnimation;
    bool m_boxOpened = false;
    CurtainsViewController m_curtains;
    stage::Handle<CardsRevealNode> m_cardsReveal;
    stage::Handle<skeleton::SkeletonAnimation> m_revealBox;
    stage::Handle<stage::Node> m_mysteryBoxes;
    std::vector<stage::Node*> m_prizeIcons;
    std::vector<stage::Node*> m_prizeLabels;
    userinterface::Button* m_collectButton = nullptr;
    stage::Text* m_collectButtonText = nullptr;
    int m_cardsToReveal = 0;
    int m_boxesToReveal = 0;
    bool m_claiming = false;
    bool m_claimPending = false;
    bool m_closing = false;
    // Owns the continuation handed to each mystery-box dialog, so that one closing after this
    // dialog has gone runs nothing.
    utility::CallbackList m_callbacks;
};

} // namespace korvane::glazons
