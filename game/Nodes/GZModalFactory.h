// The game's answers to the framework's dialog requests. Start-up installs one in the user-interface
// service locator; the level flow and the screens ask it for their dialogs and queue what they get.
// Requests whose game dialog does not exist yet keep the framework's placeholder.
#pragma once

#include "userinterface/Modals/Base/KVModalFactory.h"

namespace korvane::glazons {

class ModalFactory : public userinterface::ModalFactory
{
public:
    userinterface::Modal* createLevelLimitReachedModal(levelnodes::LevelController* levelController) override;
    userinterface::Modal* createLevelGoalReachedModal(levelnodes::LevelController* levelController) override;
    // The game has one lost dialog whatever ended the level.
    userinterface::Modal* createLevelLostModal(levelnodes::LevelController* levelController, bool noReshuffle) override;
    userinterface::Modal* createLevelPauseModal(levelnodes::LevelController* levelController) override;
    userinterface::Modal* createLevelGoalExclaimModal(levelnodes::LevelController* levelController) override;
    userinterface::Modal* createLevelVideoForPowerupsModal(levelnodes::LevelController* levelController) override;
    userinterface::Modal* createCannotAffordToPlayModal() override;
    userinterface::Modal* createGenericMessageModal(const std::string& title, const std::string& text,
                                                    const std::string& buttonText) override;
    userinterface::Modal* createWorldLockedModal() override;
    userinterface::Modal* createWorldUnlockedModal(int worldNumber) override;
    userinterface::Modal* createMysteryBoxesModal() override;
    userinterface::Modal* createSettingsModal() override;
    userinterface::Modal* createBuyMoreMovesModal(levelnodes::LevelController* levelController) override;
    // The golden-currency shop, whatever was missing.
    userinterface::Modal* createCantAffordTransactionModal(const economy::Price& amounts) override;
    // The e-mail sign-up after the last world.
    userinterface::Modal* createLastWorldModal() override;
};

} // namespace korvane::glazons
