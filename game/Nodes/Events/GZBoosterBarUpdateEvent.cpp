/*
 * Turns a launched piece into charges on the booster bar. The bar model is looked up, its boosters
 * are told of the piece one by one, and the states they return are gathered and handed to the bar
 * together, while copies of the piece fly from the launch tile to the cannons. The flights are
 * decoration: children are presented and the completion runs without waiting for them, also when
 * there is no piece or no bar.
 */
#include "game/Nodes/Events/GZBoosterBarUpdateEvent.h"

#include "collapse/Boosters/KVBoosterBarDataModel.h"
#include "collapse/DataModels/KVBoardDataModel.h"
#include "collapse/DataModels/KVLevelDataModel.h"
#include "collapse/DataModels/Board/KVPiece.h"
#include "game/Boosters/GZBooster.h"
#include "game/Boosters/GZBoosterPieceLaunchedEvent.h"
#include "game/Controllers/GZLevelController.h"
#include "game/Controllers/UI/GZBoosterBarController.h"
#include "game/Nodes/GZAssetManager.h"
#include "game/Nodes/Events/GZBoosterShotSupport.h"
#include "game/Nodes/Events/GZPresentationSupport.h"
#include "levelnodes/Views/KVLevelView.h"
#include "platform/stage/Actions.h"
#include "platform/stage/Ease.h"

namespace korvane::glazons {

namespace p = presentation;

namespace {

// The level model's own bar wins; the game controller's is asked only when the event has no board
// model, no level, or a level without a bar.
std::shared_ptr<collapse::BoosterBarDataModel> barModelOf(const collapse::BoardEvent& event,
                                                          const levelnodes::LevelController* controller)
{
    collapse::LevelDataModel* level = event.getModel() != nullptr ? event.getModel()->getLevelModel() : nullptr;
    if (level != nullptr && level->getBoosterBar() != nullptr)
        return level->getBoosterBar();
    const auto* game = dynamic_cast<const LevelController*>(controller);
    return game != nullptr ? game->getBoosterBarDataModel() : nullptr;
}

} // namespace

void BoosterBarUpdateEvent::fireEvent(std::shared_ptr<collapse::BoardEvent> event,
                                      levelnodes::LevelController* controller, Completion done) const
{
    auto* launched = dynamic_cast<BoosterPieceLaunchedEvent*>(event.get());
    collapse::Piece* piece = launched != nullptr ? launched->getPiece() : nullptr;
    std::shared_ptr<collapse::BoosterBarDataModel> bar = piece != nullptr ? barModelOf(*event, controller) : nullptr;
    if (bar != nullptr)
    {
        std::vector<std::shared_ptr<BoosterState>> states;
        levelnodes::LevelView* levelView = p::levelViewOf(controller);
        const std::vector<std::shared_ptr<collapse::Booster>>& boosters = bar->getBoosters();
        // The index counts skipped boosters too, because it doubles as the bar position from which
        // fireOrigin finds the cannon.
        for (size_t i = 0; i < boosters.size(); ++i)
        {
            auto* booster = dynamic_cast<Booster*>(boosters[i].get());
            if (booster == nullptr)
                continue;
            std::shared_ptr<BoosterState> state = booster->notifyPieceLaunched(piece);
            // Asked after the notification, so a booster that is finished once it has heard of
            // this piece reports no state and gets no copy.
            if (state == nullptr || booster->isFinished())
                continue;
            // Stored before the picture is sought, so the bar still updates when no copy can be
            // made.
            states.push_back(state);
            // A piece without a colour charges what it may but has no picture to send.
            AssetManager* assets = piece->getType() >= 0 ? AssetManager::getFactory() : nullptr;
            stage::Node* copy = assets != nullptr && levelView != nullptr ? assets->piece(piece->getType()) : nullptr;
            if (copy == nullptr)
                continue;
            const stage::Vector2 from = p::tileTarget(controller, event->getLocation());
            const stage::Vector2 to = fireOrigin(controller, static_cast<int>(i));
            copy->setPosition(from);
            levelView->addChild(copy);
            // The flight time grows with distance: 500 points at 1000 points per second take 0.5
            // s, slow at first and then faster. The copy must end in RemoveSelf, since nothing
            // else here keeps track of it.
            copy->runAction(stage::Sequence::create(
                {stage::Delay::create(0.0f),
                 stage::easeIn(stage::MoveTo::create(from.distance(to) / kFlightSpeed, to), 2.0f),
                 stage::RemoveSelf::create()}));
        }
        updateBar(controller, states);
    }
    p::processChildren(event, controller);
    p::complete(done);
}

stage::Vector2 BoosterBarUpdateEvent::fireOrigin(const levelnodes::LevelController* controller, int position) const
{
    return p::cannonOrigin(controller, position);
}

void BoosterBarUpdateEvent::updateBar(const levelnodes::LevelController* controller,
                                      const std::vector<std::shared_ptr<BoosterState>>& states) const
{
    if (BoosterBarController* bar = p::boosterBarOf(controller))
        bar->handleBoosterState(states);
}

} // namespace korvane::glazons
