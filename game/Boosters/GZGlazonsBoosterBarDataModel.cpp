/*
 * Fills the bar while it is being constructed: each booster id of the level source is looked up in
 * the shared definitions and passed to the factory with its position. The board model receives the
 * bar last, when its boosters are already in place.
 */
#include "game/Boosters/GZGlazonsBoosterBarDataModel.h"

#include "collapse/DataModels/KVLevelDataModel.h"
#include "game/Boosters/GZBoosterFactory.h"
#include "game/DataModels/Board/GZBoardDataModel.h"
#include "game/GZLevelDataSource.h"
#include "game/GZProtoDataManager.h"

namespace korvane::glazons {

GlazonsBoosterBarDataModel::GlazonsBoosterBarDataModel(collapse::LevelDataModel* levelModel,
                                                       collapse::LevelDataSource* source)
{
    if (auto* gameSource = dynamic_cast<LevelDataSource*>(source))
    {
        const auto& definitions = ProtoDataManager::instance()->boosters;
        int position = 0;
        for (int id : gameSource->getBoosterIds())
        {
            auto found = definitions.find(id);
            if (found == definitions.end() || found->second == nullptr)
                continue;
            m_boosters.push_back(BoosterFactory::createBooster(found->second.get(), position));
            // Counts only ids that have a definition: for ids 5, 9 and 7 with none for 9, id 5
            // gets position 0 and id 7 position 1.
            ++position;
        }
    }
    if (levelModel != nullptr)
    {
        if (auto* board = dynamic_cast<BoardDataModel*>(levelModel->getBoardModel().get()))
            board->configureAllowdPiecesWithBoosters(this);
    }
}

} // namespace korvane::glazons
