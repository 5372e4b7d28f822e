// A board built from text with the engine installed, a model delegate that records what the model
// reports, and the small test services that make plays deterministic: an assigner that launches
// every matched piece (the engine's own clears nothing) and a filler with scripted types.
#pragma once

#include "tests/support/KVEventTrees.h"
#include "collapse/DataModels/Board/KVBoardDataSource.h"
#include "collapse/DataModels/KVMatchBoardModel.h"
#include "collapse/KVBoardDelta.h"
#include "collapse/KVCollapseFactory.h"
#include "collapse/KVCollapseServiceLocator.h"
#include "collapse/KVGameDefinition.h"
#include "collapse/KVLaunchEvent.h"
#include "collapse/KVMatchFactory.h"
#include "collapse/KVMatchPieceAssigner.h"
#include "collapse/KVNewPiece.h"
#include "collapse/KVNewPieceFiller.h"
#include "collapse/KVPlay.h"
#include "collapse/KVPowerupSwapConfigurator.h"
#include "collapse/KVSwap.h"
#include "collapse/Utility/KVCellUtility.h"
#include "collapse/Utility/KVGameHistory.h"
#include "tests/collapse/KVCollapseTestSupport.h"
#include "tests/support/KVBoardText.h"

#include <memory>
#include <string>
#include <vector>

namespace korvane::test {

// Answers for one matched cell at a time. The match itself is ignored, so the shape or length of a
// line makes no difference to what happens to its pieces.
class LaunchingAssigner : public collapse::MatchPieceAssigner
{
public:
    std::shared_ptr<collapse::BoardEvent> event(collapse::Match*, collapse::BoardDataModel* model,
                                                const collapse::Point& at) override
    {
        // An empty cell has no piece to launch and yields a null event.
        std::shared_ptr<collapse::Piece> piece = model->getState()->pieceAt(at);
        return piece ? piece->launchEvent(at, true) : nullptr;
    }
};

class LaunchingMatchFactory : public collapse::MatchFactory
{
public:
    // Makes a new assigner on each call and keeps no pointer to it.
    collapse::MatchPieceAssigner* createAssigner() override { return new LaunchingAssigner(); }
};

// Hands out the scripted types in turn, from the start again after the last.
class ScriptedFiller : public collapse::NewPieceFiller
{
public:
    // The types are taken by value, so the filler does not depend on the caller's list staying
    // alive.
    ScriptedFiller(collapse::BoardDataModel* model, std::vector<int> types)
        : NewPieceFiller(model), m_types(std::move(types))
    {
    }

    std::vector<collapse::NewPiece*> fill(std::vector<collapse::PieceMovement*> movements) override
    {
        std::vector<collapse::NewPiece*> pieces;
        for (collapse::PieceMovement* movement : movements)
        {
            // With an empty script each piece is typeless, and the test for it also avoids a
            // modulo by zero. With {3, 0, 2}, the fourth movement has index 3 % 3 = 0 and gets
            // type 3 again.
            int type = m_types.empty() ? collapse::Piece::kNoType : m_types[m_next++ % m_types.size()];
            // The result has one new piece per movement in the same order, so the order of the
            // movements decides which column gets which type.
            pieces.push_back(new collapse::NewPiece(std::make_shared<collapse::Piece>(type), movement));
        }
        return pieces;
    }

private:
    std::vector<int> m_types;
    // Runs on across waves and plays, so a later refill carries on where the last one stopped.
    size_t m_next = 0;
};

// Only counts and records, so a test can compare exact totals after a play. The totals run on over
// all plays of a scenario, as nothing here resets them.
class RecordingDelegate : public collapse::BoardModelDelegate
{
public:
    void decrementRemainingMoves() override { ++movesUsed; }
    void addScore(int points) override { score += points; }
    // Answers that the goal is not reached, so a play is not ended by a win reported from here.
    bool checkGoal() override
    {
        ++goalChecks;
        return false;
    }
    void notifyPieceDestroyed(const collapse::Piece*) override { ++piecesDestroyed; }
    void notifyCellDestroyed(const collapse::Cell*) override { ++cellsDestroyed; }
    // Keeps the order of the reports and repeated keys, so two blasts of one kind give two
    // entries.
    void notifyPowerupLaunched(const std::string& key) override { powerupsLaunched.push_back(key); }

    int movesUsed = 0;
    int score = 0;
    int goalChecks = 0;
    int piecesDestroyed = 0;
    int cellsDestroyed = 0;
    std::vector<std::string> powerupsLaunched;
};

// A play that adds the given events as its children.
class ScriptedPlay : public collapse::Play
{
public:
    explicit ScriptedPlay(collapse::BoardEvent::EventList events) : m_events(std::move(events)) {}
    // Adds the same event objects the test passed in, not copies, so a test can look for its own
    // event in the steps afterwards. Doing the play a second time would add them again.
    void doEvent() override
    {
        for (auto& event : m_events)
            addChild(event);
    }
    void notifyDelegate(collapse::BoardInterpreterDelegate* delegate, std::function<void()> done) override
    {
        notifyDelegateWithSelf(delegate, std::move(done));
    }
    std::string getDescription() override { return "ScriptedPlay"; }
    bool canPlay() override { return true; }

private:
    collapse::BoardEvent::EventList m_events;
};

// The engine installed with the launching assigner and a game history for the scope's life.
class ScenarioEngine
{
public:
    // Only one engine can be installed at a time, because the locator is global. The default cell
    // utility is made anew for each call that passes none.
    explicit ScenarioEngine(collapse::CellUtility* cellUtility = new collapse::CellUtility())
    {
        // A locator left over from earlier code is removed first, so that init starts from none.
        if (collapse::CollapseServiceLocator::peekInstance() != nullptr)
            collapse::CollapseServiceLocator::destroy();
        // The locator gets the address of the history member, so it must be destroyed before this
        // object's members are.
        collapse::CollapseServiceLocator::init(new collapse::CollapseFactory(), new LaunchingMatchFactory(),
                                               new collapse::PowerupSwapConfigurator(), new collapse::PieceFactory(),
                                               cellUtility, nullptr, &history);
    }
    // The body runs before the history member is destroyed, which keeps the locator's pointer to
    // it valid to the end.
    ~ScenarioEngine() { collapse::CollapseServiceLocator::destroy(); }
    // A copy would destroy the shared locator a second time, while the locator still pointed to
    // the history of the first object.
    ScenarioEngine(const ScenarioEngine&) = delete;
    ScenarioEngine& operator=(const ScenarioEngine&) = delete;

    collapse::GameDefinition* definition() const
    {
        return collapse::CollapseServiceLocator::getInstance()->getGameDefinition();
    }
    collapse::MatchFactory* matchFactory() const
    {
        return collapse::CollapseServiceLocator::getInstance()->getMatchFactory();
    }

    collapse::GameHistory history;
};

class BoardScenario
{
public:
    BoardScenario(const BoardRows& rows, const data::Value& cells = data::Value(), int typeCount = 5)
    {
        collapse::GameDefinition* definition = engine.definition();
        // The size comes from the text and is set before the data source and the model are built,
        // as both receive this definition.
        definition->setWidth(BoardText::width(rows));
        definition->setHeight(BoardText::height(rows));
        source = std::make_unique<collapse::BoardDataSource>(BoardText::boardSection(rows, cells), definition, nullptr,
                                                             typeCount, 1.0f);
        model = std::make_shared<collapse::MatchBoardModel>(
            source.get(), engine.matchFactory()->getMatchGameDefinition(), definition);
        model->setDelegate(&delegate);
        // Done last, because the pieces go into the state that the model owns.
        BoardText::placePieces(*model->getState(), rows);
    }

    // This body runs before the members are destroyed, so the model and the engine still exist
    // while the trees are taken apart. Trees from plays are reached through the deltas, and those
    // of single events through ran.
    ~BoardScenario()
    {
        // Event trees hold their parents and children; release them as the play driver would.
        for (const auto& delta : deltas)
            releaseEventTrees(delta);
        for (const auto& event : ran)
            releaseEventTree(event);
    }

    // Each call installs a new filler that starts at its first type, so a second script replaces
    // the first wherever that had got to. The filler gets a plain pointer and does not own the
    // model.
    void script(std::vector<int> types) { model->setNewPieceFiller(std::make_shared<ScriptedFiller>(model.get(), types)); }

    // Keeps both the play and its delta, so plays[i] and deltas[i] belong together. A test can ask
    // plays[0] whether its move was invalid after the swap has returned.
    std::shared_ptr<collapse::BoardDelta> play(std::shared_ptr<collapse::Play> play)
    {
        plays.push_back(play);
        deltas.push_back(model->boardDeltaForPlay(play));
        return deltas.back();
    }

    std::shared_ptr<collapse::BoardDelta> swap(collapse::Point from, collapse::Point to)
    {
        auto swap = std::make_shared<collapse::Swap>(from, to);
        // The swap gets its model here, before it is handed over; a ScriptedPlay is passed on
        // without one.
        swap->setModel(model.get());
        return play(swap);
    }

    // All the launches are children of a single play, so they belong to the same first wave and
    // count as one move at most.
    std::shared_ptr<collapse::BoardDelta> launchAt(const std::vector<collapse::Point>& points)
    {
        collapse::BoardEvent::EventList events;
        for (const collapse::Point& p : points)
            events.push_back(std::make_shared<collapse::LaunchEvent>(p));
        return play(std::make_shared<ScriptedPlay>(events));
    }

    // Gives the same text form the board was built from, so it can be compared with BoardRows
    // directly. Typeless pieces show as *.
    BoardRows board() const { return BoardText::render(*model->getState(), *source); }
    std::shared_ptr<collapse::Cell> cell(collapse::Point p) const { return model->getState()->cellAt(p); }
    std::shared_ptr<collapse::Piece> piece(collapse::Point p) const { return model->getState()->pieceAt(p); }

    // Declared first, so the locator is in place before the source and the model are made and is
    // destroyed after them.
    ScenarioEngine engine;
    // The model holds a plain pointer to the source. As the source is declared before the model,
    // it is destroyed after it.
    std::unique_ptr<collapse::BoardDataSource> source;
    std::shared_ptr<collapse::MatchBoardModel> model;
    RecordingDelegate delegate;
    std::vector<std::shared_ptr<collapse::Play>> plays;
    std::vector<std::shared_ptr<collapse::BoardDelta>> deltas;
    // The events run by themselves (run below), released with the scenario.
    std::vector<std::shared_ptr<collapse::BoardEvent>> ran;
};

// Runs one event on the scenario's board by itself, outside a play: as the engine readies an event
// before it does it.
inline void run(BoardScenario& scenario, const std::shared_ptr<collapse::BoardEvent>& event)
{
    // Kept so that the destructor can release the tree that doEvent may build below this event.
    scenario.ran.push_back(event);
    // The model has to be set before doEvent, since events reach the board through it. Children
    // added by doEvent are not run here, so a test can examine them while the board still holds
    // its pieces.
    event->setModel(scenario.model.get());
    event->prepareForUse();
    event->doEvent();
}

} // namespace korvane::test
