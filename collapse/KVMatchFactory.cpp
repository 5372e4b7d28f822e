#include "collapse/KVMatchFactory.h"

#include "collapse/KVPowerSwapAssigner.h"

namespace korvane::collapse {

MatchFactory::~MatchFactory() = default;

MatchPieceAssigner* MatchFactory::getAssigner()
{
    if (m_assigner == nullptr)
        m_assigner = createAssigner();
    return m_assigner;
}

PowerSwapAssigner* MatchFactory::getPowerSwapAssigner()
{
    if (m_powerSwapAssigner == nullptr)
        m_powerSwapAssigner = createPowerSwapAssigner();
    return m_powerSwapAssigner;
}

MatchGameDefinition* MatchFactory::getMatchGameDefinition()
{
    if (m_matchGameDefinition == nullptr)
        m_matchGameDefinition = createMatchGameDefinition();
    return m_matchGameDefinition;
}

// The match assigner, the shapes and the random initializer are built on the match model; until
// they are present these give nothing.
std::shared_ptr<BoardInitializer> MatchFactory::createBoardInitializer(std::shared_ptr<MatchBoardModel>)
{
    return nullptr;
}

MatchPieceAssigner* MatchFactory::createAssigner() { return nullptr; }

PowerSwapAssigner* MatchFactory::createPowerSwapAssigner() { return new PowerSwapAssigner(); }

MatchGameDefinition* MatchFactory::createMatchGameDefinition() { return nullptr; }

} // namespace korvane::collapse
