#include "collapse/KVCollapseFactory.h"

#include "collapse/KVColorBombPowerup.h"
#include "collapse/KVGameDefinition.h"

namespace korvane::collapse {

CollapseFactory::~CollapseFactory() = default;

// The level, board-model, booster-bar, filler and goal classes are built on this engine layer; until
// they are present these operations give nothing and the callers skip what is empty.
LevelDataSource* CollapseFactory::createLevelDataSource(const data::Value&) { return nullptr; }

LevelDataModel* CollapseFactory::createLevelDataModel(LevelDataSource*) { return nullptr; }

std::shared_ptr<BoardDataModel> CollapseFactory::createBoardDataModel(BoardDataSource*) { return nullptr; }

std::shared_ptr<BoosterBarDataModel> CollapseFactory::createBoosterBarDataModel(LevelDataModel*, LevelDataSource*)
{
    return nullptr;
}

std::shared_ptr<NewPieceFiller> CollapseFactory::createNewPieceFiller(BoardDataModel*) { return nullptr; }

std::shared_ptr<Powerup> CollapseFactory::createPowerupForString(std::string key, int)
{
    if (key == "color-bomb")
        return std::make_shared<ColorBombPowerup>();
    return nullptr;
}

GameDefinition* CollapseFactory::createGameDefinition() { return new GameDefinition(); }

std::shared_ptr<LevelGoal> CollapseFactory::createLevelGoal(const data::Value& goal)
{
    return createLevelGoal(goal, goal.at("type").asString());
}

std::shared_ptr<LevelGoal> CollapseFactory::createLevelGoal(const data::Value&, std::string) { return nullptr; }

} // namespace korvane::collapse
