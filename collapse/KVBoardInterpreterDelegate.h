// The user-interface side of the play driver: presents events and piece movements.
#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace korvane::collapse {

class BoardEvent;
class PieceMovement;

class BoardInterpreterDelegate
{
public:
    // Present the event, have its children replayed, call done exactly once.
    virtual void handleEvent(std::shared_ptr<BoardEvent> event, std::function<void()> done) = 0;
    // Animate the movements; call done once when all have arrived.
    virtual void piecesMoved(const std::vector<PieceMovement*>& movements, std::function<void()> done) = 0;
    virtual void zeroPiecesMoved() = 0;
    virtual void playDidFinish() = 0;

protected:
    ~BoardInterpreterDelegate() = default;
};

} // namespace korvane::collapse
