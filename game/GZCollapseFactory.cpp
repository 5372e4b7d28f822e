/*
 * Builds the game's own level objects in place of the engine's. Where a powerup name or goal type
 * is not one of the game's, the request goes on to the base factory. The board model depends on
 * the service locator's match factory and game definition, so those must be in place before a
 * board is asked for.
 */
#include "game/GZCollapseFactory.h"

#include "collapse/Boosters/KVBoosterBarDataModel.h"
#include "game/Boosters/GZGlazonsBoosterBarDataModel.h"
#include "collapse/DataModels/Board/KVBoardGeometry.h"
#include "collapse/DataModels/Board/KVCell.h"
#include "collapse/DataModels/KVLevelDataModel.h"
#include "collapse/KVCollapseServiceLocator.h"
#include "collapse/KVGameDefinition.h"
#include "collapse/KVMatchFactory.h"
#include "collapse/KVStagedBoxerPowerup.h"
#include "game/DataModels/Board/GZBoardDataModel.h"
#include "game/GZClearBearsGoal.h"
#include "game/GZClearDinosGoal.h"
#include "game/GZClearLadybugsGoal.h"
#include "game/GZClearMagicGoal.h"
#include "game/GZClearZombiesGoal.h"
#include "game/GZClimberGoal.h"
#include "game/GZLevelDataSource.h"
#include "game/GZNewPieceFiller.h"
#include "game/GZWackMoleGoal.h"

namespace korvane::glazons {

collapse::LevelDataSource* CollapseFactory::createLevelDataSource(const data::Value& descriptor)
{
    // The caller gets what unlessRefused returns, which need not be the new object.
    return LevelDataSource::unlessRefused(new LevelDataSource(descriptor));
}

std::shared_ptr<collapse::BoardDataModel> CollapseFactory::createBoardDataModel(collapse::BoardDataSource* source)
{
    collapse::CollapseServiceLocator* locator = collapse::CollapseServiceLocator::peekInstance();
    // The locator is tested before its match factory is asked for, and the definitions are tested
    // in turn below; if one of them is absent the result is null, so callers have to check it.
    if (source == nullptr || locator == nullptr || locator->getMatchFactory() == nullptr)
        return nullptr;
    collapse::MatchGameDefinition* matches = locator->getMatchFactory()->getMatchGameDefinition();
    collapse::GameDefinition* definition = locator->getGameDefinition();
    if (matches == nullptr || definition == nullptr)
        return nullptr;
    // The colours are configured at once with a null argument, so the model is never handed out
    // unconfigured, even if no booster bar follows.
    auto model = std::make_shared<BoardDataModel>(source, matches, definition);
    // Until the level's bar configures them, the colours are those of the level's type count.
    model->configureAllowdPiecesWithBoosters(nullptr);
    return model;
}

// The bar configures the board model's colours with its cannons' colours as it is built.
std::shared_ptr<collapse::BoosterBarDataModel> CollapseFactory::createBoosterBarDataModel(
    collapse::LevelDataModel* level, collapse::LevelDataSource* source)
{
    return std::make_shared<GlazonsBoosterBarDataModel>(level, source);
}

std::shared_ptr<collapse::NewPieceFiller> CollapseFactory::createNewPieceFiller(collapse::BoardDataModel* model)
{
    return std::make_shared<NewPieceFiller>(model);
}

std::shared_ptr<collapse::Powerup> CollapseFactory::createPowerupForString(std::string name, int rotation)
{
    // Only the boxer is replaced, with a staged one given 2; rotation has no effect on it.
    if (name == "boxer")
        return std::make_shared<collapse::StagedBoxerPowerup>(2);
    // The qualified call reaches the base class; an unqualified one would enter this override
    // again without end.
    return collapse::CollapseFactory::createPowerupForString(std::move(name), rotation);
}

collapse::GameDefinition* CollapseFactory::createGameDefinition()
{
    // The definition is returned as a raw pointer and nothing here keeps or frees it, so it is
    // left to the caller.
    auto* definition = new collapse::GameDefinition();
    definition->setWidth(9);
    definition->setHeight(9);
    definition->setTypeCount(7);
    definition->setGeometry(new collapse::BoardGeometrySquare());
    definition->setCellAtrributeCountMultiplier(collapse::Cell::kCellAttributeBear, 3);
    return definition;
}

std::shared_ptr<collapse::LevelGoal> CollapseFactory::createLevelGoal(const data::Value& goal)
{
    const data::Value& typeValue = goal.at("type");
    // The value's type is checked before it is read as text. A type that is not text becomes an
    // empty string, which equals none of the names below and so ends at the base factory.
    const std::string type = typeValue.getType() == data::Value::kString ? typeValue.asString() : std::string();
    if (type == "climber")
        return std::make_shared<ClimberGoal>(goal);
    if (type == "collect-the-magic")
        return std::make_shared<ClearMagicGoal>(goal);
    if (type == "clear-dinos")
        return std::make_shared<ClearDinosGoal>(goal);
    if (type == "clear-zombies")
        return std::make_shared<ClearZombiesGoal>(goal);
    if (type == "clear-the-bears")
        return std::make_shared<ClearBearsGoal>(goal);
    if (type == "clear-the-ladybugs")
        return std::make_shared<ClearLadybugsGoal>(goal);
    if (type == "clear-the-moles")
        return std::make_shared<WackMoleGoal>(goal);
    // Goals the game does not define itself are left to the engine, so a new game goal needs its
    // own branch above this line.
    return collapse::CollapseFactory::createLevelGoal(goal);
}

} // namespace korvane::glazons
