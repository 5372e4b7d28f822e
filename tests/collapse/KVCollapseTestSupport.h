// Shared pieces of the board-engine tests: an installed engine for one scope, a match model whose
// root events the test chooses, and fixture loading.
#pragma once

#include "collapse/DataModels/Board/KVBoardDataSource.h"
#include "collapse/DataModels/Board/KVPiece.h"
#include "collapse/DataModels/KVMatchBoardModel.h"
#include "collapse/KVCollapseFactory.h"
#include "collapse/KVCollapseServiceLocator.h"
#include "collapse/KVGameDefinition.h"
#include "collapse/KVMatchFactory.h"
#include "collapse/KVPowerupSwapConfigurator.h"
#include "collapse/Utility/KVCellUtility.h"
#include "data/KVJsonValueFormatter.h"

#include <string>

namespace korvane::test {

// Installs the engine's own services for the life of the scope.
class EngineScope
{
public:
    // The defaults build new factories for each scope. They are handed to the locator and never
    // deleted here, so a caller passing its own should allocate them with new.
    explicit EngineScope(collapse::CollapseFactory* collapseFactory = new collapse::CollapseFactory(),
                         collapse::MatchFactory* matchFactory = new collapse::MatchFactory())
    {
        // init refuses to replace an installed engine, so one left over from elsewhere has to go
        // first or the new services would be ignored.
        if (collapse::CollapseServiceLocator::peekInstance() != nullptr)
            collapse::CollapseServiceLocator::destroy();
        collapse::CollapseServiceLocator::init(collapseFactory, matchFactory, new collapse::PowerupSwapConfigurator(),
                                               new collapse::PieceFactory(), new collapse::CellUtility(), nullptr,
                                               nullptr);
    }
    ~EngineScope()
    {
        // A test may already have destroyed the engine itself, and destroying without an instance
        // is reported as an error.
        if (collapse::CollapseServiceLocator::peekInstance() != nullptr)
            collapse::CollapseServiceLocator::destroy();
    }
    // A copy going out of scope would tear down the engine while the original is still in use.
    EngineScope(const EngineScope&) = delete;
    EngineScope& operator=(const EngineScope&) = delete;

    // Valid only while the engine is installed, since getInstance returns null otherwise. The
    // locator owns the definition.
    collapse::GameDefinition* definition() const
    {
        return collapse::CollapseServiceLocator::getInstance()->getGameDefinition();
    }
};

class TestMatchBoardModel : public collapse::MatchBoardModel
{
public:
    using MatchBoardModel::MatchBoardModel;
    TestMatchBoardModel(collapse::BoardDataSource* source, collapse::GameDefinition* definition)
        : MatchBoardModel(source, nullptr, definition)
    {
    }

    // Hands over the chosen events once. The list is emptied before returning, so the next call
    // finds no root events unless the test has refilled it.
    EventList derivedRootEvents() override
    {
        EventList result = roots;
        roots.clear();
        return result;
    }

    EventList roots;
};

// KV_TEST_SOURCE_DIR has to be defined by the build as a string, and relative paths start from it.
inline std::string fixturePath(const std::string& relative) { return std::string(KV_TEST_SOURCE_DIR) + "/" + relative; }

inline data::Value loadJson(const std::string& relative)
{
    return data::JsonValueFormatter().parseFile(fixturePath(relative));
}

inline data::Value parseJson(const std::string& text) { return data::JsonValueFormatter().parseString(text); }

} // namespace korvane::test
