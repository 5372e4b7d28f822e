// The game's hint fixture: the game's match shapes (with the pair shape of powerup swaps) on a
// board from text whose possible moves are listed in a fixed order, the game's board view over
// it, a game history whose counts the test sets, and a chooser whose booster bar is scripted.
#pragma once

#include "collapse/DataModels/Board/KVBoardDataSource.h"
#include "collapse/KVCollapseServiceLocator.h"
#include "collapse/KVMatch.h"
#include "collapse/KVShape.h"
#include "collapse/KVSwap.h"
#include "game/Controllers/UI/GZMoveChooser.h"
#include "game/GZCellUtility.h"
#include "game/GZCollapseFactory.h"
#include "game/GZGameHistory.h"
#include "game/GZMatchFactory.h"
#include "game/GZPieceFactory.h"
#include "game/GZPowerupSwapConfigurator.h"
#include "level/KVLevelId.h"
#include "tests/collapse/KVBoardScenario.h"
#include "tests/game/GZBoardViewFixture.h"
#include "userinterface/KVUserInterfaceState.h"

#include <algorithm>
#include <map>
#include <string>
#include <tuple>

namespace korvane::test {

// Counts kept in memory, so that each test starts from the counts it sets.
class SetHistory : public glazons::GameHistory
{
public:
    // operator[] starts a missing key at 0, so the first call leaves 1.
    void incrementValueWithKey(const std::string& name) override { ++values[name]; }
    // Looks up with find so that reading a key does not add it; a key that was not set counts as
    // 0.
    int getValueWithKey(const std::string& name) override
    {
        auto found = values.find(name);
        return found != values.end() ? found->second : 0;
    }
    // Stores under a prefixed key in the same map as the plain counts, so assigning values
    // afterwards wipes it.
    void setCreated(const collapse::Powerup::Type* type, int count) { values[kCreatedPrefix + getKey(type)] = count; }
    void setLaunched(const collapse::BoardEvent::EventType* type, int count)
    {
        values[kLaunchedPrefix + getKey(type)] = count;
    }

    std::map<std::string, int> values;
};

// The possible moves by their lower cell, bottom row first, then by the other cell.
class OrderedMovesModel : public TestMatchBoardModel
{
public:
    using TestMatchBoardModel::TestMatchBoardModel;

    MoveList allMoves() const override
    {
        MoveList moves = TestMatchBoardModel::allMoves();
        // The lower cell, or the left one within a row, leads whichever way the swap was listed. A
        // swap from (3,0) to (2,0) gets the key (0,2,0,3) and so comes before (2,0) with (2,1),
        // whose key is (0,2,1,2).
        auto key = [](const std::shared_ptr<collapse::Move>& move) {
            auto swap = std::dynamic_pointer_cast<collapse::Swap>(move);
            // A move that is not a swap gets the default point twice, so such moves share a key
            // and the stable sort keeps their order.
            collapse::Point a = swap ? swap->getFrom() : collapse::Point();
            collapse::Point b = swap ? swap->getTo() : collapse::Point();
            if (std::make_tuple(b.y, b.x) < std::make_tuple(a.y, a.x))
                std::swap(a, b);
            return std::make_tuple(a.y, a.x, b.y, b.x);
        };
        std::stable_sort(moves.begin(), moves.end(), [&key](const auto& l, const auto& r) { return key(l) < key(r); });
        return moves;
    }
};

// The booster bar the chooser would ask, scripted.
class ScriptedBarChooser : public glazons::MoveChooser
{
public:
    using glazons::MoveChooser::MoveChooser;

    bool isBowlingBallAvailable() override { return bowlingAvailable; }
    // Follows cannonText, so a test gives the bar a cannon by setting a text.
    bool isCannonAvailable() override { return !cannonText.empty(); }
    std::string getCannonText() override { return cannonText; }

    bool bowlingAvailable = false;
    bool bowlingPressed = false;
    bool cannonReady = false;
    std::string cannonText;
    int stars = 0;
    int masksShown = 0;
    // One element per call, in call order, so a test can tell no call from a call with false.
    std::vector<bool> barEnabled;

protected:
    bool isBowlingBallPressed() override { return bowlingPressed; }
    bool canFirstCannonShoot() override { return cannonReady; }
    void showFirstCannonMask() override { ++masksShown; }
    void setBoosterBarEnabled(bool enabled) override { barEnabled.push_back(enabled); }
    int getStarsAchieved(const level::LevelId&) override { return stars; }
};

// Sets up the global service locator for the length of one test and keeps the board's source,
// model and view together. The locator is given a pointer to the history member, so it has to be
// destroyed before the members go.
class GameHintFixture : public BoardLookFixture
{
protected:
    GameHintFixture()
    {
        // A locator left from before is removed first, since this one must be built with the
        // test's own history.
        if (collapse::CollapseServiceLocator::peekInstance() != nullptr)
            collapse::CollapseServiceLocator::destroy();
        collapse::CollapseServiceLocator::init(new glazons::CollapseFactory(), new glazons::MatchFactory(),
                                               new glazons::PowerupSwapConfigurator(), new glazons::PieceFactory(),
                                               new glazons::CellUtility(), nullptr, &history);
        // Seven types cover the digits 0 to 6 that the boards use.
        definition()->setTypeCount(7);
    }
    // Takes things down from the top: the view, with the pool drained so that pending releases are
    // carried out, then the model, then the source it was built on. The locator goes last because
    // the model was also built with its game definition.
    ~GameHintFixture() override
    {
        if (view)
            view->removeFromParent();
        view.reset();
        stage::ReleasePool::instance().drain();
        model.reset();
        source.reset();
        // The level is global state; without this reset the next test would start on the level of
        // this one.
        userinterface::UserInterfaceState::getInstance()->getCurrentLevel() = level::LevelId();
        collapse::CollapseServiceLocator::destroy();
    }

    collapse::GameDefinition* definition() const
    {
        return collapse::CollapseServiceLocator::getInstance()->getGameDefinition();
    }

    // The board (top row first) in the game's view; the possible moves are listed.
    void showBoard(const BoardRows& rows)
    {
        // There is nothing to remove on the first call; later calls take the old view off the
        // scene before its handle is dropped.
        if (view)
            view->removeFromParent();
        view.reset();
        stage::ReleasePool::instance().drain();
        // Width and height are set before the source and the model are built with the definition.
        // The teaching board gives 6 and 5.
        definition()->setWidth(BoardText::width(rows));
        definition()->setHeight(BoardText::height(rows));
        source = std::make_unique<collapse::BoardDataSource>(BoardText::boardSection(rows), definition(), nullptr, 7,
                                                             1.0f);
        model = std::make_shared<OrderedMovesModel>(
            source.get(), collapse::CollapseServiceLocator::getInstance()->getMatchFactory()->getMatchGameDefinition(),
            definition());
        model->setDelegate(&delegate);
        BoardText::placePieces(*model->getState(), rows);
        view = RecordingBoardView::create();
        // The view takes its time from the host, so a test decides how far it moves on. The lambda
        // keeps this, so the view must not outlive the fixture.
        view->clock = [this]() { return host.getElapsed(); };
        scene->addChild(view.get());
        view->getController()->loadLevel(model);
        // Comes after the pieces are placed, since the list is worked out from them.
        model->calculateAllMoves();
    }

    // There must be a piece at p. A powerup can turn a swap into a move, so the cached list is
    // worked out again at once.
    void giveAndRelist(collapse::Point p, std::shared_ptr<collapse::Powerup> powerup)
    {
        model->getState()->pieceAt(p)->setPowerup(std::move(powerup));
        model->calculateAllMoves();
    }

    // Changes the global current level and leaves the board alone, so it can come before or after
    // showBoard().
    static void playLevel(int world, int level)
    {
        userinterface::UserInterfaceState::getInstance()->setCurrentLevel(level::LevelId(world, level));
    }

    // An empty name stands for a null move, a move that is not a swap, or a swap without a match.
    static std::string shapeOf(const std::shared_ptr<collapse::Move>& move)
    {
        auto swap = std::dynamic_pointer_cast<collapse::Swap>(move);
        return swap && swap->getMatch() ? swap->getMatch()->getShape()->getName() : std::string();
    }

    SetHistory history;
    std::unique_ptr<collapse::BoardDataSource> source;
    std::shared_ptr<OrderedMovesModel> model;
    RecordingDelegate delegate;
    stage::Handle<RecordingBoardView> view;
};

} // namespace korvane::test
