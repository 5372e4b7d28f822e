/*
 * Adapts the engine's single play to unlimited lives and to the game's own world map. Starting and
 * resetting ask the resource producers first and fall back to the base class when lives are
 * limited or no producers exist. Leaving in either direction goes through goToWorldMap, and the
 * two life callbacks switch the refill timer off and on.
 */
#include "game/Controllers/GZSinglePlayModeController.h"

#include "collapse/KVResources.h"
#include "economy/KVEconomy.h"
#include "game/GZResourceProducers.h"
#include "game/Nodes/GZSceneSwitch.h"
#include "game/Nodes/World/GZSinglePlayerMapScene.h"

namespace korvane::glazons {

namespace {

bool unlimitedLives()
{
    ResourceProducers* producers = ResourceProducers::peekInstance();
    return producers != nullptr && producers->isUnlimitedLives();
}

// The world map centred on the level; a return state below 0 leaves the map's own.
void goToWorldMap(const level::LevelId& level, bool advance, int returnState)
{
    // The map is built by the lambda that the scene switch runs, so the lambda holds its own
    // copies of the level, the flag and the state.
    goToSceneThroughLoading(
        [level, advance, returnState]() -> userinterface::Scene* {
            SinglePlayerMapScene* map = SinglePlayerMapScene::create();
            if (map == nullptr)
                return nullptr;
            map->setCenterAt(level, advance);
            if (returnState >= 0)
                map->setReturnState(returnState);
            return map;
        },
        &level);
}

} // namespace

void SinglePlayModeController::startLevel(LevelCallback done)
{
    if (unlimitedLives())
    {
        done(true);
        return;
    }
    levelnodes::SinglePlayModeController::startLevel(std::move(done));
}

bool SinglePlayModeController::canReset()
{
    if (unlimitedLives())
        return true;
    return levelnodes::SinglePlayModeController::canReset();
}

void SinglePlayModeController::goBack(ReturnState state)
{
    goToWorldMap(getLevelId(), false, state);
}

void SinglePlayModeController::goNext()
{
    goToWorldMap(getLevelId(), true, -1);
}

void SinglePlayModeController::onAddLives()
{
    if (!economy::Economy::isInitialized())
        return;
    ResourceProducers* producers = ResourceProducers::peekInstance();
    if (producers != nullptr &&
        economy::Economy::getInstance()->getResourceStorage()->isFull(collapse::Resources::s_lives))
        producers->stopProducingLives();
}

void SinglePlayModeController::onSubstractLives()
{
    ResourceProducers* producers = ResourceProducers::peekInstance();
    // The check keeps a further spent life from restarting a refill already under way: going from
    // 5 lives to 4 starts it, going from 4 to 3 leaves it running.
    if (producers != nullptr && !producers->isProducingLives())
        producers->startProducingLives();
}

} // namespace korvane::glazons
