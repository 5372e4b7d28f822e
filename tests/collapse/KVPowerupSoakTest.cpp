// Many automatic moves on a board that keeps receiving powerups of every kind, with every swap
// combination registered: no failed check, no endless play, and the board stays full.
#include "collapse/DataModels/Board/KVBoardDataSource.h"
#include "collapse/KVBoxerPowerup.h"
#include "collapse/KVColorBombPowerup.h"
#include "collapse/KVDoubleColorBombPowerup.h"
#include "collapse/KVLinearPowerup.h"
#include "collapse/KVManualAllDirectionsPowerup.h"
#include "collapse/KVManualFatLinearPowerup.h"
#include "collapse/KVManualLinearPowerup.h"
#include "collapse/KVManualMultipleLinearPowerup.h"
#include "collapse/KVMultipleLinearPowerup.h"
#include "collapse/KVPowerSwapAssigner.h"
#include "collapse/KVSecretAgentPowerup.h"
#include "collapse/KVStagedBoxerPowerup.h"
#include "collapse/KVTriggerColorBombBoxerSwapEvent.h"
#include "collapse/KVTriggerColorBombLinearSwapEventV2.h"
#include "collapse/KVTriggerColorBombManualAllDirectionsSwapEvent.h"
#include "collapse/KVTriggerColorBombManualLinearSwapEvent.h"
#include "collapse/KVTriggerColorBombManualMultipleLinearSwapEvent.h"
#include "collapse/KVTriggerColorBombMultipleLinearSwapEvent.h"
#include "collapse/KVTriggerColorBombSecretAgentSwapEvent.h"
#include "collapse/KVTriggerColorBombStagedBoxerSwapEvent.h"
#include "collapse/KVTriggerDoubleColorBombPowerupEvent.h"
#include "collapse/KVTriggerDoubleLinearPowerupEvent.h"
#include "collapse/KVTriggerDoubleSecretAgentPowerupEvent.h"
#include "collapse/KVTriggerDoubleStagedBoxerPowerupEvent.h"
#include "collapse/KVTriggerDoubleTriLinearPowerupEvent.h"
#include "collapse/KVTriggerFatLinearPowerupEvent.h"
#include "collapse/KVTriggerMaxLengthSecretAgentPowerupEvent.h"
#include "collapse/KVTriggerTriLinearPowerupEvent.h"
#include "data/KVDataManager.h"
#include "platform/system/Random.h"
#include "tests/collapse/KVPowerupTestSupport.h"
#include "tests/support/KVAssertGuard.h"
#include "tests/support/KVLogCapture.h"

#include <gtest/gtest.h>

using namespace korvane::collapse;

namespace {

// Swaps of two powerups become the registered combination, as the game's assigner does.
class TableSwapAssigner : public PowerSwapAssigner
{
public:
    // A null result means the swap makes no combination. The piece checks stand first because the
    // later operands dereference both pieces.
    std::shared_ptr<BoardEvent> getEvent(std::shared_ptr<Piece> a, std::shared_ptr<Piece> b) override
    {
        if (!a || !b || !a->getPowerup() || !b->getPowerup())
            return nullptr;
        // The table is fetched through the locator on each call, so the assigner holds no pointer
        // that could outlast the engine built for one seed.
        return CollapseServiceLocator::getInstance()->getPowerupSwapConfigurator()->getEventType(a, b);
    }
};

// Keeps the launching factory's behaviour and replaces just the swap assigner, which routes swaps
// of two powerups through the registered table.
class SoakMatchFactory : public korvane::test::LaunchingMatchFactory
{
public:
    // Each call hands out a new assigner and the factory keeps no pointer to it, so releasing it
    // falls to the caller.
    PowerSwapAssigner* createPowerSwapAssigner() override { return new TableSwapAssigner(); }
};

// The flag is true for each pair of two different kinds and false for each pair of the same kind;
// a new entry should follow that pattern. The double colour bomb and the manual fat line have no
// entry, so on this board they go off by themselves or through other events, not as a registered
// pair.
void registerEveryCombination(PowerupSwapConfigurator& table)
{
    table.addEventToMap<LinearPowerup, ColorBombPowerup, TriggerColorBombLinearSwapEventV2>(true);
    table.addEventToMap<StagedBoxerPowerup, ColorBombPowerup, TriggerColorBombStagedBoxerSwapEvent>(true);
    table.addEventToMap<BoxerPowerup, ColorBombPowerup, TriggerColorBombBoxerSwapEvent>(true);
    table.addEventToMap<MultipleLinearPowerup, ColorBombPowerup, TriggerColorBombMultipleLinearSwapEvent>(true);
    table.addEventToMap<SecretAgentPowerup, ColorBombPowerup, TriggerColorBombSecretAgentSwapEvent>(true);
    table.addEventToMap<ManualLinearPowerup, ColorBombPowerup, TriggerColorBombManualLinearSwapEvent>(true);
    table.addEventToMap<ManualMultipleLinearPowerup, ColorBombPowerup, TriggerColorBombManualMultipleLinearSwapEvent>(
        true);
    table.addEventToMap<ManualAllDirectionsPowerup, ColorBombPowerup, TriggerColorBombManualAllDirectionsSwapEvent>(
        true);
    table.addEventToMap<ColorBombPowerup, ColorBombPowerup, TriggerDoubleColorBombPowerupEvent>(false);
    table.addEventToMap<LinearPowerup, LinearPowerup, TriggerDoubleLinearPowerupEvent>(false);
    table.addEventToMap<StagedBoxerPowerup, StagedBoxerPowerup, TriggerDoubleStagedBoxerPowerupEvent>(false);
    table.addEventToMap<SecretAgentPowerup, SecretAgentPowerup, TriggerDoubleSecretAgentPowerupEvent>(false);
    table.addEventToMap<MultipleLinearPowerup, MultipleLinearPowerup, TriggerDoubleTriLinearPowerupEvent>(false);
    table.addEventToMap<LinearPowerup, StagedBoxerPowerup, TriggerFatLinearPowerupEvent>(true);
    table.addEventToMap<LinearPowerup, MultipleLinearPowerup, TriggerTriLinearPowerupEvent>(true);
    table.addEventToMap<SecretAgentPowerup, LinearPowerup, TriggerMaxLengthSecretAgentPowerupEvent>(true);
}

// Needs an installed engine, because a line made without a rotation draws one from the current
// geometry. That also means some kinds use up more random numbers than others, so adding or
// reordering cases changes the whole run of a seed.
std::shared_ptr<Powerup> randomPowerup()
{
    // The remainder picks one of 12 outcomes for 11 kinds: the plain line comes up twice, as case
    // 0 with a drawn rotation and as the default with rotation 1. The default also guarantees that
    // a powerup is returned for every draw.
    switch (platform::random::lrand48() % 12)
    {
    case 0: return std::make_shared<LinearPowerup>();
    case 1: return std::make_shared<MultipleLinearPowerup>();
    case 2: return std::make_shared<BoxerPowerup>();
    case 3: return std::make_shared<StagedBoxerPowerup>(2);
    case 4: return std::make_shared<SecretAgentPowerup>(1);
    case 5: return std::make_shared<ColorBombPowerup>();
    case 6: return std::make_shared<DoubleColorBombPowerup>();
    case 7: {
        // The manual lines get one direction by hand: this one points along y with (0, -1), the
        // fat one below along x with (1, 0).
        auto manual = std::make_shared<ManualLinearPowerup>();
        manual->getDirections().push_back(Point(0, -1));
        return manual;
    }
    case 8: {
        auto manual = std::make_shared<ManualFatLinearPowerup>();
        manual->getDirections().push_back(Point(1, 0));
        return manual;
    }
    case 9: return std::make_shared<ManualMultipleLinearPowerup>();
    case 10: return std::make_shared<ManualAllDirectionsPowerup>();
    default: return std::make_shared<LinearPowerup>(1u);
    }
}

} // namespace

// Each seed builds a new engine and plays 1200 moves, 3600 in all. A move first drops up to two
// powerups, then picks a combination swap, a listed move or a tap, resolves it and checks the
// board.
TEST(PowerupSoakTest, thousandsOfMovesWithEveryPowerupAndCombinationKeepTheBoardFullWithoutAFailedCheck)
{
    for (uint64_t seed : {1u, 2u, 3u})
    {
        // Adds the seed to each failure message; together with the printed move number it is
        // enough to replay the failing case.
        SCOPED_TRACE(seed);
        // The data manager is shared by the whole process, so values left by an earlier test or
        // seed would otherwise carry into this one.
        korvane::data::DataManager::getInstance()->clear();
        // Seeding comes before the engine and the starting pieces are made, so their draws are
        // repeatable too.
        platform::random::seedAll(seed);
        korvane::test::LogCapture log;
        // The locator receives the address of this local, so it has to stay in scope until
        // destroy() at the end of the pass.
        korvane::collapse::GameHistory history;
        // An engine left over from another test has to go before init installs a new one; the peek
        // covers the case where there is none.
        if (CollapseServiceLocator::peekInstance() != nullptr)
            CollapseServiceLocator::destroy();
        // The raw pointer is kept because the pair scan below asks the same table which neighbours
        // combine. The test does not delete it.
        auto* table = new PowerupSwapConfigurator();
        registerEveryCombination(*table);
        CollapseServiceLocator::init(new CollapseFactory(), new SoakMatchFactory(), table, new PieceFactory(),
                                     new CellUtility(), nullptr, &history);
        // From here on every failed check throws (installing the engine without an economy logs one).
        korvane::test::AssertThrowingScope throwing;
        GameDefinition* definition = CollapseServiceLocator::getInstance()->getGameDefinition();
        // Eight strings of eight dots, matching the width and height set next; the sizes must
        // agree with each other.
        const korvane::test::BoardRows rows(8, "........");
        definition->setWidth(8);
        definition->setHeight(8);
        BoardDataSource source(korvane::test::BoardText::boardSection(rows), definition, nullptr, 5, 1.0f);
        // The model is given the address of the source, which is why the source is declared first
        // and so outlives this variable.
        auto model = std::make_shared<MatchBoardModel>(
            &source, CollapseServiceLocator::getInstance()->getMatchFactory()->getMatchGameDefinition(), definition);
        korvane::test::RecordingDelegate delegate;
        model->setDelegate(&delegate);
        std::shared_ptr<BoardState> state = model->getState();
        // Fills all 64 cells with types 0 to 4, so the board is full before the first move.
        // Ready-made matches are not avoided.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                state->setPieceAt(std::make_shared<Piece>(static_cast<int>(platform::random::lrand48() % 5)), Point(x, y));

        int combinations = 0;
        int fired = 0;
        for (int move = 0; move < 1200; ++move)
        {
            // Keep powerups of every kind coming onto plain pieces.
            for (int i = 0; i < 2; ++i)
            {
                // One draw after the other (the row first): the order in which a call's arguments
                // are evaluated differs between compilers' targets, and the game must not.
                const int row = static_cast<int>(platform::random::lrand48() % 8);
                const Point at(static_cast<int>(platform::random::lrand48() % 8), row);
                std::shared_ptr<Piece> piece = state->pieceAt(at);
                // A cell that already holds a powerup is skipped without a second try, so a move
                // adds zero, one or two powerups.
                if (!piece || piece->getPowerup())
                    continue;
                std::shared_ptr<Powerup> powerup = randomPowerup();
                // Colour bombs and the manual kinds carry no colour; without this step the piece
                // would keep its old type beside the powerup.
                if (powerup->shouldRemovePieceType())
                    piece->setType(Piece::kNoType);
                piece->setPowerup(powerup);
            }
            std::shared_ptr<Play> play;
            std::vector<std::pair<Point, Point>> pairs;
            // Looking only right and down lists each neighbouring pair once: 7 x 8 across plus 8 x
            // 7 down gives at most 112. Steps over the edge, such as (8, y), are also looked up
            // and have to come back null to be dropped.
            for (int y = 0; y < 8; ++y)
            {
                for (int x = 0; x < 8; ++x)
                {
                    for (const Point& step : {Point(1, 0), Point(0, 1)})
                    {
                        std::shared_ptr<Piece> a = state->pieceAt(Point(x, y));
                        std::shared_ptr<Piece> b = state->pieceAt(Point(x, y) + step);
                        // The event returned here is used only as a yes or no answer and is then
                        // discarded; the swap gets its own when it is played.
                        if (a && b && a->getPowerup() && b->getPowerup() && table->getEventType(a, b))
                            pairs.emplace_back(Point(x, y), Point(x, y) + step);
                    }
                }
            }
            const int fromRow = static_cast<int>(platform::random::lrand48() % 8);
            const Point from(static_cast<int>(platform::random::lrand48() % 8), fromRow);
            // The coin is tossed only when a pair exists, so about half of such moves become
            // combinations.
            if (!pairs.empty() && platform::random::lrand48() % 2 == 0)
            {
                ++combinations;
                const auto& pair = pairs[static_cast<size_t>(platform::random::lrand48()) % pairs.size()];
                auto swap = std::make_shared<Swap>(pair.first, pair.second);
                // This swap is built by hand rather than taken from the model's move list, so it
                // has to be told its model before it is played.
                swap->setModel(model.get());
                play = swap;
            }
            else
            {
                MatchBoardModel::MoveList moves = model->allMoves();
                // With moves available, two draws in three take one of them. A tap therefore has a
                // chance of at least 1/2 x 1/3 = 1/6 per move, about 200 in 1200, well above the
                // 50 required at the end.
                if (!moves.empty() && platform::random::lrand48() % 3 != 0)
                {
                    play = moves[static_cast<size_t>(platform::random::lrand48()) % moves.size()];
                }
                else
                {
                    // A tap on a random cell fires whatever stands there.
                    ++fired;
                    play = std::make_shared<korvane::test::ScriptedPlay>(
                        BoardEvent::EventList{std::make_shared<LaunchEvent>(from)});
                }
            }
            // Resolves the whole play, with all its waves, before returning; the checks below read
            // the board as it stands afterwards.
            std::shared_ptr<BoardDelta> delta = model->boardDeltaForPlay(play);
            for (CollapseDelta* step : delta->getCollapses())
            {
                for (const auto& event : step->getEvents())
                    event->clear();
            }
            // ASSERT leaves the test at once, so no further moves are played on a board that is
            // already wrong.
            ASSERT_FALSE(model->hasDelayedEvents()) << move;
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x)
                    ASSERT_TRUE(state->pieceAt(Point(x, y))) << move << " at " << x << "," << y;
        }
        // A play that fails to settle is recognised by its log text, which is why the capture
        // spans the whole pass.
        EXPECT_FALSE(log.contains("did not settle"));
        // These two counts keep the test from passing without having exercised combinations and
        // taps.
        EXPECT_GT(combinations, 20);
        EXPECT_GT(fired, 50);
        CollapseServiceLocator::destroy();
    }
}
