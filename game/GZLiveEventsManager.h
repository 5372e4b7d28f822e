// The game's side of the server's live events: tournament tickets are granted by the game server
// itself, and a resource sale blocks the screen with the spinner until its result is known.
#pragma once

#include "native/Events/KVLiveEventsManager.h"
#include "platform/stage/Counted.h"

namespace korvane::network {
class GameServerDataService;
}

namespace korvane::glazons {

class WaitingModal;

class LiveEventsManager : public native::LiveEventsManager
{
public:
    // Makes the live-events singleton of the program this class.
    static void installFactory();

    LiveEventsManager() = default;
    ~LiveEventsManager() override;

    // Only tournament tickets.
    bool isServerControlled(const economy::ResourceAmount& amount) const override;
    // Tickets are asked of the game server; done hears whether it answered with a map. Any other
    // resource is not the server's to grant, so done is never called for it.
    void addServerResource(const economy::ResourceAmount& amount, AwardCallback done) override;
    // Shows the spinner over everything, runs the sale and hides the spinner before done hears the
    // result. A result that never comes leaves the spinner up.
    void executeResourceSale(const data::Value& sale, ResultCallback done) override;

    // The spinner of the latest sale still waiting for its result; null when none.
    WaitingModal* getWaitingModal() const { return m_waitingModal.get(); }

protected:
    // Where ticket grants go: the game-server session's data service.
    virtual network::GameServerDataService& dataService() const;

private:
    stage::Handle<WaitingModal> m_waitingModal;
};

} // namespace korvane::glazons
