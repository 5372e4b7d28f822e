// The straight-line cannon: the player picks a piece of the cannon's colour and the shot blasts it
// and beams out from it along the four diagonals.
#pragma once

#include "game/Boosters/GZBooster.h"

namespace korvane::collapse {
class Cell;
}

namespace korvane::glazons {

class StraighLineBooster : public Booster
{
public:
    StraighLineBooster(ProtoBooster* definition, int barPosition);

    bool isPieceValid(const std::shared_ptr<collapse::Piece>& piece) const;
    bool isCellValid(const std::shared_ptr<collapse::Cell>& cell) const;
    bool isPieceSelectable(const std::shared_ptr<collapse::Piece>& piece) const;
    bool isCellSelectable(const std::shared_ptr<collapse::Cell>& cell) const;
    bool isPieceLaunchable(const std::shared_ptr<collapse::Piece>& piece) const;

    void selectingStarted() override;
    void selectingEnded() override;
    bool setUserSelectedLocations(const std::vector<collapse::Point>& points) override;
    std::shared_ptr<collapse::BoardEvent> triggerEvent() override;

    int getChosenIndex() const { return m_chosenIndex; }

private:
    int m_chosenIndex = -1;
};

} // namespace korvane::glazons
