// Decides whether a swap is a powerup swap and which event it yields; the engine's never is.
#pragma once

#include <memory>

namespace korvane::collapse {

class BoardEvent;
class Piece;

class PowerSwapAssigner
{
public:
    virtual ~PowerSwapAssigner();
    virtual std::shared_ptr<BoardEvent> getEvent(std::shared_ptr<Piece> a, std::shared_ptr<Piece> b);
};

} // namespace korvane::collapse
