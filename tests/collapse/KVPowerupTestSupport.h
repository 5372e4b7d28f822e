// Helpers for the powerup scenarios: placing powerups on a text board and reading a play's waves
// back as short texts.
#pragma once

#include "collapse/DataModels/Board/KVPiece.h"
#include "collapse/KVBoardDelta.h"
#include "collapse/KVLaunchEvent.h"
#include "collapse/KVPowerup.h"
#include "tests/collapse/KVBoardScenario.h"

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace korvane::test {

// Puts the powerup on the piece at the point, stripping its colour when the kind asks for it.
inline std::shared_ptr<collapse::Piece> placePowerup(BoardScenario& scenario, collapse::Point at,
                                                     std::shared_ptr<collapse::Powerup> powerup)
{
    std::shared_ptr<collapse::Piece> piece = scenario.piece(at);
    if (piece && powerup->shouldRemovePieceType())
        piece->setType(collapse::Piece::kNoType);
    if (piece)
        piece->setPowerup(std::move(powerup));
    return piece;
}

// Every event of one wave as its description, with its score when it gives one.
inline std::vector<std::string> waveText(const collapse::CollapseDelta* step)
{
    std::vector<std::string> texts;
    for (const auto& event : step->getEvents())
    {
        std::ostringstream out;
        out << event->getDescription();
        if (event->getGivesScore() && event->getScore() != 0)
            out << " +" << event->getScore();
        texts.push_back(out.str());
    }
    return texts;
}

inline std::vector<std::vector<std::string>> playText(const collapse::BoardDelta& delta)
{
    std::vector<std::vector<std::string>> waves;
    for (const collapse::CollapseDelta* step : delta.getCollapses())
        waves.push_back(waveText(step));
    return waves;
}

// The points the wave's launch events hit, in order, with the given cause (any cause when null).
inline std::vector<collapse::Point> launchesIn(const collapse::CollapseDelta* step,
                                               const collapse::Powerup::Type* cause = nullptr)
{
    std::vector<collapse::Point> points;
    for (const auto& event : step->getEvents())
    {
        if (event->getEventType() != &collapse::LaunchEvent::s_type)
            continue;
        auto launch = std::static_pointer_cast<collapse::LaunchEvent>(event);
        if (cause == nullptr || launch->getLaunchCauseType() == cause)
            points.push_back(event->getLocation());
    }
    return points;
}

inline std::vector<collapse::Point> launchesAmong(const collapse::BoardEvent::EventList& events,
                                                  const collapse::Powerup::Type* cause = nullptr)
{
    std::vector<collapse::Point> points;
    for (const auto& event : events)
    {
        if (event->getEventType() != &collapse::LaunchEvent::s_type)
            continue;
        auto launch = std::static_pointer_cast<collapse::LaunchEvent>(event);
        if (cause == nullptr || launch->getLaunchCauseType() == cause)
            points.push_back(event->getLocation());
    }
    return points;
}

} // namespace korvane::test
