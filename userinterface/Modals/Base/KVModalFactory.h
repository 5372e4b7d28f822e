// Creates every kind of dialog the screens ask for. The generic layers never build the game's
// dialogs themselves: the factory the service locator holds gives them, already initialised and
// held by their own reference, for the caller to enqueue or push. The base products are the
// framework's placeholder dialogs; the game derives its own factory.
#pragma once

#include "economy/ResourceStorage/KVResourceAmount.h"

#include <string>

namespace korvane::levelnodes {
class LevelController;
}

namespace korvane::userinterface {

class Modal;

class ModalFactory
{
public:
    static constexpr const char* kNoReshuffleText = "NO RESHUFFLE POSSIBLE";
    static constexpr const char* kNotAllLaunchedText = "YOU DIDN'T LAUNCH ALL THE WATERMELONS!";
    static constexpr float kGoalExclaimDisplayTime = 1.5f;

    virtual ~ModalFactory() = default;

    // Each gives null when the dialog's initialisation failed.
    virtual Modal* createLevelLimitReachedModal(levelnodes::LevelController* levelController);
    virtual Modal* createLevelGoalReachedModal(levelnodes::LevelController* levelController);
    virtual Modal* createLevelLostModal(levelnodes::LevelController* levelController, bool noReshuffle);
    virtual Modal* createLevelPauseModal(levelnodes::LevelController* levelController);
    virtual Modal* createLevelStartModal(levelnodes::LevelController* levelController);
    virtual Modal* createLevelGoalExclaimModal(levelnodes::LevelController* levelController);
    virtual Modal* createLevelVideoForPowerupsModal(levelnodes::LevelController* levelController);
    virtual Modal* createCannotAffordToPlayModal();
    virtual Modal* createGenericMessageModal(const std::string& title, const std::string& text,
                                             const std::string& buttonText);
    virtual Modal* createGetMoreLivesModal();
    virtual Modal* createBuyPowerupModal();
    virtual Modal* createChoosePowerupModal(const economy::Resource* selected, const economy::Price& amounts);
    virtual Modal* createWorldLockedModal();
    virtual Modal* createWorldUnlockedModal(int worldNumber);
    virtual Modal* createNotEnoughResourcesModal(const economy::Price& amounts);
    // The income the player lacks.
    virtual Modal* createCantAffordTransactionModal(const economy::Price& amounts);
    virtual Modal* createMysteryBoxesModal();
    virtual Modal* createSettingsModal();
    virtual Modal* createTournamentLobbyModal();
    virtual Modal* createBuyMoreMovesModal(levelnodes::LevelController* levelController);
    virtual Modal* createLastWorldModal();
};

} // namespace korvane::userinterface
