/*
 * Fires a line along one half direction after another from a shielded piece, then either destroys
 * the piece or adds the replacement powerup to it. doEvent only builds the schedule: the shield
 * and the first line are direct children, and the rest is queued with delays counted from 0.
 */
#include "collapse/KVTriggerSecretAgentPowerupEvent.h"

#include "collapse/KVAddPowerupEvent.h"
#include "collapse/KVDelayDestroyPieceEvent.h"
#include "collapse/KVProtectPieceEvent.h"
#include "collapse/KVSecretAgentPowerup.h"
#include "collapse/KVTriggerDelayedLinearPowerupEvent.h"

namespace korvane::collapse {

BoardEvent::EventType TriggerSecretAgentPowerupEvent::s_type = 0;

TriggerSecretAgentPowerupEvent::TriggerSecretAgentPowerupEvent(const Point& location, int range,
                                                               std::shared_ptr<Powerup> replacement)
    : PowerupEvent(location), m_range(range), m_replacement(std::move(replacement))
{}

void TriggerSecretAgentPowerupEvent::doEvent()
{
    trackPowerupEvent();
    informGoalOfPowerupLaunched(SecretAgentPowerup::s_key);
    const int n = static_cast<int>(halfDirections().size());
    std::shared_ptr<Piece> piece = pieceAt(m_location);
    auto line = [&](int rotation) {
        auto event = std::make_shared<TriggerDelayedLinearPowerupEvent>(piece, m_location, rotation, m_range);
        // The lines leave out their origin, since the piece there is dealt with by the closing
        // events below.
        event->setSkipOrigin(true);
        return event;
    };
    auto shield = std::make_shared<ProtectPieceEvent>(piece, m_location, false);
    auto release = std::make_shared<ProtectPieceEvent>(piece, m_location, true);
    auto firstLine = line(1);
    auto destroy = std::make_shared<DelayDestroyPieceEvent>(piece, m_location);
    auto replace = std::make_shared<AddPowerupEvent>(piece, m_location, m_replacement, true);
    addChild(shield);
    addChild(firstLine);
    // Rotation 1 has already been added, so with n = 3 this queues 2 at delay 0 and 0 at delay 1,
    // and each axis is fired once.
    for (int i = 1; i < n; ++i)
        addDelayed(line((i + 1) % n), i - 1);
    // Replacing waits one delay longer than the last line, at n - 1; destroying shares that line's
    // delay, n - 2. With n = 3 that is 2 against 1.
    if (m_replacement)
    {
        addDelayed(release, n - 1);
        addDelayed(replace, n - 1);
    }
    else
    {
        addDelayed(release, n - 2);
        addDelayed(destroy, n - 2);
    }
}

const BoardEvent::EventType* TriggerSecretAgentPowerupEvent::getEventType() const
{
    return &s_type;
}

std::string TriggerSecretAgentPowerupEvent::getDescription()
{
    return describeAt("TriggerSecretAgentPowerupEvent at ", m_location);
}

} // namespace korvane::collapse
