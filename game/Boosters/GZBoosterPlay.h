// The level scene's shot of a cannon by bar position (the game's play, not the engine's). Every
// such play counts a cannon launch in the game history, even on an empty position or without
// firing; it never costs a move.
#pragma once

#include "collapse/KVPlay.h"
#include "game/Boosters/GZBoosterState.h"

#include <memory>

namespace korvane::glazons {

class BoosterPlay : public collapse::Play
{
public:
    static EventType s_type;

    BoosterPlay(int barPosition, bool fire);

    void doEvent() override;
    void notifyDelegate(collapse::BoardInterpreterDelegate* delegate, std::function<void()> done) override;
    const EventType* getEventType() const override;
    std::string getDescription() override;
    bool shouldUseMove() override;
    bool canPlay() override;

    int getBarPosition() const { return m_barPosition; }
    bool isFire() const { return m_fire; }
    // Empty until the play has run, and when the position holds no cannon.
    std::shared_ptr<BoosterState> getStateAfterPlay() const { return m_stateAfterPlay; }

private:
    int m_barPosition;
    bool m_fire;
    std::shared_ptr<BoosterState> m_stateAfterPlay;
};

} // namespace korvane::glazons
