/*
 * Hands out the objects that match finding and resolution rely on. Each cached getter calls its
 * virtual create method while its pointer is null, so a derived factory can change what is built
 * without touching the caching. Board initializers are the exception: every call makes a new one.
 */
#include "collapse/KVMatchFactory.h"

#include "collapse/DataModels/KVMatchBoardModel.h"
#include "collapse/KVBoardInitializer.h"
#include "collapse/KVCollapseServiceLocator.h"
#include "collapse/KVGameDefinition.h"
#include "collapse/KVMatchGameDefinition.h"
#include "collapse/KVMatchPieceAssigner.h"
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
    // A null result is not remembered, so a request made before the geometry is installed returns
    // null and a later one tries again.
    if (m_matchGameDefinition == nullptr)
        m_matchGameDefinition = createMatchGameDefinition();
    return m_matchGameDefinition;
}

std::shared_ptr<BoardInitializer> MatchFactory::createBoardInitializer(std::shared_ptr<MatchBoardModel> model)
{
    return std::make_shared<RandomBoardInitializer>(std::move(model));
}

MatchPieceAssigner* MatchFactory::createAssigner() { return new MatchPieceAssigner(); }

PowerSwapAssigner* MatchFactory::createPowerSwapAssigner() { return new PowerSwapAssigner(); }

MatchGameDefinition* MatchFactory::createMatchGameDefinition()
{
    CollapseServiceLocator* locator = CollapseServiceLocator::peekInstance();
    GameDefinition* definition = locator != nullptr ? locator->getGameDefinition() : nullptr;
    if (definition == nullptr || definition->getGeometry() == nullptr)
        return nullptr;
    // The shapes are built on the geometry installed at this moment; the cached definition is not
    // rebuilt if another is installed later.
    return MatchGameDefinition::createDefault(*definition->getGeometry());
}

} // namespace korvane::collapse
