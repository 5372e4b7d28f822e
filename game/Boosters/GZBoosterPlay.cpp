/*
 * Fires the cannon at a bar position as a play. The model pass looks the cannon up, counts the
 * launch, adds the cannon's event as a child if asked to fire, and records the cannon's state; the
 * replay then passes the play to the delegate.
 */
#include "game/Boosters/GZBoosterPlay.h"

#include "collapse/Boosters/KVBoosterBarDataModel.h"
#include "collapse/DataModels/KVBoardDataModel.h"
#include "collapse/DataModels/KVLevelDataModel.h"
#include "collapse/KVCollapseServiceLocator.h"
#include "game/Boosters/GZBooster.h"
#include "game/GZGameHistory.h"

namespace korvane::glazons {

collapse::BoardEvent::EventType BoosterPlay::s_type = 0;

BoosterPlay::BoosterPlay(int barPosition, bool fire) : m_barPosition(barPosition), m_fire(fire) {}

namespace {

// The game's own history class has a counter method for launches; any other history gets the same
// count under the cannon key. Without a history nothing is counted.
void countCannonLaunch()
{
    collapse::CollapseServiceLocator* locator = collapse::CollapseServiceLocator::peekInstance();
    collapse::GameHistory* history = locator != nullptr ? locator->getGameHistory() : nullptr;
    if (history == nullptr)
        return;
    if (auto* game = dynamic_cast<GameHistory*>(history))
        game->incrementCannonLaunched();
    else
        history->incrementValueWithKey(GameHistory::kCannonKey);
}

} // namespace

void BoosterPlay::doEvent()
{
    std::shared_ptr<collapse::Booster> booster;
    collapse::LevelDataModel* level = m_model != nullptr ? m_model->getLevelModel() : nullptr;
    if (level != nullptr && level->getBoosterBar() != nullptr)
        booster = level->getBoosterBar()->boosterAtPosition(m_barPosition);
    // Stands before the null check so that an empty position is counted too.
    countCannonLaunch();
    if (booster == nullptr)
        return;
    if (m_fire)
        addChild(booster->triggerEvent());
    // Read after triggerEvent(), so a state replaced there is already seen. A booster of another
    // class leaves it empty.
    if (auto* game = dynamic_cast<Booster*>(booster.get()))
        m_stateAfterPlay = game->getState();
}

void BoosterPlay::notifyDelegate(collapse::BoardInterpreterDelegate* delegate, std::function<void()> done)
{
    notifyDelegateWithSelf(delegate, std::move(done));
}

const collapse::BoardEvent::EventType* BoosterPlay::getEventType() const { return &s_type; }
std::string BoosterPlay::getDescription() { return "GZBoosterPlay"; }
bool BoosterPlay::shouldUseMove() { return false; }
bool BoosterPlay::canPlay() { return true; }

} // namespace korvane::glazons
