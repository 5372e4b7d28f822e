// The game's map of the single-player worlds. For now it is the framework's map with the game's
// name and the operations its steps and dialogs call; its HUD, book nodes and reactions to the
// server come with the map itself.
#pragma once

#include "game/Controllers/UI/GZWorldTutorialViewController.h"
#include "userinterface/Scenes/Base/KVSinglePlayerMapScene.h"

namespace korvane::glazons {

class SinglePlayerMapScene : public userinterface::SinglePlayerMapScene
{
public:
    // New and initialised; null when the initialisation fails.
    static SinglePlayerMapScene* create();

    // Called by the tournament lobby when it opens and closes.
    void animateHUDForTournaments() {}
    void animateHUDForSinglePlayer() {}
    // Called by a stadium step that finds no tournament.
    void noTournamentForStep() {}
    // After a social connection and from the settings dialog.
    void checkFacebookSync() {}
    void centerCharacterAfterSync() {}
    void checkTournamentResults() {}
    void displayLiveEvent() {}
    void displayQuestReward() {}
    void centerToGateIfNeeded() {}
    void worldParallaxChanged(int index) { (void)index; }

    // The map's tutorial bubbles, which the steps and the character show.
    WorldTutorialViewController& getWorldTutorialViewController() { return m_worldTutorial; }

    std::string getContextName() const override { return "SinglePlayerMapScene"; }
    const char* className() const override { return "glazons::SinglePlayerMapScene"; }

private:
    WorldTutorialViewController m_worldTutorial;
};

} // namespace korvane::glazons
