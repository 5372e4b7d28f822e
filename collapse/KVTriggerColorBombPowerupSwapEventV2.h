// A colour bomb swapped with another powerup: the pieces of its colour receive that kind and all fire.
#pragma once

#include "collapse/KVPowerup.h"
#include "collapse/KVPowerupEvent.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace korvane::collapse {

class Piece;

class TriggerColorBombPowerupSwapEventV2 : public PowerupEvent
{
public:
    TriggerColorBombPowerupSwapEventV2(std::shared_ptr<Piece> first, std::shared_ptr<Piece> second,
                                       const Powerup::Type* comboKind);

    void doEvent() override;

    // A new powerup of the combination's kind, fresh on every call.
    virtual std::shared_ptr<Powerup> getPowerup() = 0;

    std::shared_ptr<Piece> getComboPiece() const { return m_comboPiece; }
    std::shared_ptr<Piece> getBombPiece() const { return m_bombPiece; }
    // Where the first swapped piece stood when the combination was built.
    const Point& getFirstLocation() const { return m_firstLocation; }

protected:
    std::shared_ptr<Piece> m_comboPiece;
    std::shared_ptr<Piece> m_bombPiece;
    Point m_firstLocation;
};

} // namespace korvane::collapse
