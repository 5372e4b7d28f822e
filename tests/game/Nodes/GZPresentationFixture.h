// The game's presentations on the headless stage: a small game board (the game's board model and
// pieces) shown by a board view of the game's tiles and piece nodes at 100-point tiles, inside a
// level view whose game level controller uses the game's presentation table, replays through the
// real play driver and counts every completion per firing.
#pragma once

#include "collapse/KVBoardEvent.h"
#include "collapse/KVBoardInterpreter.h"
#include "game/Controllers/GZLevelController.h"
#include "game/DataModels/Board/GZBoardDataModel.h"
#include "game/DataModels/Board/GZPiece.h"
#include "game/Nodes/GZBoardView.h"
#include "game/Nodes/GZPieceNode.h"
#include "game/Nodes/GZUIEventFactory.h"
#include "levelnodes/Events/KVUIEvent.h"
#include "levelnodes/Views/KVLevelView.h"
#include "tests/game/GZBoardLookFixture.h"
#include "tests/levelnodes/KVLevelPlayFixture.h"
#include "tests/support/GZBoardStageFixture.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace korvane::test {

// The game's board view at 100-point tiles from its origin; it records the flashes and score pops.
class PresentationBoardView : public StageBoardView
{
public:
    static constexpr float kTile = 100.0f;

    PresentationBoardView() : StageBoardView(Options{kTile, false, true}) {}
    static PresentationBoardView* create() { return stage::create<PresentationBoardView>(); }
};

// The game's level controller with the game's table, every completion counted per firing.
class PresentationLevelController : public glazons::LevelController
{
public:
    PresentationLevelController(levelnodes::LevelView* view, std::shared_ptr<levelnodes::PlayModeController> playMode,
                                const stage::HeadlessHost& host)
        : glazons::LevelController(view, std::move(playMode)), counter(host)
    {
    }

    void setUIEventFactory() override { installUIEventFactory(new glazons::UIEventFactory()); }

    void handleEvent(std::shared_ptr<collapse::BoardEvent> event, std::function<void()> done) override
    {
        glazons::LevelController::handleEvent(event, counter.wrap(event->getDescription(), std::move(done)));
    }

    // A board model and a fresh driver without a level file: what setup does after its model.
    void wire(std::shared_ptr<collapse::MatchBoardModel> model)
    {
        setUIEventFactory();
        m_uiEventFactory->init();
        m_boardModel = std::move(model);
        m_interpreter = std::make_shared<collapse::BoardInterpreter>(m_boardModel);
        m_interpreter->setDelegate(this);
        m_boardController = getView()->getBoardView()->getController().get();
        m_boardController->setInterpreter(m_interpreter.get());
        m_boardController->loadLevel(m_boardModel);
    }

    CompletionCounter counter;
};

// The generic level view around the test board view and controller, counting the exclamations.
class PresentationLevelView : public StageLevelView<PresentationBoardView, PresentationLevelController>
{
public:
    using StageLevelView::StageLevelView;
    static PresentationLevelView* create(std::shared_ptr<levelnodes::PlayModeController> playMode,
                                         const stage::HeadlessHost& host)
    {
        return stage::create<PresentationLevelView>(std::move(playMode), host);
    }
    void exclaimScramble() override { ++scrambleExclamations; }

    int scrambleExclamations = 0;
};

// A board of the game from text: the engine installed, the game's board model, a game piece for
// every digit.
class GameBoard
{
public:
    explicit GameBoard(const BoardRows& rows, int typeCount = 7)
    {
        collapse::GameDefinition* definition = engine.definition();
        definition->setWidth(BoardText::width(rows));
        definition->setHeight(BoardText::height(rows));
        definition->setTypeCount(typeCount);
        source = std::make_unique<collapse::BoardDataSource>(BoardText::boardSection(rows), definition, nullptr,
                                                             typeCount, 1.0f);
        model = std::make_shared<glazons::BoardDataModel>(source.get(), engine.matchFactory()->getMatchGameDefinition(),
                                                          definition);
        model->setDelegate(&delegate);
        BoardText::placePieces(*model->getState(), rows);
        auto state = model->getState();
        for (int y = 0; y < state->getHeight(); ++y)
            for (int x = 0; x < state->getWidth(); ++x)
                if (auto piece = state->pieceAt(collapse::Point(x, y)))
                    state->setPieceAt(std::make_shared<glazons::Piece>(piece->getType()), collapse::Point(x, y));
    }

    ScenarioEngine engine;
    RecordingDelegate delegate;
    std::unique_ptr<collapse::BoardDataSource> source;
    std::shared_ptr<glazons::BoardDataModel> model;
};

// A child that counts how often it is handed to the driver and never completes, so the driver's
// step bookkeeping is left alone.
class HandOnCountingChild : public collapse::BoardEvent
{
public:
    explicit HandOnCountingChild(int& handOns) : m_handOns(handOns) {}
    void doEvent() override {}
    void notifyDelegate(collapse::BoardInterpreterDelegate*, std::function<void()>) override { ++m_handOns; }
    std::string getDescription() override { return "HandOnCountingChild"; }

private:
    int& m_handOns;
};

class GamePresentationFixture : public BoardLookFixture
{
protected:
    explicit GamePresentationFixture(const BoardRows& rows = {"0010", "1201", "2012"}) : board(rows)
    {
        playMode = std::make_shared<RecordingPlayMode>();
        levelView = PresentationLevelView::create(playMode, host);
        scene->addChild(levelView.get());
        controller()->wire(board.model);
    }
    ~GamePresentationFixture() override
    {
        // The views go while the engine and the board they show are still there.
        if (levelView)
            levelView->removeFromParent();
        levelView.reset();
        stage::ReleasePool::instance().drain();
    }

    PresentationLevelController* controller() const { return levelView->controller; }
    PresentationBoardView* view() const { return levelView->board; }
    CompletionCounter& counter() const { return controller()->counter; }
    glazons::PieceNode* pieceNode(const collapse::Point& p) const
    {
        return dynamic_cast<glazons::PieceNode*>(view()->getPiece(p));
    }

    // Fires the table's presentation of the event, as the controller would, with a counted completion.
    void fire(const std::shared_ptr<collapse::BoardEvent>& event, const std::string& label,
              std::function<void()> then = {})
    {
        controller()->getUIEventFactory()->getUiEvent(event)->fireEvent(event, controller(),
                                                                        counter().wrap(label, std::move(then)));
    }

    // Begins the play on the driver and waits (watchdog) until its completion ran.
    bool playThrough(std::shared_ptr<collapse::Play> play, const std::string& what)
    {
        play->setModel(board.model.get());
        auto finished = std::make_shared<bool>(false);
        if (!controller()->getInterpreter()->beginPlay(play, [finished]() { *finished = true; }))
            return false;
        return advanceUntil(host, [finished]() { return *finished; }, what);
    }

    void clearSounds()
    {
        // A sound is not played again within a tenth of a second of its last start.
        host.advance(0.2);
        stage::AudioPlayer::getInstance().clearJournal();
    }
    int timesPlayed(const std::string& prefix) const
    {
        int count = 0;
        for (const std::string& file : effectsPlayed())
            count += file.find("/" + prefix) != std::string::npos ? 1 : 0;
        return count;
    }

    QuietStdout quiet;
    GameBoard board;
    std::shared_ptr<RecordingPlayMode> playMode;
    stage::Handle<PresentationLevelView> levelView;
};

} // namespace korvane::test
