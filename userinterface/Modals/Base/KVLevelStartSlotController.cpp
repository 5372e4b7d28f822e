/*
 * Keeps one booster slot's choice and derives its status from the informer and from what the other
 * slots hold. A press on an available or unavailable slot pushes a dialog, whose callback ends in
 * onPowerupSelected. That changes the held booster and refreshes the slots through the container,
 * because one slot's choice alters what the others may still take.
 */
#include "userinterface/Modals/Base/KVLevelStartSlotController.h"

#include "userinterface/KVStartupBoosterInformer.h"
#include "userinterface/KVUserInterfaceServiceLocator.h"
#include "userinterface/Modals/Base/KVLevelBuyPowerupModal.h"
#include "userinterface/Modals/Base/KVLevelChoosePowerupModal.h"
#include "userinterface/Modals/Base/KVLevelStartSlotsContainer.h"
#include "userinterface/Modals/Base/KVModalFactory.h"
#include "userinterface/Modals/Base/KVModalQueue.h"

#include <cstddef>

namespace korvane::userinterface {

namespace {

// Null until the service locator is initialised; a slot then counts as locked, and its buttons
// push no dialog.
StartupBoosterInformer* informer()
{
    if (!UserInterfaceServiceLocator::isInitialized())
        return nullptr;
    return UserInterfaceServiceLocator::getInstance()->getStartupBoosterInformer();
}

ModalFactory* factory()
{
    if (!UserInterfaceServiceLocator::isInitialized())
        return nullptr;
    return UserInterfaceServiceLocator::getInstance()->getModalFactory();
}

// Boosters are compared by id, so two objects for the same booster match. Null matches nothing,
// not even another null.
bool sameBooster(const economy::Resource* a, const economy::Resource* b)
{
    return a != nullptr && b != nullptr && a->getId() == b->getId();
}

} // namespace

LevelStartSlotController::LevelStartSlotController(int index, LevelStartSlotsContainer* container)
    : m_container(container), m_index(index)
{
}

bool LevelStartSlotController::isSlotLocked() const
{
    StartupBoosterInformer* boosters = informer();
    return boosters == nullptr || !boosters->isStartupBoosterSlotAvailable(m_index);
}

bool LevelStartSlotController::powerupsAvailable() const
{
    // A filled slot stays available even when the allowance is used up, so that its booster can
    // still be swapped or taken out.
    if (m_selected != nullptr)
        return true;
    StartupBoosterInformer* boosters = informer();
    if (boosters == nullptr)
        return false;
    std::size_t selected = 0;
    if (m_container != nullptr)
        selected = m_container->getStartupBoostersSelected().size();
    const int allowed = boosters->getStartupBoostersAvailable();
    // With 2 allowed and 1 selected, an empty slot can be filled; with 2 selected it cannot. The
    // test for a positive allowance comes before the cast, which would turn a negative number into
    // a huge one.
    return allowed > 0 && selected < static_cast<std::size_t>(allowed);
}

// The first matching case wins: a locked slot shows as locked even when no further booster may be
// selected.
void LevelStartSlotController::updateStatus()
{
    if (!areStartBoostersEnabled())
        setStatus(kSlotStatusDisabled);
    else if (isSlotLocked())
        setStatus(kSlotStatusLocked);
    else if (!powerupsAvailable())
        setStatus(kSlotStatusNotAvailable);
    else
        setStatus(kSlotStatusAvailable);
    updateLayout();
}

void LevelStartSlotController::onPowerupSelected(const economy::Resource* resource)
{
    // If the slot holds A, choosing A again empties it and choosing B puts B in its place. A null
    // resource also empties it.
    m_selected = sameBooster(m_selected, resource) ? nullptr : resource;
    if (m_container != nullptr)
        m_container->refreshSlots();
    else
        updateStatus();
}

void LevelStartSlotController::onPowerupBuyFinished(const economy::Resource* resource)
{
    onPowerupSelected(resource);
}

void LevelStartSlotController::onAvailableButtonClicked(stage::Node*)
{
    StartupBoosterInformer* boosters = informer();
    ModalFactory* modals = factory();
    if (boosters == nullptr || modals == nullptr)
        return;
    economy::Price amounts = boosters->getStatupBoostersAmount();
    if (m_container != nullptr)
    {
        // Each slot holding a booster takes one off its amount, this slot included: of 3 owned, 2
        // are offered when one slot holds it and 1 when two do. An amount of 0 stays 0.
        for (const economy::Resource* held : m_container->getStartupBoostersSelected())
            for (economy::ResourceAmount& amount : amounts)
                // A booster held in a slot is not offered again; never below none.
                if (sameBooster(amount.getResourcePointer(), held) && amount.getAmount() > 0)
                    amount = economy::ResourceAmount(amount.getResourcePointer(), amount.getAmount() - 1);
    }
    Modal* modal = modals->createChoosePowerupModal(m_selected, amounts);
    // The factory returns the general dialog type, so the callback is set only if the cast
    // succeeds; another kind of dialog is still pushed but reports no choice here. It is set
    // before the push, so the dialog is never shown without it.
    if (auto* choose = dynamic_cast<LevelChoosePowerupModal*>(modal))
        choose->setPowerupSelectedCallBack(m_callbacks.create<void(const economy::Resource*)>(
            [this](const economy::Resource* resource) { onPowerupSelected(resource); }));
    ModalQueue::getInstance()->pushModal(modal);
}

void LevelStartSlotController::onNotAvailableButtonClicked(stage::Node*)
{
    ModalFactory* modals = factory();
    if (modals == nullptr)
        return;
    Modal* modal = modals->createBuyPowerupModal();
    // As with choosing, the callback is attached before the push and only to the expected dialog
    // type; the booster it reports goes into the slot by the same path as a chosen one.
    if (auto* buy = dynamic_cast<LevelBuyPowerupModal*>(modal))
        buy->setPowerupBoughtCallBack(m_callbacks.create<void(const economy::Resource*)>(
            [this](const economy::Resource* resource) { onPowerupBuyFinished(resource); }));
    ModalQueue::getInstance()->pushModal(modal);
}

} // namespace korvane::userinterface
