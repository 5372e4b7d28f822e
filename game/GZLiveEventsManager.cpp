/*
 * Sends ticket grants to the game server and wraps the engine's resource sale in a blocking
 * spinner. A sale pushes its spinner, hands a wrapped callback to the base class, and that
 * callback takes the spinner down before passing the result on. m_waitingModal follows only the
 * latest sale, while each callback holds its own handle.
 */
#include "game/GZLiveEventsManager.h"

#include "game/Nodes/Modals/GZWaitingModal.h"
#include "native/Events/KVLiveEventsManagerFactory.h"
#include "network/KVGameServerSessionManager.h"
#include "network/RequestService/KVGameServerDataService.h"
#include "tournament/KVResources.h"
#include "userinterface/Modals/Base/KVModalQueue.h"

#include <algorithm>
#include <cstdint>

namespace korvane::glazons {

void LiveEventsManager::installFactory()
{
    // Only registers the creator; no manager is constructed until the factory calls it.
    native::LiveEventsManagerFactory::setCreateFunc([]() -> native::LiveEventsManager* { return new LiveEventsManager(); });
}

LiveEventsManager::~LiveEventsManager()
{
    // A manager that goes mid-sale takes its spinner with it rather than leaving the screen blocked.
    if (m_waitingModal)
        m_waitingModal->hide();
}

bool LiveEventsManager::isServerControlled(const economy::ResourceAmount& amount) const
{
    return amount.getResource() == tournament::Resources::s_tickets;
}

void LiveEventsManager::addServerResource(const economy::ResourceAmount& amount, AwardCallback done)
{
    if (!isServerControlled(amount))
        return;
    // The amount is 64-bit but the service takes an int, so 3000000000 is sent as 2147483647
    // instead of wrapping to a negative count.
    const int count = static_cast<int>(std::min<uint64_t>(amount.getAmount(), INT32_MAX));
    dataService().addServerResourceAmount(
        amount.getResource().getId(), count,
        callbacks().create<void(const data::Value&)>(
            [done](const data::Value& answer) { done(answer.getType() == data::Value::kMap); }));
}

void LiveEventsManager::executeResourceSale(const data::Value& sale, ResultCallback done)
{
    stage::Handle<WaitingModal> spinner(WaitingModal::create());
    m_waitingModal = spinner;
    if (spinner)
        userinterface::ModalQueue::getInstance()->pushModal(spinner.get());
    // Each sale hides its own spinner, so an overlapping sale's answer cannot take down the other's.
    ResultCallback wrapped = callbacks().create<void(int)>(
        [this, spinner, done](int result)
        {
            if (spinner)
                spinner->hide();
            // With sales A then B open, the member holds B's spinner; A's result must not clear
            // it.
            if (m_waitingModal.get() == spinner.get())
                m_waitingModal.reset();
            // Called last, so a callback that starts another sale does not have its new spinner
            // cleared by the lines above.
            done(result);
        });
    native::LiveEventsManager::executeResourceSale(sale, wrapped);
}

network::GameServerDataService& LiveEventsManager::dataService() const
{
    return network::GameServerSessionManager::getInstance()->getDataService();
}

} // namespace korvane::glazons
