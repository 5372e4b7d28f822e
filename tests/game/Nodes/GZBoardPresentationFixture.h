// The game's presentations on the headless stage with the real play driver: a level view holding the
// game's board view (game tiles and piece nodes at 70-point tiles, stand-in assets), a level
// controller that counts every completion per firing, and a presentation table with the game's
// classes of these tests registered. Plays are scripted event trees handed to the driver.
#pragma once

#include "collapse/KVBoardEvent.h"
#include "collapse/KVCellDefreezeEvent.h"
#include "collapse/KVDestroyPieceEvent.h"
#include "collapse/KVHitBearEvent.h"
#include "collapse/KVHitLadybugEvent.h"
#include "collapse/KVHitYetiEvent.h"
#include "collapse/KVHoneyDecrementEvent.h"
#include "collapse/KVMoleHoleDecrementEvent.h"
#include "collapse/KVMoleShuffleEvent.h"
#include "collapse/KVPunkDecrementEvent.h"
#include "collapse/KVTriggerBoxerPowerupEvent.h"
#include "collapse/KVTriggerColorBombLinearSwapEventV2.h"
#include "collapse/KVTriggerColorBombPowerupEvent.h"
#include "collapse/KVTriggerColorBombStagedBoxerSwapEvent.h"
#include "collapse/KVTriggerDelayedBoxerPowerupEvent.h"
#include "collapse/KVTriggerDelayedLinearPowerupEvent.h"
#include "collapse/KVTriggerDoubleColorBombPowerupEvent.h"
#include "collapse/KVTriggerDoubleLinearPowerupEvent.h"
#include "collapse/KVTriggerFatLinearPowerupEvent.h"
#include "collapse/KVTriggerLinearPowerupEvent.h"
#include "collapse/KVWaterDecrementEvent.h"
#include "collapse/KVYetiAwakeEvent.h"
#include "collapse/KVYetiPostPlayEvent.h"
#include "collapse/KVZombieDecrementEvent.h"
#include "collapse/KVZombieInfestEvent.h"
#include "game/GZClimberMoveEvent.h"
#include "game/GZDestroyClimberPieceEvent.h"
#include "game/GZDestroyDinoPieceEvent.h"
#include "game/GZDinoMoveEvent.h"
#include "game/GZDinoPieceStateEvent.h"
#include "game/GZEggHatchEvent.h"
#include "game/Nodes/GZDestroyPieceEvent.h"
#include "game/Nodes/GZHitBearEvent.h"
#include "game/Nodes/GZHitLadybugEvent.h"
#include "game/Nodes/GZHitYetiEvent.h"
#include "game/Nodes/GZHoneyCellDecrementedEvent.h"
#include "game/Nodes/GZPunkCellDecrementedEvent.h"
#include "game/Nodes/GZTriggerBoxerPowerupEvent.h"
#include "game/Nodes/GZTriggerColorBombPowerupEvent.h"
#include "game/Nodes/GZTriggerLinearPowerupEvent.h"
#include "game/Nodes/GZUICellDefreezeEvent.h"
#include "game/Nodes/GZUIClimberMoveEvent.h"
#include "game/Nodes/GZUIDinoMoveEvent.h"
#include "game/Nodes/GZUIDinoPieceStateEvent.h"
#include "game/Nodes/GZUIEggHatchEvent.h"
#include "game/Nodes/GZUIMoleHoleDecrementEvent.h"
#include "game/Nodes/GZUIMoleShuffleEvent.h"
#include "game/Nodes/GZUITriggerColorBombBoxerSwapEvent.h"
#include "game/Nodes/GZUITriggerColorBombLinearSwapEvent.h"
#include "game/Nodes/GZUITriggerDoubleColorBombPowerupEvent.h"
#include "game/Nodes/GZUITriggerDoubleLinearPowerupEvent.h"
#include "game/Nodes/GZUITriggerFatLinearPowerupEvent.h"
#include "game/Nodes/GZUIWaterDecrementEvent.h"
#include "game/Nodes/GZUIZombieDecrementEvent.h"
#include "game/Nodes/GZUIZombieInfestEvent.h"
#include "game/Nodes/GZYetiAwakeEvent.h"
#include "game/Nodes/GZYetiPostPlayEvent.h"
#include "game/Nodes/GZUIEventFactory.h"
#include "platform/stage/AudioPlayer.h"
#include "tests/game/GZBoardViewFixture.h"
#include "tests/levelnodes/KVLevelPlayFixture.h"

#include <functional>
#include <set>
#include <memory>
#include <string>

namespace korvane::test {

// The tests run the game's own table.
using TestGameUIEventFactory = glazons::UIEventFactory;

// An event the engine does nothing for and no table maps: the plain presentation hands it on and
// completes. The tests hang it under an event to see when that event handed its children on.
class MarkerEvent : public collapse::BoardEvent
{
public:
    static EventType s_type;
    explicit MarkerEvent(const collapse::Point& location) : BoardEvent(location) {}
    void doEvent() override {}
    void notifyDelegate(collapse::BoardInterpreterDelegate* delegate, std::function<void()> done) override
    {
        notifyDelegateWithSelf(delegate, std::move(done));
    }
    const EventType* getEventType() const override { return &s_type; }
    std::string getDescription() override { return "MarkerEvent"; }
};
inline collapse::BoardEvent::EventType MarkerEvent::s_type = 0;

class BlastCountingLevelController : public CountingLevelController
{
public:
    BlastCountingLevelController(levelnodes::LevelView* view, std::shared_ptr<levelnodes::PlayModeController> playMode,
                                const stage::HeadlessHost& host)
        : CountingLevelController(view, std::move(playMode), host), m_host(host)
    {
    }
    void setUIEventFactory() override { installUIEventFactory(new TestGameUIEventFactory()); }
    void piecesMoved(const std::vector<collapse::PieceMovement*>& movements, std::function<void()> done) override
    {
        fallsAt.push_back(m_host.getElapsed());
        LevelController::piecesMoved(movements, std::move(done));
    }
    void zeroPiecesMoved() override
    {
        fallsAt.push_back(m_host.getElapsed());
        LevelController::zeroPiecesMoved();
    }

    // When each wave of falls (or the notice of none) reached the controller.
    std::vector<double> fallsAt;

private:
    const stage::HeadlessHost& m_host;
};

class BlastTestLevelView : public StageLevelView<RecordingBoardView, BlastCountingLevelController>
{
public:
    using StageLevelView::StageLevelView;
    static BlastTestLevelView* create(std::shared_ptr<levelnodes::PlayModeController> playMode,
                                      const stage::HeadlessHost& host)
    {
        return stage::create<BlastTestLevelView>(std::move(playMode), host);
    }
};

class BoardPresentationFixture : public BoardLookFixture
{
protected:
    ~BoardPresentationFixture() override { dropBoard(); }

    void dropBoard()
    {
        if (levelView)
            levelView->removeFromParent();
        levelView.reset();
        stage::ReleasePool::instance().drain();
        scenario.reset();
    }

    // A level over the rows (top row first) and cells; prepare may replace pieces of the model
    // before the views are made.
    void showLevel(const BoardRows& rows, const data::Value& cells = data::Value(),
                   const std::function<void(BoardScenario&)>& prepare = {})
    {
        dropBoard();
        scenario = std::make_unique<BoardScenario>(rows, cells);
        scenario->engine.definition()->setTypeCount(7);
        if (prepare)
            prepare(*scenario);
        playMode = std::make_shared<RecordingPlayMode>();
        levelView = BlastTestLevelView::create(playMode, host);
        scene->addChild(levelView.get());
        controller()->wire(scenario->model);
    }

    BlastCountingLevelController* controller() const { return levelView->controller; }
    RecordingBoardView* board() const { return levelView->board; }
    collapse::BoardInterpreter& driver() const { return *controller()->getInterpreter(); }
    glazons::PieceNode* pieceNode(const collapse::Point& p) const
    {
        return board()->existsPieceAtLocation(p) ? dynamic_cast<glazons::PieceNode*>(board()->getPiece(p)) : nullptr;
    }
    glazons::BoardTile* tile(const collapse::Point& p) const { return dynamic_cast<glazons::BoardTile*>(board()->getCell(p)); }

    // Hands the events to the driver as one play and waits (watchdog) until it has finished.
    bool playThrough(collapse::BoardEvent::EventList events, const std::string& what,
                     const std::function<void()>& eachFrame = {})
    {
        auto play = std::make_shared<ScriptedPlay>(std::move(events));
        play->setModel(scenario->model.get());
        auto finished = std::make_shared<bool>(false);
        if (!driver().beginPlay(play, [finished]() { *finished = true; }))
            return false;
        const bool done = advanceUntil(host, [finished, eachFrame]() {
            if (eachFrame)
                eachFrame();
            return *finished;
        }, what);
        // A wave of falls may re-file nodes on its way; once the play is over the table is whole.
        checkTable(what);
        return done;
    }

    // Every filed node once, and on the board: a node filed twice or off the tree is freed
    // while the board still moves it.
    void checkTable(const std::string& what)
    {
        std::set<levelnodes::PieceNode*> seen;
        for (const auto& entry : board()->getPieceNodes())
        {
            if (entry.second == nullptr)
                continue;
            if (!seen.insert(entry.second).second)
                ADD_FAILURE() << what << ": node filed twice, at " << entry.first.x << "," << entry.first.y;
            if (entry.second->getParent() == nullptr)
                ADD_FAILURE() << what << ": node off the tree at " << entry.first.x << "," << entry.first.y;
        }
    }


    // The firing of an event handed to the controller; null when it was never presented.
    const CountingLevelController::Fired* firingOf(const std::shared_ptr<collapse::BoardEvent>& event) const
    {
        for (const auto& fired : controller()->fired)
            if (fired.event == event)
                return &fired;
        return nullptr;
    }
    double firedAt(const std::shared_ptr<collapse::BoardEvent>& event) const
    {
        const auto* fired = firingOf(event);
        return fired != nullptr ? controller()->firedAt(*fired) : -1.0;
    }
    double completedAt(const std::shared_ptr<collapse::BoardEvent>& event) const
    {
        const auto* fired = firingOf(event);
        return fired != nullptr ? controller()->counter.firings()[fired->firing].completedAt : -1.0;
    }

    // Forgets the sounds played so far; a sound is not played again within a tenth of a second of
    // its last start, so the clock moves on first.
    void clearSounds()
    {
        host.advance(0.2);
        stage::AudioPlayer::getInstance().clearJournal();
    }

    // How often the sound of the key was started since the sounds were last cleared.
    int playCount(const std::string& effect) const
    {
        int count = 0;
        for (const std::string& file : effectsPlayed())
            count += file.find("/" + effect + ".") != std::string::npos ? 1 : 0;
        return count;
    }

    // Frames of slack around an expected time.
    static constexpr double kSlack = 2.5 * stage::HeadlessHost::kFrameSeconds;

    QuietStdout quiet;
    std::unique_ptr<BoardScenario> scenario;
    std::shared_ptr<RecordingPlayMode> playMode;
    stage::Handle<BlastTestLevelView> levelView;
};

} // namespace korvane::test
