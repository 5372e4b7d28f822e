/*
 * Resolves a swap of two pieces with lines in pairs: two as direct children, then two more at each
 * later delay, while the piece they start from is shielded. The first location gets a launch. The
 * piece at the second is looked up when the event runs and handed to the shield, line, release and
 * destroy events alike, so the delayed ones still refer to it.
 */
#include "collapse/KVTriggerMultipleSecretAgentPowerupEvent.h"

#include "collapse/KVDelayDestroyPieceEvent.h"
#include "collapse/KVLinearPowerup.h"
#include "collapse/KVProtectPieceEvent.h"
#include "collapse/KVTriggerDelayedLinearPowerupEvent.h"

namespace korvane::collapse {

BoardEvent::EventType TriggerMultipleSecretAgentPowerupEvent::s_type = 0;

TriggerMultipleSecretAgentPowerupEvent::TriggerMultipleSecretAgentPowerupEvent(std::shared_ptr<Piece> first,
                                                                               std::shared_ptr<Piece> second)
    : PowerupEvent(locationOf(second))
{
    m_firstLocation = locationOf(first);
    markPowerupsUsed(first, second);
}

void TriggerMultipleSecretAgentPowerupEvent::doEvent()
{
    trackPowerupEvent();
    addLaunchAt(m_firstLocation);
    const int n = static_cast<int>(halfDirections().size());
    std::shared_ptr<Piece> piece = pieceAt(m_location);
    auto line = [&](int rotation) {
        auto event = std::make_shared<TriggerDelayedLinearPowerupEvent>(piece, m_location, rotation,
                                                                        LinearPowerup::kUnlimitedRange);
        event->setSkipOrigin(true);
        return event;
    };
    auto shield = std::make_shared<ProtectPieceEvent>(piece, m_location, false);
    auto release = std::make_shared<ProtectPieceEvent>(piece, m_location, true);
    auto destroy = std::make_shared<DelayDestroyPieceEvent>(piece, m_location);
    addChild(shield);
    addChild(line(1));
    addChild(line(2));
    // The modulo wraps the rotations. With n = 3 the pairs are 1 and 2 directly, 2 and 0 at delay
    // 0, then 0 and 1 at delay 1, so each axis is fired twice.
    for (int i = 1; i < n; ++i)
    {
        addDelayed(line((i + 1) % n), i - 1);
        addDelayed(line((i + 2) % n), i - 1);
    }
    // n - 2 is the delay of the last pair; release is added between those lines and destroy.
    addDelayed(release, n - 2);
    addDelayed(destroy, n - 2);
}

const BoardEvent::EventType* TriggerMultipleSecretAgentPowerupEvent::getEventType() const
{
    return &s_type;
}

std::string TriggerMultipleSecretAgentPowerupEvent::getDescription()
{
    return describeAt("TriggerMultipleSecretAgentPowerupEvent at ", m_location);
}

} // namespace korvane::collapse
