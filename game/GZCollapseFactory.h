// The game's level objects: its level source with the booster ids, its board model, falling
// pieces, the two-stage boxer of level files, its 9x9 seven-colour board and its goals.
#pragma once

#include "collapse/KVCollapseFactory.h"

namespace korvane::glazons {

class CollapseFactory : public collapse::CollapseFactory
{
public:
    collapse::LevelDataSource* createLevelDataSource(const data::Value& descriptor) override;
    std::shared_ptr<collapse::BoardDataModel> createBoardDataModel(collapse::BoardDataSource* source) override;
    std::shared_ptr<collapse::BoosterBarDataModel> createBoosterBarDataModel(collapse::LevelDataModel* level,
                                                                             collapse::LevelDataSource* source) override;
    std::shared_ptr<collapse::NewPieceFiller> createNewPieceFiller(collapse::BoardDataModel* model) override;
    std::shared_ptr<collapse::Powerup> createPowerupForString(std::string name, int rotation) override;
    collapse::GameDefinition* createGameDefinition() override;
    std::shared_ptr<collapse::LevelGoal> createLevelGoal(const data::Value& goal) override;
    using collapse::CollapseFactory::createLevelGoal;
};

} // namespace korvane::glazons
