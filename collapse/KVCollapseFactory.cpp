/*
 * Default construction of the engine's level, board, powerup and goal objects, chosen by text keys
 * where there are several kinds. A board model can be built only once the service locator holds a
 * game definition with a geometry, because the match lines are shaped for that geometry and shared
 * by the boards that use it. Powerup and goal texts that match no branch give null, so callers
 * must be ready for that.
 */
#include "collapse/KVCollapseFactory.h"

#include "collapse/DataModels/Board/KVBoardGeometry.h"
#include "collapse/DataModels/KVMatchBoardModel.h"
#include "collapse/KVCollapseServiceLocator.h"
#include "collapse/KVColorBombPowerup.h"
#include "collapse/KVLinearPowerup.h"
#include "collapse/KVMultipleLinearPowerup.h"
#include "collapse/KVSecretAgentPowerup.h"
#include "collapse/KVMatchGameDefinition.h"
#include "collapse/KVNewPieceFiller.h"
#include "collapse/KVShape.h"
#include "collapse/KVGameDefinition.h"
#include "collapse/Boosters/KVBoosterBarDataModel.h"
#include "collapse/DataModels/KVLevelDataModel.h"
#include "collapse/DataModels/KVLevelDataSource.h"
#include "collapse/Goals/KVLevelGoalClearHoney.h"
#include "collapse/Goals/KVLevelGoalCollectionPieceType.h"
#include "collapse/Goals/KVLevelGoalCollectionPowerup.h"
#include "collapse/Goals/KVLevelGoalPollen.h"
#include "collapse/Goals/KVLevelGoalPunk.h"
#include "collapse/Goals/KVLevelGoalScore.h"
#include "collapse/Goals/KVLevelGoalWater.h"
#include "collapse/Goals/KVLevelGoalWatermelon.h"
#include "collapse/Goals/KVMultipleLevelGoal.h"

#include <map>
#include <memory>

namespace korvane::collapse {

CollapseFactory::~CollapseFactory() = default;

LevelDataSource* CollapseFactory::createLevelDataSource(const data::Value& level) { return LevelDataSource::unlessRefused(new LevelDataSource(level)); }

LevelDataModel* CollapseFactory::createLevelDataModel(LevelDataSource* source) { return new LevelDataModel(source); }

std::shared_ptr<BoardDataModel> CollapseFactory::createBoardDataModel(BoardDataSource* source)
{
    if (source == nullptr)
        return nullptr;
    // peekInstance is used because a missing locator is an accepted case here: it leads to a null
    // result instead of a failed check.
    CollapseServiceLocator* locator = CollapseServiceLocator::peekInstance();
    GameDefinition* definition = locator != nullptr ? locator->getGameDefinition() : nullptr;
    BoardGeometry* geometry = definition != nullptr ? definition->getGeometry() : nullptr;
    if (geometry == nullptr)
        return nullptr;
    // Plain lines of three, made once per geometry and kept (and freed) with the process.
    struct Lines
    {
        // The definition is built from raw pointers to both shapes. Members are destroyed in
        // reverse order, so declaring it last frees it before the shapes it refers to.
        std::unique_ptr<LinearShape> shape;
        std::unique_ptr<LinearShape> root;
        std::unique_ptr<MatchGameDefinition> definition;
    };
    static std::map<const BoardGeometry*, Lines> definitions;
    Lines& lines = definitions[geometry];
    // The lookup above makes an empty entry the first time a geometry is seen; a null definition
    // marks it as not built yet.
    if (lines.definition == nullptr)
    {
        lines.shape = std::make_unique<LinearShape>(*geometry, 3);
        lines.root = std::make_unique<LinearShape>(*geometry, 3);
        // Set last, so an exception while a shape is being made leaves the definition null and the
        // next call builds the entry again.
        lines.definition = std::make_unique<MatchGameDefinition>(std::vector<Shape*>{lines.shape.get()},
                                                                 std::vector<Shape*>{lines.root.get()}, nullptr);
    }
    // The model receives a plain pointer to the match definition; the static map keeps that alive
    // after this call.
    return std::make_shared<MatchBoardModel>(source, lines.definition.get(), definition);
}

// The engine has no boosters of its own: an empty bar.
std::shared_ptr<BoosterBarDataModel> CollapseFactory::createBoosterBarDataModel(LevelDataModel*, LevelDataSource*)
{
    return std::make_shared<BoosterBarDataModel>();
}

std::shared_ptr<NewPieceFiller> CollapseFactory::createNewPieceFiller(BoardDataModel* model)
{
    return std::make_shared<RandomNewPieceFiller>(model);
}

// Only the two stinger keys use the rotation.
std::shared_ptr<Powerup> CollapseFactory::createPowerupForString(std::string key, int rotation)
{
    if (key == "stinger")
        return std::make_shared<LinearPowerup>(static_cast<unsigned>(rotation));
    if (key == "secret-agent")
        return std::make_shared<SecretAgentPowerup>(1);
    if (key == "color-bomb")
        return std::make_shared<ColorBombPowerup>();
    if (key == "x-stinger")
    {
        // The rotation comes from a level file; a negative one still names one of the three axes.
        const uint32_t base = static_cast<uint32_t>(((rotation % 3) + 3) % 3);
        // The result is the two axes other than the base: rotation 1 gives {2, 0}, and rotation -1
        // has base 2 and gives {0, 1}.
        return std::make_shared<MultipleLinearPowerup>(std::vector<uint32_t>{(base + 1) % 3, (base + 2) % 3});
    }
    return nullptr;
}

// CollapseServiceLocator::init stores the result, and the locator's destructor deletes it.
GameDefinition* CollapseFactory::createGameDefinition() { return new GameDefinition(); }

std::shared_ptr<LevelGoal> CollapseFactory::createLevelGoal(const data::Value& goal)
{
    const data::Value& type = goal.at("type");
    // A list of type texts asks for several goals at once.
    if (type.getType() == data::Value::kVector)
        return std::make_shared<MultipleLevelGoal>(goal);
    // A type that is neither a list nor a text is passed on as an empty text, which no branch
    // below matches. The call is virtual, so a subclass that overrides only the text overload is
    // reached from here too.
    return createLevelGoal(goal, type.getType() == data::Value::kString ? type.asString() : std::string());
}

// The text picks the class and is also handed to the goal, together with the whole goal value.
std::shared_ptr<LevelGoal> CollapseFactory::createLevelGoal(const data::Value& goal, std::string type)
{
    if (type == "just-score")
        return std::make_shared<LevelGoalScore>(goal, type);
    if (type == "pollen")
        return std::make_shared<LevelGoalPollen>(goal, type);
    if (type == "clear-the-honey")
        return std::make_shared<LevelGoalClearHoney>(goal, type);
    if (type == "powerup-collection")
        return std::make_shared<LevelGoalCollectionPowerup>(goal, type);
    if (type == "piece-collection")
        return std::make_shared<LevelGoalCollectionPieceType>(goal, type);
    if (type == "launch-the-watermelons")
        return std::make_shared<LevelGoalWatermelon>(goal, type);
    if (type == "clear-the-punks")
        return std::make_shared<LevelGoalPunk>(goal, type);
    if (type == "clear-the-water")
        return std::make_shared<LevelGoalWater>(goal, type);
    return nullptr;
}

} // namespace korvane::collapse
