// A colour bomb swapped with a manual powerup: up to three random plain pieces receive that kind and fire.
#pragma once

#include "collapse/KVPowerup.h"
#include "collapse/KVPowerupEvent.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace korvane::collapse {

class Piece;

class TriggerColorBombManualPowerupSwapEvent : public PowerupEvent
{
public:
    TriggerColorBombManualPowerupSwapEvent(std::shared_ptr<Piece> first, std::shared_ptr<Piece> second,
                                           const Powerup::Type* comboKind);

    void doEvent() override;

    // A new powerup of the combination's kind, fresh on every call.
    virtual std::shared_ptr<Powerup> getPowerup() = 0;

    std::shared_ptr<Piece> getComboPiece() const { return m_comboPiece; }
    std::shared_ptr<Piece> getBombPiece() const { return m_bombPiece; }

protected:
    std::shared_ptr<Piece> m_comboPiece;
    std::shared_ptr<Piece> m_bombPiece;
};

} // namespace korvane::collapse
