// The gate to the next world: wait for the world key, buy it at once for golden glazons, or (from
// world 2 on) play tournaments instead. The world gate sets the unlock-completed callback; it runs
// once, when the key was bought or arrived while the dialog showed.
#pragma once

#include "userinterface/Modals/Base/KVWorldUnlockedModal.h"

namespace stage {
class Text;
}

namespace korvane::glazons {

class WorldUnlockedModal : public userinterface::WorldUnlockedModal
{
public:
    static constexpr const char* kLayoutFile = "modals/WorldUnlockedModal.csb";
    static constexpr float kTitleFontSize = 130.0f;
    static constexpr const char* kTwoOptionsText = "It looks like you've got two options.";
    static constexpr const char* kThreeOptionsText = "It looks like you've got three options.";

    static WorldUnlockedModal* create(int worldNumber);

    explicit WorldUnlockedModal(int worldNumber) : userinterface::WorldUnlockedModal(worldNumber) {}

    // Starts the key's production when this world's key is the next to get and none is produced,
    // then builds the layout; a world whose key is held hides at once.
    bool init() override;

    virtual void onPlayTournamentClicked(stage::Node* sender);
    virtual void onBuyKeyClicked(stage::Node* sender);
    // The countdown to the key; when the key has come the dialog hides and completes.
    void update(float seconds) override;

    // True when the player chose to play tournaments; read once the dialog has hidden.
    bool openTournaments() const { return m_openTournaments; }
    bool worldCanBeUnlockedThroughTournaments() const { return getWorldNumber() > 1; }
    // The price of the "worldKey" transaction; hidden when there is none or it holds no amount.
    void setWorldKeyPrice();

    stage::Node* getRoot() const { return m_root; }
    const char* className() const override { return "glazons::WorldUnlockedModal"; }

protected:
    // The device's network access, asked once per tournament choice.
    virtual bool hasNetworkAccess();

    bool m_openTournaments = false;

private:
    // Bought or arrived: the countdown stops, the gate hears of it once and the dialog goes.
    void completeUnlock();
    void showTimeLeft();

    stage::Node* m_root = nullptr;
    stage::Text* m_hourText = nullptr;
    stage::Text* m_minuteText = nullptr;
    stage::Text* m_secondText = nullptr;
    // Set by the first way out the dialog takes; later presses and frames do nothing.
    bool m_finished = false;
};

} // namespace korvane::glazons
