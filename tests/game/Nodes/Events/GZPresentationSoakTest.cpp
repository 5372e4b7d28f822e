// Random play on every sample level with the game's presentations and the real play driver: every
// presentation completes exactly once (the watchdog fails a play that waits 30 simulated seconds),
// the board view's effects are gone a few seconds after each play, and the piece nodes match the
// model's pieces. Random event trees of random kinds through the table keep the same rule.
//
// KV_SOAK_MOVES sets the moves per level (2,000 by default; 200 in a sanitizer build, whose
// instrumented frames cost ten times as much).
#include "collapse/DataModels/KVLevelDataModel.h"
#include "collapse/DataModels/KVLevelDataSource.h"
#include "collapse/DataModels/KVMatchBoardModel.h"
#include "collapse/KVBoardInitializer.h"
#include "collapse/KVCollapseFactory.h"
#include "collapse/KVCollapseServiceLocator.h"
#include "collapse/KVMatchFactory.h"
#include "collapse/KVColorBombPowerup.h"
#include "collapse/KVDoubleColorBombPowerup.h"
#include "collapse/KVLinearPowerup.h"
#include "collapse/KVStagedBoxerPowerup.h"
#include "collapse/KVSwap.h"
#include "data/KVJsonValueFormatter.h"
#include "economy/KVEconomy.h"
#include "game/GZCellUtility.h"
#include "game/GZCollapseFactory.h"
#include "game/GZGameHistory.h"
#include "game/GZMatchFactory.h"
#include "game/GZPieceFactory.h"
#include "game/GZPostPlay.h"
#include "game/GZPowerupSwapConfigurator.h"
#include "platform/system/Random.h"
#include "tests/game/Nodes/Events/GZBoardPresentationFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <random>
#include <sstream>

namespace korvane::test {
namespace {

using collapse::Point;

// Plays seeded random games on the level files in the data directory, then fires random event
// trees on a fixed board, to check that presentations complete once and the board view comes to
// rest. The list of file names feeds the parameterised suite at the end. Each case installs the
// rules, builds source, level and model from JSON, and wires the controller. Each turn then
// settles any scramble, plays a swap, plays a PostPlay and compares view with model. The rules sit
// in a process-wide locator, so they go in before the level is created and are removed after it.
int soakMoves()
{
    const char* text = std::getenv("KV_SOAK_MOVES");
    // A value without a leading number, such as "abc", becomes 0 here, and zero or a negative
    // number falls back to the default in the return below.
    const int moves = text != nullptr ? std::atoi(text) : 0;
#if defined(__SANITIZE_ADDRESS__)
    constexpr int kDefaultMoves = 200;
#else
    constexpr int kDefaultMoves = 2000;
#endif
    return moves > 0 ? moves : kDefaultMoves;
}

std::vector<std::string> sampleLevels()
{
    std::vector<std::string> levels;
    // The names are needed while the suite registers its cases, before any fixture exists. The
    // iterator does not enter subdirectories, and it throws if the directory cannot be opened.
    for (const auto& entry : std::filesystem::directory_iterator(std::string(KV_TEST_SOURCE_DIR) + "/data/levels"))
    {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && entry.path().extension() == ".json" && name != "master.json")
            levels.push_back(name);
    }
    // Directory order is unspecified, so sorting keeps the cases in the same order from run to run
    // and machine to machine.
    std::sort(levels.begin(), levels.end());
    return levels;
}

// The game's rules installed for the scope.
class GameRules
{
public:
    GameRules()
    {
        // The economy is set up once and stays up afterwards; the destructor takes down the
        // locator alone, so a later case finds the economy ready.
        if (!economy::Economy::isInitialized())
            economy::Economy::init();
        // A locator left by an earlier fixture is removed first, because the level must be built
        // by the game's factories.
        if (collapse::CollapseServiceLocator::peekInstance() != nullptr)
            collapse::CollapseServiceLocator::destroy();
        // The locator gets the address of the history member. That member is already constructed
        // when this body runs, although it is declared further down.
        collapse::CollapseServiceLocator::init(new glazons::CollapseFactory(), new glazons::MatchFactory(),
                                               new glazons::PowerupSwapConfigurator(), new glazons::PieceFactory(),
                                               new glazons::CellUtility(), nullptr, &history);
    }
    // The destructor body runs before the members are destroyed, so the locator is gone before the
    // history it points to.
    ~GameRules() { collapse::CollapseServiceLocator::destroy(); }
    // A copy would destroy the shared locator a second time and leave it pointing at the other
    // object's history, so copying is ruled out.
    GameRules(const GameRules&) = delete;
    GameRules& operator=(const GameRules&) = delete;

    glazons::GameHistory history;
};

class PresentationSoakTest : public BoardPresentationFixture, public ::testing::WithParamInterface<std::string>
{
protected:
    // The level view is inherited, so by default it would be destroyed after the members of this
    // class. The explicit resets turn that order round.
    ~PresentationSoakTest() override
    {
        // The views go before the board and the rules they show.
        if (levelView)
            levelView->removeFromParent();
        levelView.reset();
        // Nodes that the release pool still holds are let go here, while the level and the rules
        // exist.
        stage::ReleasePool::instance().drain();
        // The level was created from a raw pointer to the source, so it is released before the
        // source. The rules come last because their destructor removes the locator.
        level.reset();
        source.reset();
        rules.reset();
    }

    // Returns false when the factory yields no source or no match board, and the test then stops
    // at its first assertion. The rules must be installed before the locator is asked for a
    // factory, since their constructor replaces the locator.
    bool loadLevel(const std::string& file)
    {
        std::ifstream in(std::string(KV_TEST_SOURCE_DIR) + "/data/levels/" + file);
        std::stringstream text;
        text << in.rdbuf();
        data::Value root = data::JsonValueFormatter().parseString(text.str());
        rules = std::make_unique<GameRules>();
        collapse::CollapseServiceLocator* locator = collapse::CollapseServiceLocator::getInstance();
        source.reset(locator->getCollapseFactory()->createLevelDataSource(root));
        if (!source)
            return false;
        level.reset(locator->getCollapseFactory()->createLevelDataModel(source.get()));
        // A missing level and a board of another class both end up as a null model, so a single
        // check below covers the two.
        model = level ? std::dynamic_pointer_cast<collapse::MatchBoardModel>(level->getBoardModel()) : nullptr;
        if (!model)
            return false;
        // The initializer is optional: without one the board stays as the level data made it.
        if (auto initializer = locator->getMatchFactory()->createBoardInitializer(model))
            initializer->initialize();
        // The first turn picks from this list, so it has to be filled before the test loop starts;
        // later turns refresh it at their end.
        model->calculateAllMoves();
        playMode = std::make_shared<RecordingPlayMode>();
        levelView = BlastTestLevelView::create(playMode, host);
        scene->addChild(levelView.get());
        controller()->wire(model);
        return true;
    }

    // Begins the play and waits (watchdog) until the driver has finished it.
    bool play(std::shared_ptr<collapse::Play> play, const std::string& what)
    {
        play->setModel(model.get());
        // The flag is shared with the callback because the wait can give up while the driver still
        // holds that callback. A reference to a local would then dangle.
        auto finished = std::make_shared<bool>(false);
        // A play that the driver does not begin counts as done: there is nothing to wait for, and
        // the table check is skipped.
        if (!driver().beginPlay(play, [finished]() { *finished = true; }))
            return true;
        const bool done = advanceUntil(host, [finished]() { return *finished; }, what);
        // The table is checked even when the wait timed out, so a failing turn reports both.
        checkTable(what);
        return done;
    }

    // Waits while the level controller scrambles a board without moves; false when no scramble
    // could give it one (the level is lost then).
    bool settleScramble()
    {
        // The limit of 30 simulated seconds applies to each call, not to the whole level.
        const double start = host.getElapsed();
        // The three conditions cover the wait before a scramble starts, the scramble itself, and
        // completions still due from it or from an earlier event.
        while (model->needsScramble() || controller()->isBoardScrambling() || controller()->counter.outstanding() != 0)
        {
            // A recorded result means that the play mode has ended the level. False makes the turn
            // loop stop instead of failing on the spot.
            if (host.getElapsed() - start >= 30.0 || !playMode->results.empty())
                return false;
            host.step();
        }
        return true;
    }

    // Counts the filled slots of the board state; an empty cell has a null entry and adds nothing.
    // A board of 81 cells with 6 empty ones gives 75, the number of piece nodes the view must then
    // hold.
    size_t piecesOnModel() const
    {
        size_t count = 0;
        const auto& pieces = model->getState()->getPieces();
        for (int i = 0; i < pieces.size(); ++i)
            count += pieces.atIndex(i) ? 1 : 0;
        return count;
    }

    std::unique_ptr<GameRules> rules;
    std::unique_ptr<collapse::LevelDataSource> source;
    std::unique_ptr<collapse::LevelDataModel> level;
    // Shared with the level and kept here because each play is given the raw pointer.
    std::shared_ptr<collapse::MatchBoardModel> model;
};

TEST_P(PresentationSoakTest, everyPresentationCompletesOnceAndTheBoardSettlesAfterEachPlay)
{
    ASSERT_TRUE(loadLevel(GetParam()));
    // This generator picks the swaps. The platform's generator gets the same fixed seed, so draws
    // made through it repeat too and a failing turn can be reproduced.
    std::mt19937 random(20261228);
    platform::random::seedAll(20261228);
    // The board view's own children at rest: its layers.
    glazons::BoardView* view = board();
    // Effects are added as children of the board view, so a return to this count shows that they
    // have all gone. It has to be taken before the first play.
    const size_t layers = view->getChildren().size();
    const int moves = soakMoves();
    int played = 0;
    for (int turn = 0; turn < moves; ++turn)
    {
        // The level controller scrambles a board without moves after its delay.
        if (!settleScramble())
            break;
        // The model's list may hold moves of other kinds; only swaps are candidates here.
        std::vector<std::shared_ptr<collapse::Swap>> swaps;
        for (const auto& move : model->allMoves())
            if (auto swap = std::dynamic_pointer_cast<collapse::Swap>(move))
                swaps.push_back(swap);
        // Stopping here also keeps the modulo below from dividing by zero.
        if (swaps.empty())
            break;
        auto chosen = swaps[random() % swaps.size()];
        const std::string what = "turn " + std::to_string(turn) + " of " + GetParam();
        // A fresh swap between the same two cells is played, and the model's own object is only
        // read.
        ASSERT_TRUE(play(std::make_shared<collapse::Swap>(chosen->getFrom(), chosen->getTo()), what));
        if (!settleScramble())
            break;
        // The PostPlay can change the board again, so the moves are recalculated only after it and
        // any scramble it leads to.
        ASSERT_TRUE(play(std::make_shared<glazons::PostPlay>(), what + ", between moves"));
        if (!settleScramble())
            break;
        model->calculateAllMoves();
        ++played;
        ASSERT_EQ(controller()->counter.outstanding(), 0u) << what;
        // The effects remove themselves within a few seconds.
        ASSERT_TRUE(advanceUntil(host, [&]() { return view->getChildren().size() == layers; }, what + ": effects", 5.0));
        // Compared only once the effects are gone and no completion is due. A count above the
        // model's means a node was left behind, and one below means a piece has no node.
        ASSERT_EQ(view->getPieceNodes().size(), piecesOnModel()) << what;
    }
    // Leaving the loop early is allowed, but at least one whole turn must have finished. A stop in
    // the middle of turn 0 leaves the count at zero and fails.
    EXPECT_GT(played, 0);
    controller()->counter.expectEachOnce();
}

// Event trees of random kinds and random children, each played through the table and the driver.
class RandomEventTreesTest : public BoardPresentationFixture
{
protected:
    // Each cell takes the digit (x + y) % 4, so the rows begin 0123 and 1230. Neighbours always
    // differ, both across and down, and the board starts without a line of three.
    RandomEventTreesTest()
    {
        BoardRows rows;
        for (int y = 0; y < 9; ++y)
        {
            std::string row;
            for (int x = 0; x < 9; ++x)
                row += static_cast<char>('0' + (x + y) % 4);
            rows.push_back(row);
        }
        showLevel(rows);
    }

    // Events without a cell (the mole shuffle, an infestation) only as roots: the generic line
    // blast times its children by their distance, which the null point does not have.
    std::shared_ptr<collapse::BoardEvent> randomEvent(std::mt19937& random, bool root = false)
    {
        const Point p(static_cast<int>(random() % 9), static_cast<int>(random() % 9));
        // The cell is looked up anew for each event, because the board changes as earlier trees
        // are played.
        collapse::Cell* cell = scenario->model->getState()->cellAt(p).get();
        static const collapse::Powerup::Type* const kCauses[] = {
            nullptr, &collapse::LinearPowerup::s_type, &collapse::ColorBombPowerup::s_type,
            &collapse::DoubleColorBombPowerup::s_type, &collapse::StagedBoxerPowerup::s_type};
        // Kinds 0 to 17 have a case of their own and 18 falls to the marker event. Below the root,
        // 9 and 17 also become 18, so a child is a marker 3 times in 19 and a root once in 19.
        unsigned kind = static_cast<unsigned>(random() % 19);
        if (!root && (kind == 9 || kind == 17))
            kind = 18;
        switch (kind)
        {
        case 0:
            return std::make_shared<collapse::DestroyPieceEvent>(p, kCauses[random() % 5]);
        case 1:
        {
            auto bomb = std::make_shared<collapse::TriggerColorBombPowerupEvent>(p);
            bomb->setPieceType(static_cast<int>(random() % 4));
            return bomb;
        }
        case 2:
            return std::make_shared<collapse::TriggerLinearPowerupEvent>(p, static_cast<int>(random() % 3), nullptr);
        case 3:
            return std::make_shared<collapse::TriggerBoxerPowerupEvent>(p, nullptr, 1);
        case 4:
            return std::make_shared<collapse::WaterDecrementEvent>(p, static_cast<int>(random() % 3));
        case 5:
            return std::make_shared<collapse::ZombieDecrementEvent>(p, static_cast<int>(random() % 2));
        case 6:
            return std::make_shared<collapse::YetiAwakeEvent>(p);
        case 7:
            return std::make_shared<collapse::YetiPostPlayEvent>(p);
        case 8:
            return std::make_shared<glazons::DinoPieceStateEvent>(p);
        case 9:
            return std::make_shared<collapse::MoleShuffleEvent>();
        // Kinds 10 to 16 take the cell itself instead of its point. Nothing puts a bear, honey or
        // a hole there first, so these presentations must also complete on an ordinary cell.
        case 10:
            return std::make_shared<collapse::HitBearEvent>(cell);
        case 11:
            return std::make_shared<collapse::HitLadybugEvent>(cell);
        case 12:
            return std::make_shared<collapse::HoneyDecrementEvent>(cell);
        case 13:
            return std::make_shared<collapse::PunkDecrementEvent>(cell);
        case 14:
            return std::make_shared<collapse::CellDefreezeEvent>(cell);
        case 15:
            return std::make_shared<collapse::MoleHoleDecrementEvent>(cell);
        case 16:
            return std::make_shared<collapse::HitYetiEvent>(cell);
        case 17:
            return std::make_shared<collapse::ZombieInfestEvent>();
        default:
            return std::make_shared<MarkerEvent>(p);
        }
    }
};

TEST_F(RandomEventTreesTest, everyEventOfARandomTreeIsPresentedAndCompletesOnce)
{
    // The fixed seed gives the same trees on each run. A root has 0 to 3 children and one child in
    // three gets a child of its own, so a tree holds at most 7 events.
    std::mt19937 random(77);
    for (int tree = 0; tree < 300; ++tree)
    {
        auto root = randomEvent(random, true);
        const int children = static_cast<int>(random() % 4);
        for (int i = 0; i < children; ++i)
        {
            auto child = randomEvent(random);
            if (random() % 3 == 0)
                child->addChild(randomEvent(random));
            root->addChild(child);
        }
        // The trace names the root and its direct children; a grandchild is not listed.
        std::string shape = root->getDescription();
        for (const auto& child : root->getChildren())
            shape += " / " + child->getDescription();
        SCOPED_TRACE(shape);
        ASSERT_TRUE(playThrough({root}, "tree " + std::to_string(tree)));
        // A board left without moves is scrambled by the level controller after its delay; the
        // next tree waits for that too.
        auto settled = [&]() { return controller()->counter.outstanding() == 0 && !controller()->isBoardScrambling(); };
        ASSERT_TRUE(advanceUntil(host, settled, "the tree's completions"));
        // The condition can already hold in the gap between the last completion and a delayed
        // scramble. Two more seconds let that scramble begin, and the second wait sees it out.
        host.advance(2.0);
        ASSERT_TRUE(advanceUntil(host, settled, "the scramble after the tree"));
    }
    controller()->counter.expectEachOnce();
    // The 300 roots alone would give 300 firings, so a larger number shows that events below the
    // roots were presented as well.
    EXPECT_GT(controller()->counter.firings().size(), 300u);
}

// The test name is the file name without its five-character ".json" ending, with other characters
// turned into underscores because the framework accepts only letters, digits and underscores:
// "level-01.json" becomes "level_01". Names must be unique, so two files that differ only in such
// a character would clash.
INSTANTIATE_TEST_SUITE_P(SampleLevels, PresentationSoakTest, ::testing::ValuesIn(sampleLevels()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param.substr(0, info.param.size() - 5);
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

} // namespace
} // namespace korvane::test
