/*
 * Turns each dialog request into a call of the matching modal class's static creator or of the
 * createNodeOnlyModal template. The factory holds no state: arguments pass straight through, and
 * only a few texts and the exclaim display time are chosen here. Results are returned unchecked
 * and nothing is shown; the caller hands them to ModalQueue, whose enqueueModal ignores null while
 * pushModal asserts against it.
 */
#include "userinterface/Modals/Base/KVModalFactory.h"

#include "userinterface/Modals/Base/KVBuyMoreMovesModal.h"
#include "userinterface/Modals/Base/KVCannotAffordToPlayModal.h"
#include "userinterface/Modals/Base/KVDummyModalBuilder.h"
#include "userinterface/Modals/Base/KVGenericMessageModal.h"
#include "userinterface/Modals/Base/KVGetMoreLivesModal.h"
#include "userinterface/Modals/Base/KVLastWorldModal.h"
#include "userinterface/Modals/Base/KVLevelBuyPowerupModal.h"
#include "userinterface/Modals/Base/KVLevelChoosePowerupModal.h"
#include "userinterface/Modals/Base/KVLevelGoalExclaimModal.h"
#include "userinterface/Modals/Base/KVLevelGoalReachedModal.h"
#include "userinterface/Modals/Base/KVLevelLimitReachedModal.h"
#include "userinterface/Modals/Base/KVLevelLostModal.h"
#include "userinterface/Modals/Base/KVLevelPauseModal.h"
#include "userinterface/Modals/Base/KVLevelStartModal.h"
#include "userinterface/Modals/Base/KVLevelVideoForPowerupsModal.h"
#include "userinterface/Modals/Base/KVMysteryBoxesModal.h"
#include "userinterface/Modals/Base/KVNotEnoughResourcesModal.h"
#include "userinterface/Modals/Base/KVSettingsModal.h"
#include "userinterface/Modals/Base/KVTournamentLobbyModal.h"
#include "userinterface/Modals/Base/KVWorldLockedModal.h"
#include "userinterface/Modals/Base/KVWorldUnlockedModal.h"

namespace korvane::userinterface {

Modal* ModalFactory::createLevelLimitReachedModal(levelnodes::LevelController* levelController)
{
    // The conversion to Modal* needs the complete class, so each product's header is included
    // above; a forward declaration would not do.
    return LevelLimitReachedModal::create(levelController, false, "TextDescription");
}

Modal* ModalFactory::createLevelGoalReachedModal(levelnodes::LevelController* levelController)
{
    return LevelGoalReachedModal::createDummy(levelController);
}

Modal* ModalFactory::createLevelLostModal(levelnodes::LevelController* levelController, bool noReshuffle)
{
    // There are just two texts: false selects the launch text whatever the actual reason for the
    // loss, so a further reason needs another parameter.
    return LevelLostModal::createDummy(levelController, noReshuffle ? kNoReshuffleText : kNotAllLaunchedText);
}

Modal* ModalFactory::createLevelPauseModal(levelnodes::LevelController* levelController)
{
    return LevelPauseModal::createDummy(levelController);
}

Modal* ModalFactory::createLevelStartModal(levelnodes::LevelController* levelController)
{
    return LevelStartModal::createDummy(levelController);
}

Modal* ModalFactory::createLevelGoalExclaimModal(levelnodes::LevelController* levelController)
{
    // The display time of 1.5 goes first and the controller second, unlike the lost modal, where
    // the controller leads.
    return LevelGoalExclaimModal::createDummy(kGoalExclaimDisplayTime, levelController);
}

Modal* ModalFactory::createLevelVideoForPowerupsModal(levelnodes::LevelController* levelController)
{
    return LevelVideoForPowerupsModal::createDummy(levelController);
}

Modal* ModalFactory::createCannotAffordToPlayModal() { return CannotAffordToPlayModal::createDummy(); }

Modal* ModalFactory::createGenericMessageModal(const std::string& title, const std::string& text,
                                               const std::string& buttonText)
{
    // All three strings share one type, so swapping them would still compile; the order is title,
    // text, button text.
    return GenericMessageModal::createDummy(title, text, buttonText);
}

Modal* ModalFactory::createGetMoreLivesModal() { return GetMoreLivesModal::createDummy(); }

Modal* ModalFactory::createBuyPowerupModal() { return LevelBuyPowerupModal::createDummy(); }

Modal* ModalFactory::createChoosePowerupModal(const economy::Resource* selected, const economy::Price& amounts)
{
    // A null selection is not filtered here and reaches the modal as it is.
    return LevelChoosePowerupModal::createDummy(selected, amounts);
}

Modal* ModalFactory::createWorldLockedModal() { return WorldLockedModal::createDummy(); }

// The number is handed on without an offset or a range check.
Modal* ModalFactory::createWorldUnlockedModal(int worldNumber) { return WorldUnlockedModal::createDummy(worldNumber); }

Modal* ModalFactory::createNotEnoughResourcesModal(const economy::Price& amounts)
{
    return NotEnoughResourcesModal::createDummy(amounts);
}

Modal* ModalFactory::createCantAffordTransactionModal(const economy::Price& amounts)
{
    // Same dialog as createNotEnoughResourcesModal, but a separate virtual, so a derived factory
    // can replace one without changing the other.
    return NotEnoughResourcesModal::createDummy(amounts);
}

// Does not go through MysteryBoxesModal::createDummy, which uses createCodeBuiltModal, so a change
// made there does not reach modals created here.
Modal* ModalFactory::createMysteryBoxesModal() { return createNodeOnlyModal<MysteryBoxesModal>(); }

Modal* ModalFactory::createSettingsModal() { return createNodeOnlyModal<SettingsModal>(); }

Modal* ModalFactory::createTournamentLobbyModal() { return createNodeOnlyModal<TournamentLobbyModal>(); }

Modal* ModalFactory::createBuyMoreMovesModal(levelnodes::LevelController* levelController)
{
    // The controller is passed on unchecked, as in the other level dialogs.
    return BuyMoreMovesModal::create(levelController);
}

Modal* ModalFactory::createLastWorldModal() { return LastWorldModal::createDummy(); }

} // namespace korvane::userinterface
