/*
 * Maps each dialog request of the framework to one of the game's own modal classes. The methods
 * keep no state: each call builds a new dialog and returns it as the framework's base type,
 * passing on the level controller or texts it was given where the dialog takes them.
 */
#include "game/Nodes/GZModalFactory.h"

#include "game/Nodes/GZCreateAndInit.h"
#include "game/Nodes/Modals/GZBuyMoreMovesModal.h"
#include "game/Nodes/Modals/GZGenericModal.h"
#include "game/Nodes/Modals/GZGlazonShopModal.h"
#include "game/Nodes/Modals/GZLastWorldModal.h"
#include "game/Nodes/Modals/GZLevelGoalExclaimModal.h"
#include "game/Nodes/Modals/GZLevelGoalReachedModal.h"
#include "game/Nodes/Modals/GZLevelLimitReachedModal.h"
#include "game/Nodes/Modals/GZLevelLostModal.h"
#include "game/Nodes/Modals/GZLevelOutOfLivesModal.h"
#include "game/Nodes/Modals/GZLevelPauseModal.h"
#include "game/Nodes/Modals/GZLevelVideoForPowerupsModal.h"
#include "game/Nodes/Modals/GZMysteryBoxesModal.h"
#include "game/Nodes/Modals/GZSettingsModal.h"
#include "game/Nodes/Modals/GZWorldLockedModal.h"
#include "game/Nodes/Modals/GZWorldUnlockedModal.h"

namespace korvane::glazons {

namespace {
// The out-of-moves dialog's description key, as the framework passes it.
constexpr const char* kLimitReachedDescription = "TextDescription";
} // namespace

// The framework's request carries only the controller, so the description key is supplied here.
userinterface::Modal* ModalFactory::createLevelLimitReachedModal(levelnodes::LevelController* levelController)
{
    return LevelLimitReachedModal::create(levelController, false, kLimitReachedDescription);
}

userinterface::Modal* ModalFactory::createLevelGoalReachedModal(levelnodes::LevelController* levelController)
{
    return LevelGoalReachedModal::create(levelController);
}

// The second argument is left unnamed because the lost dialog does not depend on it.
userinterface::Modal* ModalFactory::createLevelLostModal(levelnodes::LevelController* levelController, bool)
{
    return LevelLostModal::create(levelController);
}

userinterface::Modal* ModalFactory::createLevelPauseModal(levelnodes::LevelController* levelController)
{
    return LevelPauseModal::create(levelController);
}

userinterface::Modal* ModalFactory::createLevelGoalExclaimModal(levelnodes::LevelController* levelController)
{
    return LevelGoalExclaimModal::create(levelController);
}

userinterface::Modal* ModalFactory::createLevelVideoForPowerupsModal(levelnodes::LevelController* levelController)
{
    return LevelVideoForPowerupsModal::create(levelController);
}

// Not being able to pay for a game is shown as being out of lives, and the dialog gets no
// controller.
userinterface::Modal* ModalFactory::createCannotAffordToPlayModal() { return LevelOutOfLivesModal::create(); }

// The three strings go on unchanged, so the caller decides on their wording.
userinterface::Modal* ModalFactory::createGenericMessageModal(const std::string& title, const std::string& text,
                                                              const std::string& buttonText)
{
    return GenericModal::create(title, text, buttonText);
}

userinterface::Modal* ModalFactory::createWorldLockedModal() { return WorldLockedModal::create(); }

// The number goes on just as the caller gave it; no range is applied here.
userinterface::Modal* ModalFactory::createWorldUnlockedModal(int worldNumber)
{
    return WorldUnlockedModal::create(worldNumber);
}

userinterface::Modal* ModalFactory::createMysteryBoxesModal() { return MysteryBoxesModal::create(); }

userinterface::Modal* ModalFactory::createSettingsModal() { return SettingsModal::create(); }

userinterface::Modal* ModalFactory::createBuyMoreMovesModal(levelnodes::LevelController* levelController)
{
    return BuyMoreMovesModal::create(levelController);
}

// The price is not looked at, so every shortage opens the same shop. The dialog is made through
// the shared createAndInit helper, where the others use a create function of their own.
userinterface::Modal* ModalFactory::createCantAffordTransactionModal(const economy::Price&)
{
    return createAndInit<GlazonShopModal>();
}

userinterface::Modal* ModalFactory::createLastWorldModal() { return LastWorldModal::create(); }

} // namespace korvane::glazons
