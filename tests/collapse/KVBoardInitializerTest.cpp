/*
 * Checks how a board gets its starting pieces: random fills that leave no match but offer a move,
 * pieces fixed by the level, blocked cells, and pollen placed for a goal. The Level helper builds
 * the data source, the model and the initializer in the order they depend on each other. Tests
 * then run the full initialize() or call single steps of the random initializer to look at one
 * effect alone. Log capture covers the cases where the setup has to report a problem.
 */
#include "collapse/Goals/KVLevelGoalPollen.h"
#include "collapse/KVBoardInitializer.h"
#include "collapse/KVMatch.h"
#include "collapse/KVNewPieceFiller.h"
#include "platform/system/Random.h"
#include "tests/collapse/KVBoardScenario.h"
#include "tests/support/KVLogCapture.h"

#include <gtest/gtest.h>

#include <set>

using namespace korvane::collapse;
using korvane::test::BoardRows;
using korvane::test::loadJson;
using korvane::test::parseJson;
using korvane::test::ScenarioEngine;

namespace {

struct Level
{
    Level(ScenarioEngine& engine, const korvane::data::Value& board, int typeCount, int width = 8, int height = 12)
    {
        // The size is set on the shared definition before the source and model are built from it.
        // Each Level overwrites the size left by the one before.
        engine.definition()->setWidth(width);
        engine.definition()->setHeight(height);
        source = std::make_unique<BoardDataSource>(board, engine.definition(), nullptr, typeCount, 1.0f);
        model = std::make_shared<MatchBoardModel>(source.get(), engine.matchFactory()->getMatchGameDefinition(),
                                                  engine.definition());
        initializer = engine.matchFactory()->createBoardInitializer(model);
    }

    // The model holds a raw pointer to the source, so the source is declared first and destroyed
    // last.
    std::unique_ptr<BoardDataSource> source;
    std::shared_ptr<MatchBoardModel> model;
    std::shared_ptr<BoardInitializer> initializer;
};

} // namespace

TEST(BoardInitializerTest, randomStartOnTheSampleBoardsHasNoMatchAndAMoveForManySeeds)
{
    ScenarioEngine engine;
    const korvane::data::Value sample = loadJson("data/levels/sample_warp_passthrough_hole.json").at("board");
    const korvane::data::Value open =
        korvane::test::BoardText::boardSection(BoardRows(9, std::string(9, '.')), korvane::data::Value());
    struct Case
    {
        const char* name;
        const korvane::data::Value* board;
        int width;
        int height;
    };
    // The boards are held by pointer and must outlive the loop, as they do here. The two cases
    // cover a board with special cells and a plain one.
    const Case cases[] = {{"warp, passthrough and hole sample", &sample, 8, 12}, {"open nine by nine", &open, 9, 9}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (uint64_t seed = 1; seed <= 40; ++seed)
        {
            // Seeding before the board is built makes every run repeatable, and the seed in a
            // failure message is enough to reproduce it.
            platform::random::seedAll(seed);
            Level level(engine, *c.board, 5, c.width, c.height);
            ASSERT_TRUE(level.initializer);
            level.initializer->initialize();
            EXPECT_FALSE(level.model->anyMatch()) << "seed " << seed;
            EXPECT_TRUE(level.model->anySwap()) << "seed " << seed;
            for (const Point& p : level.source->getFillOrder())
            {
                // Passthrough cells appear in the fill order but need not hold a piece, so they
                // are left out of the check.
                if (!level.source->locationIsPassthrough(p))
                {
                    EXPECT_TRUE(level.model->getState()->pieceAt(p)) << "seed " << seed;
                }
            }
        }
    }
}

TEST(BoardInitializerTest, fillKeepsTheLevelsPiecesAndLeavesBlockedCellsEmpty)
{
    ScenarioEngine engine;
    const korvane::data::Value board = parseJson(R"({
        "board-cells": {"0,0": {}, "1,0": {}, "2,0": {}, "0,1": {}, "1,1": {}, "2,1": {}},
        "cells": {"0,0": {"punk": 1}, "1,0": {"honey": 1}},
        "pieces": {"2,1": {"type": 3}}})");
    Level level(engine, board, 4, 3, 2);
    // The cast reaches the fill step alone. Going through initialize() would add the search for a
    // fair start, which this test does not want.
    static_cast<RandomBoardInitializer&>(*level.initializer).fillRandom();
    // The punk cell stays empty while the honey cell is filled, so a cell with content is not
    // blocked merely for having some.
    EXPECT_FALSE(level.model->getState()->pieceAt(Point(0, 0)));
    EXPECT_TRUE(level.model->getState()->pieceAt(Point(1, 0)));
    EXPECT_EQ(level.model->getState()->pieceAt(Point(2, 1))->getType(), 3);
}

TEST(BoardInitializerTest, unrepairableBoardEndsWithTheLastFillAndAnErrorLog)
{
    ScenarioEngine engine;
    // Three pieces placed by the level make a match that no exchange may break.
    const korvane::data::Value board = parseJson(R"({
        "board-cells": {"0,0": {}, "1,0": {}, "2,0": {}},
        "pieces": {"0,0": {"type": 1}, "1,0": {"type": 1}, "2,0": {"type": 1}}})");
    Level level(engine, board, 3, 3, 1);
    // Capturing starts before initialize(), which writes the messages checked below.
    korvane::test::LogCapture log;
    level.initializer->initialize();
    EXPECT_TRUE(log.contains("no fair start"));
    // Seen on the first fill, so the attempts stop at once instead of after every fill allowed.
    EXPECT_TRUE(log.contains("pieces match at (0, 0), which no fill changes"));
    EXPECT_FALSE(log.contains("after 200 fills"));
    // Giving up leaves the board filled and the match in place; initialize() does not empty it or
    // throw.
    EXPECT_TRUE(level.model->anyMatch());
}

TEST(BoardInitializerTest, typeCountBelowOneDrawsTheOneType)
{
    ScenarioEngine engine;
    // The capture has to exist before the Level, because the warning comes while the Level is
    // being built.
    korvane::test::LogCapture log;
    const korvane::data::Value board =
        korvane::test::BoardText::boardSection(BoardRows{"...", "..."}, korvane::data::Value());
    Level level(engine, board, 0, 3, 2);
    EXPECT_TRUE(log.contains("type count 0 is below 1"));
    // The count of 0 is raised to 1, which leaves type 0 as the one value to draw.
    EXPECT_EQ(level.source->getTypeCount(), 1);
    static_cast<RandomBoardInitializer&>(*level.initializer).fillRandom();
    std::set<int> types;
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 2; ++y)
            types.insert(level.model->getState()->pieceAt(Point(x, y))->getType());
    EXPECT_EQ(types, (std::set<int>{0}));

    // Refills during play must follow the same raised count. The movement brings a piece from (0,
    // 3), above the board, to (0, 1), and the new piece keeps that start.
    std::vector<PieceMovement*> movements{new PieceMovement(Point(0, 3), Point(0, 1), false, {}, {}, Point::NULL_POINT)};
    RandomNewPieceFiller filler(level.model.get());
    std::vector<NewPiece*> pieces = filler.fill(movements);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0]->piece->getType(), 0);
    EXPECT_EQ(pieces[0]->from, Point(0, 3));
    // The filler returns new pieces for the caller to delete, and the movements stay with the
    // test.
    delete pieces[0];
    delete movements[0];
}

TEST(BoardInitializerTest, pollenGoalPutsItsPollenBelowDistinctSources)
{
    ScenarioEngine engine;
    korvane::data::Value withSources =
        korvane::test::BoardText::boardSection(BoardRows{".....", ".....", ".....", "....."});
    // The three sources are in the top row, y = 3, so the pollen is expected one row lower at y =
    // 2.
    withSources["pollen-sources"] = parseJson(R"(["0,3", "2,3", "4,3"])");
    for (uint64_t seed = 1; seed <= 10; ++seed)
    {
        platform::random::seedAll(seed);
        engine.definition()->setWidth(5);
        engine.definition()->setHeight(4);
        auto goal = std::make_shared<LevelGoalPollen>(
            parseJson(R"({"type": "pollen", "pollen-to-win": 3, "pollen-on-board": 2})"));
        // The goal is passed to the source, so it is created first. Both live until the end of the
        // loop body, longer than the model that points to the source.
        BoardDataSource source(withSources, engine.definition(), goal, 4, 1.0f);
        auto model = std::make_shared<MatchBoardModel>(&source, engine.matchFactory()->getMatchGameDefinition(),
                                                       engine.definition());
        RandomBoardInitializer initializer(model);
        // The pollen step comes after the fill, when the cells below the sources already hold
        // pieces.
        initializer.fillRandom();
        initializer.addPollens();
        // Two pollens over three sources: if both had picked the same source, the count would be
        // 1. Repeating with ten seeds tries different picks.
        int pollen = 0;
        for (int x : {0, 2, 4})
            pollen += model->getState()->pieceAt(Point(x, 2))->isPollen() ? 1 : 0;
        EXPECT_EQ(pollen, 2) << "seed " << seed;
    }
}
