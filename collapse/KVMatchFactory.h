// Builds the match shapes, the piece assigners and the board initializer; each of the three cached
// objects is made on first request and kept for the factory's life.
#pragma once

#include <memory>

namespace korvane::collapse {

class BoardInitializer;
class MatchBoardModel;
class MatchGameDefinition;
class MatchPieceAssigner;
class PowerSwapAssigner;

class MatchFactory
{
public:
    virtual ~MatchFactory();

    virtual MatchPieceAssigner* getAssigner();
    virtual PowerSwapAssigner* getPowerSwapAssigner();
    virtual MatchGameDefinition* getMatchGameDefinition();
    virtual std::shared_ptr<BoardInitializer> createBoardInitializer(std::shared_ptr<MatchBoardModel> model);
    virtual MatchPieceAssigner* createAssigner();
    virtual PowerSwapAssigner* createPowerSwapAssigner();
    virtual MatchGameDefinition* createMatchGameDefinition();

protected:
    MatchPieceAssigner* m_assigner = nullptr;
    PowerSwapAssigner* m_powerSwapAssigner = nullptr;
    MatchGameDefinition* m_matchGameDefinition = nullptr;
};

} // namespace korvane::collapse
