#include "collapse/KVCollapseFactory.h"

#include "collapse/DataModels/Board/KVBoardGeometry.h"
#include "collapse/DataModels/KVMatchBoardModel.h"
#include "collapse/KVCollapseServiceLocator.h"
#include "collapse/KVColorBombPowerup.h"
#include "collapse/KVMatchGameDefinition.h"
#include "collapse/KVNewPieceFiller.h"
#include "collapse/KVShape.h"
#include "collapse/KVGameDefinition.h"

#include <map>

namespace korvane::collapse {

CollapseFactory::~CollapseFactory() = default;

// The level, booster-bar and goal classes are built on this engine layer; until they are present
// these operations give nothing and the callers skip what is empty.
LevelDataSource* CollapseFactory::createLevelDataSource(const data::Value&) { return nullptr; }

LevelDataModel* CollapseFactory::createLevelDataModel(LevelDataSource*) { return nullptr; }

std::shared_ptr<BoardDataModel> CollapseFactory::createBoardDataModel(BoardDataSource* source)
{
    if (source == nullptr)
        return nullptr;
    CollapseServiceLocator* locator = CollapseServiceLocator::peekInstance();
    GameDefinition* definition = locator != nullptr ? locator->getGameDefinition() : nullptr;
    BoardGeometry* geometry = definition != nullptr ? definition->getGeometry() : nullptr;
    if (geometry == nullptr)
        return nullptr;
    // Plain lines of three, made once per geometry and kept for the process.
    static std::map<const BoardGeometry*, MatchGameDefinition*> definitions;
    MatchGameDefinition*& lines = definitions[geometry];
    if (lines == nullptr)
    {
        auto* three = new LinearShape(*geometry, 3);
        lines = new MatchGameDefinition({three}, {three}, nullptr);
    }
    return std::make_shared<MatchBoardModel>(source, lines, definition);
}

std::shared_ptr<BoosterBarDataModel> CollapseFactory::createBoosterBarDataModel(LevelDataModel*, LevelDataSource*)
{
    return nullptr;
}

std::shared_ptr<NewPieceFiller> CollapseFactory::createNewPieceFiller(BoardDataModel* model)
{
    return std::make_shared<RandomNewPieceFiller>(model);
}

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
