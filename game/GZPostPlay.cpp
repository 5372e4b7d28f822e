/*
 * Runs the board's own turn after a play. doEvent() first lowers the countdowns, then scans the
 * used cells once to collect what can act, and finally turns those lists into child events.
 * Pauses, countdowns, the multiplier and the zombie count are changed directly on the model or its
 * pieces, while movement is left to the children, added in the order of the code. Paused places
 * and the end of the board's pause stay in members with getters.
 */
#include "game/GZPostPlay.h"

#include "collapse/KVConveyorsMovementEvent.h"
#include "collapse/KVMoleShuffleEvent.h"
#include "collapse/KVYetiAwakeEvent.h"
#include "collapse/KVYetiPostPlayEvent.h"
#include "collapse/KVZombieInfestEvent.h"
#include "game/DataModels/Board/GZBoardDataModel.h"
#include "game/DataModels/Board/GZClimberPiece.h"
#include "game/DataModels/Board/GZDinoPiece.h"
#include "game/GZDinoMoveEvent.h"
#include "game/GZEggHatchEvent.h"
#include "platform/system/Random.h"

namespace korvane::glazons {

using collapse::Point;

collapse::BoardEvent::EventType PostPlay::s_type = 0;

PostPlay::PostPlay() = default;

void PostPlay::doEvent()
{
    auto* model = dynamic_cast<BoardDataModel*>(m_model);
    if (model == nullptr)
        return;
    // Both countdowns drop on every run, before anything is checked against them, and may go below
    // zero while nothing can act.
    model->setDinoCountdown(model->getDinoCountdown() - 1);
    model->setYetiCountdown(model->getYetiCountdown() - 1);

    std::vector<DinoPiece*> dinos;
    std::vector<DinoPiece*> eggs;
    std::vector<ClimberPiece*> climbers;
    int zombies = 0;
    bool moles = false;
    std::vector<Point> awakeYetis;
    std::vector<Point> stunnedYetis;
    std::vector<collapse::Cell*> conveyors;

    auto state = model->getState();
    for (int y = 0; y < state->getHeight(); ++y)
    {
        for (int x = 0; x < state->getWidth(); ++x)
        {
            const Point p(x, y);
            if (!model->locationIsUsed(p))
                continue;
            if (auto* piece = gamePiece(state->pieceAt(p).get()))
            {
                if (piece->canBePaused() && piece->isPaused())
                {
                    piece->decrementPauseCounter();
                    // A piece whose pause ends with this decrement is not listed and, if it is a
                    // dinosaur, can already act in this same run.
                    if (piece->isPaused())
                        m_pausedPieces.push_back(p);
                }
                if (piece->isDino() && !piece->isPaused())
                {
                    if (auto* dino = dynamic_cast<DinoPiece*>(piece))
                        (dino->isInEggState() ? eggs : dinos).push_back(dino);
                }
                if (piece->isClimber())
                {
                    if (auto* climber = dynamic_cast<ClimberPiece*>(piece))
                        climbers.push_back(climber);
                }
                if (piece->isZombie())
                    ++zombies;
            }
            if (const auto& cell = state->cellAt(p))
            {
                if (cell->isMole() || cell->isMoleHole())
                    moles = true;
                if (cell->isYeti() && !cell->isYetiStunned())
                    awakeYetis.push_back(p);
                if (cell->isYetiStunned())
                    stunnedYetis.push_back(p);
                if (cell->isConveyor())
                    conveyors.push_back(cell.get());
            }
        }
    }

    // The countdown is reset only when a dinosaur really gets a move. If all are blocked, it stays
    // below 1 and the next run tries again.
    if (!dinos.empty() && model->getDinoCountdown() < 1)
    {
        platform::random::shuffle(dinos.begin(), dinos.end());
        for (DinoPiece* dino : dinos)
        {
            std::vector<Point> places = dino->findPlacesToMove(model);
            if (places.empty())
                continue;
            addChild(std::make_shared<DinoMoveEvent>(model, dino->getLocation(), dino, places.front()));
            model->setDinoCountdown(BoardDataModel::kDinoCountdownStart);
            break;
        }
    }

    if (!eggs.empty())
    {
        platform::random::shuffle(eggs.begin(), eggs.end());
        for (DinoPiece* egg : eggs)
        {
            // Eggs have no countdown; one hatches per run as long as some egg has a place to move
            // to.
            if (egg->findPlacesToMove(model).empty())
                continue;
            addChild(std::make_shared<EggHatchEvent>(model, egg->getLocation(), egg));
            break;
        }
    }

    for (ClimberPiece* climber : climbers)
    {
        for (auto& event : climber->getPostPlayEvents(model))
            addChild(event);
    }

    if (model->isPaused())
    {
        model->decrementPauseCounter();
        // Set only in the run that ends the pause; a board that was not paused leaves it false.
        if (!model->isPaused())
            m_pauseEnded = true;
    }

    model->setScoreMultiplier(1);

    // Zombies spread only if some are on the board and the cleared count is 0. With 4 left and 1
    // cleared, this run just resets the count; if none is cleared before the next run, that one
    // infests.
    if (zombies == 0)
        model->setZombiesCleared(0);
    else if (model->getZombiesCleared() != 0)
        model->setZombiesCleared(0);
    else
        addChild(std::make_shared<collapse::ZombieInfestEvent>());

    if (moles)
        addChild(std::make_shared<collapse::MoleShuffleEvent>());

    if (!awakeYetis.empty() && model->getYetiCountdown() < 1)
    {
        if (awakeYetis.size() >= 2)
            platform::random::shuffle(awakeYetis.begin(), awakeYetis.end());
        addChild(std::make_shared<collapse::YetiPostPlayEvent>(awakeYetis.front()));
        // Lowered at the start of each run, 3 becomes 2, 1 and then 0, so the next yeti can act on
        // the third run from here.
        model->setYetiCountdown(3);
    }

    // Woken after the choice above, so a yeti found stunned by the scan cannot be the one that
    // acts in this run.
    for (const Point& p : stunnedYetis)
        addChild(std::make_shared<collapse::YetiAwakeEvent>(p));

    if (!conveyors.empty())
        addChild(std::make_shared<collapse::ConveyorsMovementEvent>(conveyors));
}

void PostPlay::notifyDelegate(collapse::BoardInterpreterDelegate* delegate, std::function<void()> done)
{
    notifyDelegateWithSelf(delegate, std::move(done));
}

const collapse::BoardEvent::EventType* PostPlay::getEventType() const { return &s_type; }
std::string PostPlay::getDescription() { return collapse::describeAt("PostPlay at ", m_location); }
bool PostPlay::shouldUseMove() { return false; }
bool PostPlay::canPlay() { return true; }

} // namespace korvane::glazons
