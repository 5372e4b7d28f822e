// Builds the level objects, the board model, goals, powerups from text and the game definition;
// the game installs its own subclass.
#pragma once

#include "data/KVValue.h"

#include <memory>
#include <string>

namespace korvane::collapse {

class BoardDataModel;
class BoardDataSource;
class BoosterBarDataModel;
class GameDefinition;
class LevelDataModel;
class LevelDataSource;
class LevelGoal;
class NewPieceFiller;
class Powerup;

class CollapseFactory
{
public:
    virtual ~CollapseFactory();

    // The caller owns the results of the two level operations.
    virtual LevelDataSource* createLevelDataSource(const data::Value& level);
    virtual LevelDataModel* createLevelDataModel(LevelDataSource* source);
    virtual std::shared_ptr<BoardDataModel> createBoardDataModel(BoardDataSource* source);
    virtual std::shared_ptr<BoosterBarDataModel> createBoosterBarDataModel(LevelDataModel* level,
                                                                           LevelDataSource* source);
    virtual std::shared_ptr<NewPieceFiller> createNewPieceFiller(BoardDataModel* model);
    // "stinger", "secret-agent", "color-bomb", "x-stinger"; anything else gives no powerup.
    virtual std::shared_ptr<Powerup> createPowerupForString(std::string key, int rotation);
    virtual GameDefinition* createGameDefinition();
    virtual std::shared_ptr<LevelGoal> createLevelGoal(const data::Value& goal);
    virtual std::shared_ptr<LevelGoal> createLevelGoal(const data::Value& goal, std::string type);
};

} // namespace korvane::collapse
