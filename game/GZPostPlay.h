// What happens on the board after every valid swap, in a fixed order: one dinosaur walks, one egg
// hatches, climbers climb, the board-wide pause counts down, the score multiplier returns to 1,
// zombies spread, moles change holes, yetis act and conveyors carry their pieces.
#pragma once

#include "collapse/KVPlay.h"

#include <vector>

namespace korvane::glazons {

class PostPlay : public collapse::Play
{
public:
    static EventType s_type;

    PostPlay();

    void doEvent() override;
    void notifyDelegate(collapse::BoardInterpreterDelegate* delegate, std::function<void()> done) override;
    const EventType* getEventType() const override;
    std::string getDescription() override;
    bool shouldUseMove() override;
    bool canPlay() override;

    const std::vector<collapse::Point>& getPausedPieces() const { return m_pausedPieces; }
    bool isPauseEnded() const { return m_pauseEnded; }

private:
    std::vector<collapse::Point> m_pausedPieces;
    bool m_pauseEnded = false;
};

} // namespace korvane::glazons
