// The game's board model: climbers rise before every gravity pass, the level's allowed colours,
// the board-wide pause of special pieces and the countdown that paces the dinosaurs.
#pragma once

#include "game/DataModels/Board/GZMatchBoardModel.h"

#include <vector>

namespace korvane::collapse {
class BoosterBarDataModel;
}

namespace korvane::glazons {

class BoardDataModel : public MatchBoardModel
{
public:
    static constexpr int kDinoCountdownStart = 3;

    using MatchBoardModel::MatchBoardModel;

    std::vector<collapse::PieceMovement*> preCollapseMoves() override;
    void notifyPieceFallen(const collapse::Piece* piece) override;
    bool shouldFallSourcePiece(const collapse::Point& source) override;

    virtual void setPauseCounter(int count);
    virtual void decrementPauseCounter();
    virtual bool isPaused();

    // Colours 0 up to and including the level's type count, then the colours of the bar's
    // boosters that lie above that range, in bar order.
    void configureAllowdPiecesWithBoosters(collapse::BoosterBarDataModel* bar);

    const std::vector<int>& getAllowedColours() const { return m_allowedColours; }
    int getPauseCounter() const { return m_pauseCounter; }
    int getDinoCountdown() const { return m_dinoCountdown; }
    void setDinoCountdown(int countdown) { m_dinoCountdown = countdown; }

protected:
    // The allowed colours from the level's type count and the given booster colours.
    void configureAllowedColours(const std::vector<int>& boosterColours);

    std::vector<int> m_allowedColours;
    int m_pauseCounter = 0;
    int m_dinoCountdown = kDinoCountdownStart;
};

} // namespace korvane::glazons
