// The game's start fill: colours shuffled from the board model's allowed colours, the level's own
// pieces, magic pieces inside punk cubes, then repairs until the board shows no match and offers a move.
#pragma once

#include "collapse/KVBoardInitializer.h"

#include <memory>

namespace korvane::collapse {
class MatchBoardModel;
}

namespace korvane::glazons {

class BoardDataModel;

class BoardInitializer : public collapse::BoardInitializer
{
public:
    // Fresh fills tried before the last one is accepted as it is: a level that cannot start fairly
    // must still start rather than hang.
    static constexpr int kMaxFills = 200;
    // Repairs of one fill before it is given up, and the attempts after which it is filled again.
    static constexpr int kMaxRepairs = 1000;
    static constexpr int kRefillAfterAttempts = 9;

    explicit BoardInitializer(std::shared_ptr<collapse::MatchBoardModel> model);

    void initialize() override;
    void fillRandom();
    void addPollens();

private:
    std::shared_ptr<collapse::MatchBoardModel> m_matchModel;
    std::shared_ptr<BoardDataModel> m_gameModel;
};

} // namespace korvane::glazons
