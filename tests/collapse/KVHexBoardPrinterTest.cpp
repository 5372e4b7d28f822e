/*
 * Prints a two by two hex board and compares the whole text, first with one cell empty and then
 * filled. Column 1 is drawn two characters to the right and one line higher than column 0, and
 * each step in y goes up two lines. Piece (1, 1) therefore lands on the top line.
 */
#include "collapse/DataModels/Board/KVBoardGeometry.h"
#include "collapse/KVColorBombPowerup.h"
#include "collapse/Utility/KVHexBoardPrinter.h"
#include "tests/collapse/KVCollapseTestSupport.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace korvane::collapse;

TEST(HexBoardPrinterTest, drawsPiecesPowerupsAndHoneyAndSkipsEmptyRows)
{
    korvane::test::EngineScope engine;
    GameDefinition* definition = engine.definition();
    definition->setWidth(2);
    definition->setHeight(2);
    definition->setGeometry(new BoardGeometryHex());
    BoardDataSource source(korvane::test::parseJson(R"({"board-cells": {"0,0": {}, "1,0": {}, "0,1": {}, "1,1": {}},
                                                       "cells": {"1,1": {"honey": 1}, "0,0": {"honey": 1}}})"),
                           definition, nullptr, 5, 0.0f);
    auto model = std::make_shared<korvane::test::TestMatchBoardModel>(&source, definition);
    auto bomb = std::make_shared<Piece>(1);
    bomb->setPowerup(std::make_shared<ColorBombPowerup>());
    model->getState()->setPieceAt(bomb, Point(0, 0));
    model->getState()->setPieceAt(std::make_shared<Piece>(2), Point(1, 0));
    model->getState()->setPieceAt(std::make_shared<Piece>(3), Point(0, 1));

    // The same printer is used for both prints, so the second shows the changes made to the model
    // in between.
    HexBoardPrinter printer(model);
    std::ostringstream out;
    printer.print(out);
    // The honey of (0, 0) would fall below the canvas and is left out.
    EXPECT_EQ(out.str(), "Printing the board\n...\r3.o\r..2\r1@.\r\n");

    model->getState()->setPieceAt(std::make_shared<PollenPiece>(), Point(1, 1));
    // A piece without a type is drawn as x and takes the place of the 3.
    model->getState()->setPieceAt(std::make_shared<Piece>(), Point(0, 1));
    std::ostringstream second;
    printer.print(second);
    EXPECT_EQ(second.str(), "Printing the board\n...\r..P\rx.o\r..2\r1@.\r\n");
}
