// One stadium slot of the tournament lobby: the stadium in one of four layouts (locked, playable,
// played, no tournament) with its speech bubble, the way into the stadium's tournament and the
// tournament's screen. Held by shared pointer: the slot's buttons and timers reach it only while it
// exists, and destroying it disarms a start answer still on its way.
#pragma once

#include "tournament/DataModels/KVStadium.h"
#include "tournament/KVTournamentManager.h"
#include "utility/KVCallbackList.h"

#include <memory>
#include <string>

namespace stage {
class Node;
class Text;
} // namespace stage

namespace korvane::glazons {

class TournamentsViewController;
class WaitingModalHolder;

class TournamentStadiumController : public std::enable_shared_from_this<TournamentStadiumController>
{
public:
    enum LayoutState
    {
        kLayoutLocked = 0,
        kLayoutPlayable = 1,
        kLayoutPlayed = 2,
        kLayoutNoTournament = 3,
    };

    static constexpr const char* kLockedLayout = "tournamentLobby/LockedStadiumNode.csb";
    static constexpr const char* kConfettiSkeleton = "Glazons/tournaments/lobby/Confetti.json";
    static constexpr const char* kConfettiAtlas = "Glazons/tournaments/lobby/Confetti.atlas";
    static constexpr const char* kConfettiAnimation = "Loop";
    static constexpr const char* kPrizeSheet = "Glazons/tournaments/prize/prize.plist";
    static constexpr const char* kUpdateKey = "update";
    static constexpr float kUpdateInterval = 0.5f;
    static constexpr float kBubbleScaleSeconds = 0.25f;
    // Above this much time left the played bubble reads in days and hours.
    static constexpr long long kNaturalFormatAboveMicros = 86400000000LL;

    TournamentStadiumController(const tournament::Stadium& stadium, int slotIndex, TournamentsViewController* owner);
    ~TournamentStadiumController();
    TournamentStadiumController(const TournamentStadiumController&) = delete;
    TournamentStadiumController& operator=(const TournamentStadiumController&) = delete;

    // The slot layout file of a slot index; the locked layout is shared by every slot.
    static std::string slotLayoutFile(int slotIndex);
    static std::string bubbleLayoutFile(int layoutState, bool hasNextTournament, int slotIndex);

    void setNode(stage::Node* placeholder);
    void setEnabled(bool enabled);
    void destroy();
    std::shared_ptr<tournament::Tournament> findActiveTournament() const;

    void onStadiumClicked(stage::Node* sender);
    void showBubble();
    void hideBubble();
    void onOKButtonPressed(stage::Node* sender);
    void onEnterTournamentClicked(stage::Node* sender);
    void onPlayTournamentClicked(stage::Node* sender);
    void startLevelTournamentResponse(tournament::StartState state);
    void update(float dt);

    // Read by the lobby and tests.
    const tournament::Stadium& getStadium() const { return m_stadium; }
    int getSlotIndex() const { return m_slotIndex; }
    int getLayoutState() const { return m_layoutState; }
    const std::shared_ptr<tournament::Tournament>& getActiveTournament() const { return m_activeTournament; }
    stage::Node* getPlaceholder() const { return m_placeholder; }
    stage::Node* getSlotNode() const { return m_slotNode; }
    stage::Node* getBubble() const { return m_bubble; }
    bool isBubbleAnimating() const { return m_bubbleAnimating; }
    bool isBubbleHideable() const { return m_bubbleHideable; }
    bool isStarting() const { return m_starting; }
    std::string getLayoutFile() const { return m_layoutFile; }

private:
    void buildLockedLayout();
    void buildPlayableLayout();
    void buildPlayedLayout();
    void buildNoTournamentLayout();
    // Loads the slot layout file and puts it where the placeholder is.
    bool loadSlotNode(const std::string& file);
    // Loads the bubble under the slot node; the slot's own "playButton" then toggles it.
    void loadBubble(const std::string& file, bool shown, bool hideable);
    void wireSlotButton();
    void wireBubbleButton(const std::string& name, void (TournamentStadiumController::*handler)(stage::Node*));
    void fillPrizes();
    void updatePlayedLayout();
    void updateNextTournamentLayout();
    void scheduleUpdate();
    void goToTournamentMap();
    void pushTicketShop();

    TournamentsViewController* m_owner = nullptr;
    tournament::Stadium m_stadium;
    int m_slotIndex = 0;
    std::shared_ptr<tournament::Tournament> m_activeTournament;
    stage::Node* m_placeholder = nullptr;
    stage::Node* m_slotNode = nullptr;
    stage::Text* m_nameLabel = nullptr;
    int m_layoutState = kLayoutPlayed;
    std::string m_layoutFile;
    stage::Node* m_bubble = nullptr;
    bool m_bubbleAnimating = false;
    bool m_bubbleHideable = false;
    bool m_starting = false;
    std::unique_ptr<WaitingModalHolder> m_waiting;
    utility::CallbackList m_callbacks;
};

} // namespace korvane::glazons
