// Fills the board at level start; the game installs its own.
#pragma once

#include "collapse/DataModels/Board/KVPoint.h"

#include <memory>

namespace korvane::collapse {

class BoardDataModel;
class MatchBoardModel;

class BoardInitializer
{
public:
    explicit BoardInitializer(std::shared_ptr<BoardDataModel> model);
    virtual ~BoardInitializer();
    virtual void initialize() = 0;

protected:
    std::shared_ptr<BoardDataModel> m_model;
};

// Uniformly random colours, repaired until the board shows no match and offers a move.
class RandomBoardInitializer : public BoardInitializer
{
public:
    // Fresh fills tried before the last one is accepted as it is.
    static constexpr int kMaxFills = 200;
    // Repairing exchanges tried on one fill before it is given up for a new one.
    static constexpr int kMaxRepairs = 1000;

    explicit RandomBoardInitializer(std::shared_ptr<MatchBoardModel> model);

    void initialize() override;
    void fillRandom();
    void addPollens();

protected:
    std::shared_ptr<MatchBoardModel> m_matchModel;
};

// Where a configured shape fits over pieces that the level itself places with a colour: no fill
// and no repair moves them, so such a match outlasts every attempt. NULL_POINT when there is none.
Point fixedMatchRoot(const MatchBoardModel& model);

} // namespace korvane::collapse
