// A board of the game built from text: the engine installed, the game's board model, game pieces
// for every digit, and helpers that place climbers and dinosaurs. The static definitions come from
// the fixture folder tests/fixtures/game/Board (climber 1 moves [1], climber 2 moves [5]).
#pragma once

#include "collapse/DataModels/Board/KVPieceDescription.h"
#include "game/DataModels/Board/GZBoardDataModel.h"
#include "game/DataModels/Board/GZClimberPiece.h"
#include "game/DataModels/Board/GZDinoPiece.h"
#include "game/DataModels/Board/GZPiece.h"
#include "platform/files/FileLookup.h"
#include "tests/collapse/KVBoardScenario.h"

#include <memory>
#include <string>
#include <vector>

namespace korvane::test {

// Must run before the first piece is made: the definitions are read once per program.
inline void useGameBoardDefinitions()
{
    platform::files::setSearchRoots({std::string(KV_TEST_SOURCE_DIR) + "/tests/fixtures/game/Board"});
}

// Refills with game pieces of the scripted types, in turn.
class GameScriptedFiller : public collapse::NewPieceFiller
{
public:
    GameScriptedFiller(collapse::BoardDataModel* model, std::vector<int> types)
        : NewPieceFiller(model), m_types(std::move(types))
    {
    }

    std::vector<collapse::NewPiece*> fill(std::vector<collapse::PieceMovement*> movements) override
    {
        std::vector<collapse::NewPiece*> pieces;
        for (collapse::PieceMovement* movement : movements)
        {
            int type = m_types.empty() ? collapse::Piece::kNoType : m_types[m_next++ % m_types.size()];
            pieces.push_back(new collapse::NewPiece(std::make_shared<glazons::Piece>(type), movement));
        }
        return pieces;
    }

private:
    std::vector<int> m_types;
    size_t m_next = 0;
};

inline collapse::PieceDescription describePiece(std::initializer_list<std::pair<const char*, int>> counts)
{
    data::Value value(data::Value::kMap);
    for (const auto& [key, count] : counts)
        value[key] = count;
    return collapse::PieceDescription(value);
}

class GameBoardScenario
{
public:
    GameBoardScenario(const BoardRows& rows, int typeCount = 5)
    {
        useGameBoardDefinitions();
        collapse::GameDefinition* definition = engine.definition();
        definition->setWidth(BoardText::width(rows));
        definition->setHeight(BoardText::height(rows));
        source = std::make_unique<collapse::BoardDataSource>(BoardText::boardSection(rows), definition, nullptr,
                                                             typeCount, 1.0f);
        model = std::make_shared<glazons::BoardDataModel>(
            source.get(), engine.matchFactory()->getMatchGameDefinition(), definition);
        model->setDelegate(&delegate);
        BoardText::placePieces(*model->getState(), rows);
        // The text's pieces become game pieces of the same type.
        auto state = model->getState();
        for (int y = 0; y < state->getHeight(); ++y)
        {
            for (int x = 0; x < state->getWidth(); ++x)
            {
                if (auto piece = state->pieceAt(collapse::Point(x, y)))
                    state->setPieceAt(std::make_shared<glazons::Piece>(piece->getType()), collapse::Point(x, y));
            }
        }
    }

    ~GameBoardScenario()
    {
        for (const auto& delta : deltas)
        {
            for (collapse::CollapseDelta* step : delta->getCollapses())
            {
                for (const auto& event : step->getEvents())
                    event->clear();
            }
        }
    }

    // The climber's top at the point and its lower half right below.
    std::shared_ptr<glazons::ClimberPiece> placeClimber(collapse::Point top, int climberId)
    {
        auto climber = std::make_shared<glazons::ClimberPiece>(describePiece({{"climber", climberId}}));
        auto lowerHalf = std::make_shared<glazons::Piece>(describePiece({{"climberNeighbor", 1}}),
                                                          collapse::Piece::kNoType);
        model->getState()->setPieceAt(climber, top);
        model->getState()->setPieceAt(lowerHalf, top - collapse::Point(0, 1));
        return climber;
    }

    std::shared_ptr<glazons::DinoPiece> placeDino(collapse::Point at, int dinoCount, int colour = 1)
    {
        auto dino = std::make_shared<glazons::DinoPiece>(colour, nullptr, dinoCount);
        model->getState()->setPieceAt(dino, at);
        return dino;
    }

    void script(std::vector<int> types)
    {
        model->setNewPieceFiller(std::make_shared<GameScriptedFiller>(model.get(), types));
    }

    std::shared_ptr<collapse::BoardDelta> play(std::shared_ptr<collapse::Play> play)
    {
        play->setModel(model.get());
        plays.push_back(play);
        deltas.push_back(model->boardDeltaForPlay(play));
        return deltas.back();
    }

    BoardRows board() const { return BoardText::render(*model->getState(), *source); }
    std::shared_ptr<collapse::Cell> cell(collapse::Point p) const { return model->getState()->cellAt(p); }
    std::shared_ptr<collapse::Piece> piece(collapse::Point p) const { return model->getState()->pieceAt(p); }

    ScenarioEngine engine;
    std::unique_ptr<collapse::BoardDataSource> source;
    std::shared_ptr<glazons::BoardDataModel> model;
    RecordingDelegate delegate;
    std::vector<std::shared_ptr<collapse::Play>> plays;
    std::vector<std::shared_ptr<collapse::BoardDelta>> deltas;
};

} // namespace korvane::test
