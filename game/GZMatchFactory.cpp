/*
 * Supplies the engine with the game's own board initializer, piece assigner, swap assigner and
 * match definition. The first three are plain constructions; the match definition depends on the
 * board geometry reached through the service locator, so the game definition must be in place
 * before it is requested.
 */
#include "game/GZMatchFactory.h"

#include "collapse/KVCollapseServiceLocator.h"
#include "collapse/KVGameDefinition.h"
#include "collapse/KVMatchGameDefinition.h"
#include "collapse/KVShape.h"
#include "game/GZBoardInitializer.h"
#include "game/GZPieceAssigner.h"
#include "game/GZPowerSwapAssigner.h"

namespace korvane::glazons {

std::shared_ptr<collapse::BoardInitializer> MatchFactory::createBoardInitializer(
    std::shared_ptr<collapse::MatchBoardModel> model)
{
    return std::make_shared<BoardInitializer>(std::move(model));
}

// Returns a new object on each call and keeps no pointer to it.
collapse::MatchPieceAssigner* MatchFactory::createAssigner() { return new PieceAssigner(); }

collapse::PowerSwapAssigner* MatchFactory::createPowerSwapAssigner() { return new PowerSwapAssigner(); }

collapse::MatchGameDefinition* MatchFactory::createMatchGameDefinition()
{
    collapse::CollapseServiceLocator* locator = collapse::CollapseServiceLocator::peekInstance();
    collapse::GameDefinition* definition = locator != nullptr ? locator->getGameDefinition() : nullptr;
    // Without a locator, a game definition or a geometry there is nothing to build shapes on, so
    // the caller gets null and must check for it.
    if (definition == nullptr || definition->getGeometry() == nullptr)
        return nullptr;
    const collapse::BoardGeometry& geometry = *definition->getGeometry();
    // Order matters: a run of five also contains lines of four and three, so the longer line has
    // to stand before the shorter ones.
    std::vector<collapse::Shape*> shapes = {
        new collapse::LinearShape(geometry, 5), new collapse::NarrowVShape(geometry),
        new collapse::RightTShape(geometry), new collapse::LinearShape(geometry, 4),
        new collapse::LinearShape(geometry, 3)};
    std::vector<collapse::Shape*> roots = {new collapse::LinearShape(geometry, 3)};
    return new collapse::MatchGameDefinition(shapes, roots, new collapse::LinearShape(geometry, 2));
}

} // namespace korvane::glazons
