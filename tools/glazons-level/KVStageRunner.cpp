/*
 * Plays one level through the level scene on a headless stage and gathers the outcome in a
 * StageSummary. playOnStage puts the level where the scene can load it, builds a scene out of the
 * local subclasses, then drags one piece onto its neighbour per turn and steps the virtual clock
 * until the board is idle. The view and controller subclasses write into the same summary by
 * reference and expose the counters the turn loop waits on, so the summary has to outlive the
 * scene. Search roots, random seeds, the director and the asset factories are process-wide and are
 * set before the scene is built. The last two functions turn the summary into the server mode's
 * record and into printable text.
 */
#include "tools/glazons-level/KVStageRunner.h"

#include "tools/glazons-app/KVAppAssetRoots.h"

#include "collapse/DataModels/Board/KVBoardState.h"
#include "collapse/DataModels/KVLevelDataModel.h"
#include "collapse/DataModels/KVLevelLimit.h"
#include "collapse/DataModels/KVMatchBoardModel.h"
#include "collapse/KVBoardEvent.h"
#include "collapse/KVBoardInterpreter.h"
#include "collapse/KVSwap.h"
#include "data/KVDataManager.h"
#include "data/KVJsonValueFormatter.h"
#include "game/Controllers/GZBoardController.h"
#include "game/Controllers/GZLevelController.h"
#include "game/Nodes/GZBoardView.h"
#include "game/Nodes/GZPieceNode.h"
#include "level/KVLevelManager.h"
#include "level/KVLevelResult.h"
#include "levelnodes/Controllers/KVBoardController.h"
#include "levelnodes/Controllers/KVBoardTouchHandler.h"
#include "levelnodes/Controllers/KVLevelController.h"
#include "levelnodes/Controllers/KVPlayModeController.h"
#include "levelnodes/Controllers/KVScoreViewController.h"
#include "levelnodes/Controllers/KVSuggestionsController.h"
#include "levelnodes/Controllers/KVTwoSwapTouchHandler.h"
#include "levelnodes/Events/KVUIEvent.h"
#include "levelnodes/Events/KVUIEventFactory.h"
#include "levelnodes/Nodes/KVAnimationFactory.h"
#include "levelnodes/Nodes/KVBoardTile.h"
#include "levelnodes/Scenes/KVLevelScene.h"
#include "levelnodes/Views/KVBoardView.h"
#include "levelnodes/Views/KVLevelView.h"
#include "platform/files/FileLookup.h"
#include "platform/stage/Director.h"
#include "platform/stage/FrameRecorder.h"
#include "platform/stage/HeadlessHost.h"
#include "platform/stage/Input.h"
#include "platform/system/Random.h"
#include "userinterface/Audio/KVAudioManager.h"
#include "userinterface/KVUserInterfaceServiceLocator.h"
#include "userinterface/Modals/Base/KVModalFactory.h"
#include "userinterface/Utility/KVAssetManager.h"
#include "utility/KVCallbackList.h"
#include "utility/KVFileUtil.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iomanip>
#include <memory>
#include <random>
#include <sstream>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

#ifndef KV_RUNNER_SOURCE_DIR
// A build that defines neither folder hands "." to the asset root lookup, so the roots then depend
// on the working directory.
#define KV_RUNNER_SOURCE_DIR "."
#endif
#ifndef KV_RUNNER_BUILD_DIR
#define KV_RUNNER_BUILD_DIR "."
#endif

namespace korvane::levelrunner {

namespace {

namespace c = korvane::collapse;
namespace ln = korvane::levelnodes;

// Measured on the host's virtual clock, not in real time. The fault texts below spell out 30 and,
// for four times this value, 120 seconds, so a change here has to reach them too.
constexpr double kWatchdogSeconds = 30.0;

// Keeps what follows the last "::" of the readable name: "korvane::levelnodes::UIEvent" becomes
// "UIEvent".
std::string demangledClassName(const std::type_info& type)
{
    int status = 0;
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    // Status is 0 only when the name was demangled; otherwise the raw type name stands in. The
    // text is copied before the buffer is freed, because __cxa_demangle allocates it with malloc
    // and leaves it to the caller; freeing null does nothing.
    std::string text = status == 0 && name != nullptr ? name : type.name();
    std::free(name);
    size_t colon = text.rfind("::");
    return colon == std::string::npos ? text : text.substr(colon + 2);
}

// Counted once per presentation run, inside the frame: each class is demangled once (main thread).
const std::string& className(const std::type_info& type)
{
    // The returned reference stays good while later classes are added, since a rehash of an
    // unordered_map moves no elements.
    static std::unordered_map<std::type_index, std::string> names;
    auto found = names.find(std::type_index(type));
    if (found == names.end())
        found = names.emplace(std::type_index(type), demangledClassName(type)).first;
    return found->second;
}

// Tiles at a fixed pitch from the view's origin; a selection of two cells is a swap. By the game's
// rules (game true) the game's board controller and piece nodes, whose landing bounces end a turn.
class StageBoardView : public glazons::BoardView
{
public:
    StageBoardView(float pitch, bool game) : m_pitch(pitch), m_game(game) {}
    static StageBoardView* create(float pitch, bool game) { return stage::create<StageBoardView>(pitch, game); }

    bool init() override
    {
        // The controller and the cell size are set before the base class initialises, so that
        // whatever it builds can already rely on them.
        if (m_game)
            m_controller = std::make_shared<glazons::BoardController>(this);
        else
            m_controller = std::make_shared<ln::BoardController>(this);
        m_cellSize = m_pitch;
        return BoardView::init();
    }
    ln::PieceNode* createPiece() override
    {
        if (!m_game)
            return BoardView::createPiece();
        // The game's piece node is given its board view here, before the caller sees it. A failed
        // creation is passed on as null.
        glazons::PieceNode* node = glazons::PieceNode::create();
        if (node != nullptr)
            node->setBoardView(this);
        return node;
    }
    void landedPieceBouncedBack() override
    {
        // By the generic rules the cast yields null and the bounce is ignored.
        if (auto* controller = dynamic_cast<glazons::BoardController*>(m_controller.get()))
            controller->landedPieceBouncedBack();
    }
    bool isBouncePending() const
    {
        auto* controller = dynamic_cast<glazons::BoardController*>(m_controller.get());
        return controller != nullptr && controller->isBouncePending();
    }
    // Gives the centre of the cell: with a pitch of 64, cell (2,0) lies at (32 + 128, 32) = (160,
    // 32). playOnStage drags between these same points, so they must fall inside the tiles that
    // cellsAt searches.
    stage::Vector2 boardTilePosition(const c::Point& location) override
    {
        return stage::Vector2(m_pitch / 2.0f + m_pitch * static_cast<float>(location.x),
                              m_pitch / 2.0f + m_pitch * static_cast<float>(location.y));
    }
    ln::BoardTile* createBoardTile(std::shared_ptr<c::Cell> cell) override
    {
        return ln::BoardTile::createWithCell(this, std::move(cell));
    }
    void setTouchHandler() override
    {
        m_touchHandler = new ln::TwoSwapTouchHandler(this, {});
        m_touchHandler->setListenerOnNode(this);
    }
    ln::SuggestionsController* createSuggestionsController() override { return new ln::SuggestionsController(); }
    void cellLocationsSelected(const std::vector<c::Point>& locations) override
    {
        // Any other number of cells is ignored. The callback captures this view, so the view has
        // to live until the swap has reported back.
        if (locations.size() == 2)
            swapPieces(locations[0], locations[1], [this]() { ++swapsDone; });
    }
    std::vector<c::Point> getSelectedCellLocations(const stage::Vector2& point) override { return cellsAt(point); }
    std::vector<c::Point> getSelectedCellLocations(stage::Touch* touch) override
    {
        return cellsAt(touch->getLocation());
    }

    // Goes up when swapPieces calls back. The turn loop waits for it to pass its earlier value,
    // because a board whose swap has not begun yet looks just as idle as one that has finished.
    int swapsDone = 0;

private:
    std::vector<c::Point> cellsAt(const stage::Vector2& world)
    {
        // The touch comes in world coordinates while the tiles are tested in those of their layer,
        // so it is converted once before the search. The answer holds one cell at most and is
        // empty when the touch misses the board.
        stage::Vector2 local = getTileLayer()->convertToNode(world);
        for (const auto& entry : getBoardTiles())
        {
            if (entry.second->containsTouchPoint(local))
                return {entry.first};
        }
        return {};
    }

    float m_pitch;
    bool m_game;
};

// What the run reads of its level controller, whichever rules it plays by.
class StageCounting
{
public:
    virtual ~StageCounting() = default;
    // Presentations begun and not yet completed. Zero is one condition of an idle board; what is
    // left at the end of the run becomes a fault.
    long long outstanding = 0;
};

// The level controller (the generic one, or the game's), counting the presentations run and
// holding each to one completion.
template <class Controller>
class StageLevelController : public Controller, public StageCounting
{
public:
    StageLevelController(ln::LevelView* view, std::shared_ptr<ln::PlayModeController> playMode, StageSummary& summary)
        : Controller(view, std::move(playMode)), m_summary(summary)
    {
    }

    void handleEvent(std::shared_ptr<c::BoardEvent> event, std::function<void()> done) override
    {
        // The factory is asked for a presentation here just to learn its class for the count; the
        // controller below is handed the event, not this object. The "this->" is required because
        // the member belongs to a base class that depends on the template argument.
        if (this->m_uiEventFactory != nullptr)
        {
            std::shared_ptr<ln::UIEvent> presentation = this->m_uiEventFactory->getUiEvent(event);
            // The typeid is taken through a reference to the object, so that it names the class
            // the factory built rather than the pointer's declared type.
            const ln::UIEvent& object = *presentation;
            ++m_summary.presentations[className(typeid(object))];
        }
        // Raised before the controller runs: a presentation that completes at once must find
        // itself counted, or the count would pass through -1 while done runs.
        ++outstanding;
        // Shared because a std::function may be copied, and each copy has to see the same count.
        // The description is taken now as text, so the fault message does not need the event
        // later.
        auto completions = std::make_shared<int>(0);
        std::string description = event->getDescription();
        Controller::handleEvent(event, [this, completions, description, done]() {
            if (++*completions > 1)
            {
                // A second completion is only reported. Passing it on would call done twice for
                // one event and bring the outstanding count below the truth.
                m_summary.faults.push_back("the presentation of " + description + " completed twice");
                return;
            }
            --outstanding;
            done();
        });
    }
    void playDidFinish() override
    {
        // Looked at before the base class handles the end of the play, which may change the
        // scrambling state.
        if (this->isBoardScrambling())
            ++m_summary.scrambles;
        Controller::playDidFinish();
    }

private:
    StageSummary& m_summary;
};

// Puts the board and the counting controller in place of the usual ones. Its init builds the board
// first and the controller second, and a failure of the base class or of the board ends it with
// false before a controller exists.
class StageLevelView : public ln::LevelView
{
public:
    StageLevelView(std::shared_ptr<ln::PlayModeController> playMode, float pitch, bool game, StageSummary& summary)
        : LevelView(std::move(playMode)), m_pitch(pitch), m_game(game), m_summary(summary)
    {
    }
    bool init() override
    {
        if (!LevelView::init())
            return false;
        board = StageBoardView::create(m_pitch, m_game);
        if (board == nullptr)
            return false;
        addChild(board);
        setBoardView(board);
        if (m_game)
        {
            // The two kinds of controller share no single type that offers both interfaces, so the
            // pointers to ln::LevelController and to StageCounting are both taken here, where the
            // concrete class is known.
            auto* game = new StageLevelController<glazons::LevelController>(this, getPlayMode(), m_summary);
            controller = game;
            counting = game;
        }
        else
        {
            auto* generic = new StageLevelController<ln::LevelController>(this, getPlayMode(), m_summary);
            controller = generic;
            counting = generic;
        }
        setController(controller);
        return true;
    }

    // These three are plain pointers into the scene's objects. playOnStage uses them only until it
    // lets go of the scene.
    StageBoardView* board = nullptr;
    ln::LevelController* controller = nullptr;
    StageCounting* counting = nullptr;

private:
    float m_pitch;
    bool m_game;
    StageSummary& m_summary;
};

// Overrides the one factory method through which the view is made and remembers the result. The
// view stays null until that method has run, and also when the creation fails, so playOnStage
// tests it before use.
class StageLevelScene : public ln::LevelScene
{
public:
    StageLevelScene(const level::LevelId& id, std::shared_ptr<ln::PlayModeController> playMode, float pitch,
                    bool game, StageSummary& summary)
        : LevelScene(id, std::move(playMode)), m_pitch(pitch), m_game(game), m_summary(summary)
    {
    }
    ln::LevelView* createLevelView() override
    {
        view = stage::create<StageLevelView>(getPlayMode(), m_pitch, m_game, m_summary);
        return view;
    }
    StageLevelView* view = nullptr;

private:
    float m_pitch;
    bool m_game;
    StageSummary& m_summary;
};

// Every level may start; the end is kept.
class StagePlayMode : public ln::PlayModeController
{
public:
    void startLevel(LevelCallback done) override { done(true); }
    void levelEnded(level::LevelResult& result) override { results.push_back(result); }
    // Empty as long as the level has not reported an end. The turn loop stops once an entry
    // appears, and the last entry decides between "won" and "lost".
    std::vector<level::LevelResult> results;
};

// Empty cells are null entries in the grid and are left out, so the count can be compared with the
// number of piece nodes after a turn.
size_t piecesOn(const c::BoardDataModel& model)
{
    size_t count = 0;
    const auto& pieces = model.getState()->getPieces();
    for (auto it = pieces.begin(); it != pieces.end(); ++it)
        count += *it ? 1 : 0;
    return count;
}

// A throwaway catalogue in a temporary folder, under a salt made for this run.
class TemporaryCatalogue
{
public:
    TemporaryCatalogue()
    {
        // mkdtemp writes the chosen name over the six X's, so this has to be a writable array and
        // not a pointer to a literal. When it fails m_root stays empty, which makes ready() false
        // and leaves the destructor nothing to remove.
        char pattern[] = "/tmp/glazons-stage-XXXXXX";
        if (mkdtemp(pattern) == nullptr)
            return;
        m_root = pattern;
        utility::FileUtil::getInstance()->configure(m_root);
        std::filesystem::create_directories(m_root + "/leveldata");
        // The salt comes from random_device and not from the seeded sources, so it differs between
        // runs without using up any number that the play depends on.
        std::random_device device;
        std::ostringstream salt;
        for (int i = 0; i < 4; ++i)
            salt << std::hex << device();
        level::LevelManager::getInstance()->setProtectionSalt(salt.str());
    }
    ~TemporaryCatalogue()
    {
        if (m_root.empty())
            return;
        // The overload with an error code is used so that a folder that cannot be removed does not
        // throw out of a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }
    bool ready() const { return !m_root.empty(); }

private:
    std::string m_root;
};

} // namespace

// Works in four steps: place the level, build and start the scene, play the turns, then let the
// ending run out and collect the numbers. A level that cannot be stored or loaded returns early
// with error set. Faults are collected while play goes on, except that a turn whose wait runs out
// is the last one.
StageSummary playOnStage(const data::Value& root, const std::string& levelName,
                         const std::vector<ScriptedAction>& script, int autoMoves, int maxTurns,
                         unsigned long long seed, const level::LevelId* catalogued, PlayRecorder* recorder,
                         bool game, const std::string& definitionsDir)
{
    StageSummary summary;
    summary.level = levelName;
    std::unique_ptr<TemporaryCatalogue> catalogue;
    level::LevelId id(0, 0);
    // With a catalogued level the scene reads the catalogue, and root serves only to name the goal
    // in the summary. Otherwise root is written out under the id 0-0, and the temporary folder
    // lasts until this function returns.
    if (catalogued != nullptr)
        id = *catalogued;
    else
    {
        catalogue = std::make_unique<TemporaryCatalogue>();
        std::string text = data::JsonValueFormatter().serializeToString(root);
        if (!catalogue->ready() ||
            !level::LevelManager::getInstance()->saveLevelData(id, std::vector<char>(text.begin(), text.end())))
        {
            summary.error = "the level could not be put in a temporary catalogue";
            return summary;
        }
    }
    // Stands in for an absent recorder, so the calls below need no null test. It is declared at
    // function level because the pointer is used to the end.
    PlayRecorder silent;
    if (recorder == nullptr)
        recorder = &silent;

    // Declared ahead of the host and the scene, and therefore destroyed after them.
    Engine engine(game, definitionsDir);
    // The screens find their layouts, sheets, fonts and sounds where the app finds them; a --defs
    // folder other than the game's data folder goes first, so that its definitions are the ones read.
    std::vector<std::string> roots = apprun::defaultAssetRoots(KV_RUNNER_BUILD_DIR, KV_RUNNER_SOURCE_DIR);
    // The comparison looks at the folders themselves, so a relative and an absolute path to the
    // same folder count as equal. If it fails, for example on a path that does not exist, it
    // answers false and the given folder is put in front.
    std::error_code different;
    if (!definitionsDir.empty() && !std::filesystem::equivalent(definitionsDir, roots.back(), different))
        roots.insert(roots.begin(), definitionsDir);
    platform::files::setSearchRoots(roots);
    // Two sources start from the same seed: seedAll serves the platform's random functions, the
    // local generator only picks automatic moves, so that picking a move draws nothing from the
    // platform's sequence.
    platform::random::seedAll(seed);
    std::mt19937_64 random(seed);
    stage::HeadlessHost host;
    // The game's presentations play their sounds from the one manifest the app configures, which
    // lies among the game's definitions.
    if (game)
    {
        userinterface::AudioManager::resetInstance();
        userinterface::AudioManager::getInstance()->configure("audioManifest.csv", "ogg", "ogg");
    }
    // Both factories are locals published through static pointers. Each way out from here on has
    // to clear the pointers, or they would point at dead objects after the return.
    userinterface::AssetManager assets;
    ln::AnimationFactory animations;
    userinterface::AssetManager::factory = &assets;
    ln::AnimationFactory::factory = &animations;
    // The locator outlives a run, so a second run in the same process keeps the services of the
    // first.
    if (!userinterface::UserInterfaceServiceLocator::isInitialized())
        userinterface::UserInterfaceServiceLocator::init(new userinterface::ModalFactory(), nullptr, nullptr, nullptr);

    auto playMode = std::make_shared<StagePlayMode>();
    // Tiles of 64 points: a board of up to 10 columns fits the 640-point design width.
    const float pitch = 64.0f;
    stage::Handle<StageLevelScene> scene(stage::create<StageLevelScene>(id, playMode, pitch, game, summary));
    {
        // The braces end this object as soon as the scene is launched, before the first frame is
        // stepped.
        stage::FrameRecorder::OutsideWork start("run the level scene");
        stage::Director::getInstance().runWithScene(scene.get());
    }
    // One frame passes before the view and its controller are looked up. A null view, a null
    // controller or one without a board model is then taken as a level that could not be loaded.
    host.step();
    StageLevelView* view = scene->view;
    ln::LevelController* controller = view != nullptr ? view->controller : nullptr;
    if (controller == nullptr || !controller->getBoardModel())
    {
        summary.error = "the level scene could not load the level";
        stage::Director::getInstance().reset();
        userinterface::AssetManager::factory = nullptr;
        ln::AnimationFactory::factory = nullptr;
        return summary;
    }
    StageBoardView* board = view->board;
    // Null by the generic rules; the tests on this pointer below are what tells the two sets of
    // rules apart.
    auto* gameController = dynamic_cast<glazons::LevelController*>(controller);
    utility::CallbackList callbacks;
    if (gameController == nullptr)
    {
        controller->startLevel({}, callbacks.create<void(bool)>([](bool) {}));
        // The start dialog's closing enables the level; the generic level shows none.
        scene->setEnabled(true);
    }
    else
    {
        // The game's controller starts the level in its set-up and announces the goal; the board
        // takes touches once the announcement has gone.
        const double start = host.getElapsed();
        // Running out of time does not stop the run here: the first turn then records that the
        // board did not take touches.
        while (!board->getTouchHandler()->areTouchesEnabled() && host.getElapsed() - start < kWatchdogSeconds)
        {
            host.step();
            ++summary.frames;
        }
    }
    recorder->levelStarted();

    std::shared_ptr<c::MatchBoardModel> model = controller->getBoardModel();
    StageCounting* counting = view->counting;
    auto ended = [&]() {
        return controller->isGoalReached() || controller->isLimitReached() || !playMode->results.empty();
    };
    // By the game's rules a turn is over only when its queue is empty and its landing has bounced.
    auto turnSettled = [&]() {
        return gameController == nullptr ||
               (gameController->getPendingSubmissionCount() == 0 && !board->isBouncePending());
    };
    // All conditions must hold together. Touches are not required once the level has ended, as the
    // board may stay closed from then on and the wait would run into the watchdog.
    auto idle = [&]() {
        return counting->outstanding == 0 && !controller->isBoardScrambling() && turnSettled() &&
               (board->getTouchHandler()->areTouchesEnabled() || ended());
    };
    bool noMoveLeft = false;
    size_t scripted = 0;
    int automatic = 0;
    // Only turns that were really dragged count towards maxTurns. A refused scripted swap moves on
    // to the next entry without using up a turn, and the loop still ends because the script index
    // has advanced.
    while (!ended() && summary.turns < maxTurns)
    {
        c::Point from, to;
        if (scripted < script.size())
        {
            // The index has already moved on when a fault is written, so the first entry of the
            // script is reported as swap 1.
            const ScriptedAction& action = script[scripted++];
            if (!action.swap || !cellLocationsAreAdjacent(action.from, action.to) ||
                !board->existsPieceAtLocation(action.from) || !board->existsPieceAtLocation(action.to))
            {
                summary.faults.push_back("scripted swap " + std::to_string(scripted) + " does not join two pieces");
                continue;
            }
            from = action.from;
            to = action.to;
        }
        else
        {
            // A negative autoMoves sets no limit of its own. With 0 the run stops as soon as the
            // script is used up.
            if (autoMoves >= 0 && automatic >= autoMoves)
                break;
            // The model may list moves that are no swaps; the cast leaves them out, because the
            // stage can only drag from one cell to another.
            std::vector<std::shared_ptr<c::Swap>> swaps;
            for (const auto& move : model->allMoves())
                if (auto swap = std::dynamic_pointer_cast<c::Swap>(move))
                    swaps.push_back(swap);
            if (swaps.empty())
            {
                noMoveLeft = true;
                break;
            }
            // The list is not empty here, so the remainder is a valid index: with 5 swaps a draw
            // of 12 picks index 2. The same seed repeats a game only while allMoves keeps its
            // order.
            auto swap = swaps[random() % swaps.size()];
            from = swap->getFrom();
            to = swap->getTo();
            ++automatic;
        }
        if (!board->getTouchHandler()->areTouchesEnabled())
            summary.faults.push_back("the board did not take touches before turn " + std::to_string(summary.turns + 1));
        const int before = board->swapsDone;
        host.drag(board->boardTilePosition(from), board->boardTilePosition(to));
        const double start = host.getElapsed();
        // Both parts are needed: if swapsDone was 3 before the drag, the turn is over once it has
        // passed 3 and the board is idle in the same frame.
        while (!(board->swapsDone > before && idle()))
        {
            if (host.getElapsed() - start >= kWatchdogSeconds)
                break;
            host.step();
            ++summary.frames;
        }
        ++summary.turns;
        recorder->playedMove();
        // Tested again instead of remembering the timeout, so a turn that settled on its very last
        // frame is not reported. The turn has been counted and recorded either way.
        if (!(board->swapsDone > before && idle()))
        {
            // Names the first cause that applies: a bounce, then queued plays, then presentations.
            // It stays empty when none of them explains the wait, for example when the board just
            // does not take touches.
            std::string waitingFor;
            if (gameController != nullptr && board->isBouncePending())
                waitingFor = " for a landed piece's bounce";
            else if (gameController != nullptr && gameController->getPendingSubmissionCount() != 0)
                waitingFor = " for " + std::to_string(gameController->getPendingSubmissionCount()) + " queued plays" +
                             (controller->getInterpreter() && controller->getInterpreter()->isReplaying()
                                  ? " (the driver still replays the first)"
                                  : "");
            else if (counting->outstanding != 0)
                waitingFor = " for " + std::to_string(counting->outstanding) + " presentations";
            summary.faults.push_back("turn " + std::to_string(summary.turns) + " waited 30 simulated seconds" +
                                     waitingFor);
            break;
        }
        if (board->getPieceNodes().size() != piecesOn(*model))
            summary.faults.push_back("turn " + std::to_string(summary.turns) + " left " +
                                     std::to_string(board->getPieceNodes().size()) + " piece nodes for " +
                                     std::to_string(piecesOn(*model)) + " pieces");
        if (controller->getLevelDataModel() != nullptr &&
            view->getScoreViewController()->getScore() !=
                static_cast<unsigned long>(controller->getLevelDataModel()->getScore()))
            summary.faults.push_back("turn " + std::to_string(summary.turns) + " shows another score than the engine's");
    }
    if (gameController != nullptr && playMode->results.empty())
    {
        // The celebration plays out to the win. A reached limit or a board that could not be
        // scrambled waits on its dialog: the player gives up there.
        const double start = host.getElapsed();
        // Runs only while the goal is reached and no result has come in, for at most 4 * 30 = 120
        // simulated seconds. A level stopped by maxTurns or by the end of its moves passes
        // straight through.
        while (controller->isGoalReached() && playMode->results.empty() &&
               host.getElapsed() - start < 4 * kWatchdogSeconds)
        {
            host.step();
            ++summary.frames;
        }
        if (controller->isGoalReached() && playMode->results.empty())
            summary.faults.push_back("the celebration did not end in 120 simulated seconds");
        else if (!controller->isGoalReached() && (controller->isLimitReached() || noMoveLeft))
            controller->levelLost();
    }
    // A scramble that cannot be made ends the level after its delay; the end dialog comes later.
    host.advance(1.0);
    // That last second is advanced in one call and not in a counting loop, so its frames are added
    // as 60.
    summary.frames += 60;
    // The recorder hears of the scrambles here all together, after the moves, and not at the
    // moment each one happened.
    for (int i = 0; i < summary.scrambles; ++i)
        recorder->boardScrambled();
    recorder->levelFinished();
    summary.simulatedSeconds = host.getElapsed();
    if (controller->getLevelDataModel() != nullptr)
    {
        summary.score = controller->getLevelDataModel()->getScore();
        summary.stars = controller->getLevelDataModel()->getStarsAchieved();
        // Without a limit movesLeft keeps its -1, which the text and the server record both read
        // as "no limit".
        if (c::LevelLimit* limit = controller->getLevelDataModel()->getLimit())
            summary.movesLeft = limit->limitRemaining();
    }
    summary.shownScore = static_cast<int>(view->getScoreViewController()->getScore());
    if (controller->getLevelDataModel() != nullptr)
        summary.goalProgress = controller->getLevelDataModel()->goalProgress();
    // A type that is not a string leaves the goal's name empty instead of being converted.
    const data::Value& goalType = root.at("level").at("goal").at("type");
    summary.goalType = goalType.getType() == data::Value::kString ? goalType.asString() : std::string();
    // A reported end goes before a reached limit, so "out of moves" remains for a limit that ended
    // in no result. Any finish status other than won is given as "lost".
    if (!playMode->results.empty())
        summary.result = playMode->results.back().getLevelFinishStatus() == level::kLevelFinishStatusWon ? "won" : "lost";
    else if (controller->isLimitReached())
        summary.result = "out of moves";
    else
        summary.result = "stopped";
    if (counting->outstanding != 0)
        summary.faults.push_back(std::to_string(counting->outstanding) + " presentations never completed");

    // The scene goes first, then the director's hold on it, then whatever waits in the release
    // pool. Only after that are the factory pointers cleared, so nodes being destroyed can still
    // reach them.
    scene.reset();
    stage::Director::getInstance().reset();
    stage::ReleasePool::instance().drain();
    userinterface::AssetManager::factory = nullptr;
    ln::AnimationFactory::factory = nullptr;
    return summary;
}

// A turn on the stage is one swap, so it is both a play and a move. Each of the three end flags
// follows from one result text, and "stopped" sets none of them.
RunSummary runSummaryOf(const StageSummary& summary, unsigned long long seed)
{
    RunSummary run;
    run.level = summary.level;
    run.seed = seed;
    run.plays = summary.turns;
    run.movesPlayed = summary.turns;
    run.scrambles = summary.scrambles;
    run.score = summary.score;
    run.movesLeft = summary.movesLeft;
    run.hasLimit = summary.movesLeft >= 0;
    run.stars = summary.stars;
    run.goalReached = summary.result == "won";
    run.limitReached = summary.result == "out of moves";
    run.noMoveLeft = summary.result == "lost";
    run.error = summary.error;
    return run;
}

std::string stageSummaryText(const StageSummary& summary)
{
    std::ostringstream out;
    out << "level: " << summary.level << "\n";
    out << "presentations run:\n";
    // The map is ordered by class name, so equal runs print equal lists.
    for (const auto& entry : summary.presentations)
        out << "  " << entry.first << " " << entry.second << "\n";
    out << "turns: " << summary.turns << "\n";
    out << "scrambles: " << summary.scrambles << "\n";
    out << "frames: " << summary.frames << "\n";
    out << "simulated time: " << std::fixed << std::setprecision(3) << summary.simulatedSeconds << " s\n";
    out << "score: " << summary.score << " (shown " << summary.shownScore << ")\n";
    if (summary.movesLeft >= 0)
        out << "moves left: " << summary.movesLeft << "\n";
    out << "goal \"" << summary.goalType << "\": " << summary.goalProgress << "\n";
    out << "result: " << summary.result;
    if (summary.result == "won")
        out << " (the goal is reached)";
    else if (summary.result == "lost")
        out << (summary.movesLeft == 0 ? " (out of moves: the limit is used up before the goal)"
                                       : " (no move left, or the level was given up)");
    else if (summary.result == "out of moves")
        out << " (the limit is used up; the generic level scene ends no level: its goal line says how far it got)";
    else
        out << " (neither won nor lost nor out of moves: the turns ran out first)";
    out << "\n";
    for (const std::string& fault : summary.faults)
        out << "fault: " << fault << "\n";
    return out.str();
}

} // namespace korvane::levelrunner
