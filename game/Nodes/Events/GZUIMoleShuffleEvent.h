// The moles move after a turn: those whose hole changes go down and come up at their new holes;
// the replay goes on 1.2 s later when one came up, else after 0.2 s.
#pragma once

#include "collapse/DataModels/Board/KVPoint.h"
#include "levelnodes/Events/KVUIEvent.h"

#include <utility>
#include <vector>

namespace korvane::glazons {

class UIMoleShuffleEvent : public levelnodes::UIEvent
{
public:
    void fireEvent(std::shared_ptr<collapse::BoardEvent> event, levelnodes::LevelController* controller,
                   Completion done) const override;
    static constexpr float kMovedSeconds = 1.2f;
    static constexpr float kStillSeconds = 0.2f;

    // The holes left and entered, without those in both lists (moles that stay), each sorted.
    static std::pair<std::vector<collapse::Point>, std::vector<collapse::Point>>
    movedMoles(std::vector<collapse::Point> before, std::vector<collapse::Point> after);
};

} // namespace korvane::glazons
