/*
 * Plays a level without a scene and reports on it. An Engine sets up the process-wide service
 * locator and must be alive while playLevel runs, as the level's objects are made through it.
 * playLevel builds the level from its parsed file and passes scripted plays, then random ones, to
 * a BoardInterpreter; TextPresenter answers that driver, queues its completions and runs them once
 * the driver's call has returned. Counts and flags gather in a RunSummary, which summaryText and
 * summaryJson write out. loadLevelFile and parseAction turn the user's files and arguments into
 * what playLevel takes.
 */
#include "tools/glazons-level/KVLevelRunnerSupport.h"

#include "collapse/DataModels/Board/KVBoardDataSource.h"
#include "collapse/DataModels/Board/KVPiece.h"
#include "collapse/DataModels/KVBoardDataModel.h"
#include "collapse/DataModels/KVLevelDataModel.h"
#include "collapse/DataModels/KVLevelDataSource.h"
#include "collapse/DataModels/KVLevelLimit.h"
#include "collapse/DataModels/KVMatchBoardModel.h"
#include "collapse/Boosters/KVBoosterBarDataModel.h"
#include "collapse/Goals/KVLevelGoal.h"
#include "collapse/KVBoardInitializer.h"
#include "collapse/KVBoardInterpreter.h"
#include "collapse/KVCollapseFactory.h"
#include "collapse/KVCollapseServiceLocator.h"
#include "collapse/KVLaunchEvent.h"
#include "collapse/KVMatchFactory.h"
#include "collapse/KVMatchPieceAssigner.h"
#include "collapse/KVPieceMovement.h"
#include "collapse/KVPowerupSwapConfigurator.h"
#include "collapse/KVRemovePiece.h"
#include "collapse/KVSwap.h"
#include "collapse/Utility/KVCellUtility.h"
#include "data/KVJsonValueFormatter.h"
#include "economy/KVEconomy.h"
#include "game/Boosters/GZBooster.h"
#include "game/Boosters/GZBoosterPieceLaunchedEvent.h"
#include "game/Boosters/GZBoosterPlay.h"
#include "game/GZProtoBooster.h"
#include "game/GZCellUtility.h"
#include "game/GZCollapseFactory.h"
#include "game/GZGameHistory.h"
#include "game/GZMatchFactory.h"
#include "game/GZPieceFactory.h"
#include "game/GZPostPlay.h"
#include "game/GZPowerupSwapConfigurator.h"
#include "game/GZProtoDataManager.h"
#include "platform/files/FileLookup.h"
#include "platform/system/Random.h"

#include <algorithm>
#include <cerrno>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <climits>
#include <cstdlib>
#include <memory>
#include <sstream>


namespace korvane::levelrunner {

using namespace collapse;

namespace {

// Reads "x,y" and splits at the first comma, so ",3" and "3," fail for want of a side. point is
// written only when both numbers are good.
bool parsePoint(const std::string& text, Point& point)
{
    size_t comma = text.find(',');
    if (comma == std::string::npos || comma == 0 || comma + 1 >= text.size())
        return false;
    auto number = [](const std::string& part, int& out) {
        // Six characters at most keep the value well inside an int, and the allowed signs keep out
        // the blanks and the plus that strtol would take. The second part of "1,2,3" is "2,3" and
        // fails here for its comma.
        if (part.empty() || part.size() > 6 || part.find_first_not_of("-0123456789") != std::string::npos)
            return false;
        char* end = nullptr;
        errno = 0;
        long value = std::strtol(part.c_str(), &end, 10);
        // "3-1" passes the test of its characters, but strtol stops at the '-', so the end is not
        // reached and the number is refused. A lone "-" fails in the same way. Negative numbers do
        // pass; refusalOf turns them down as outside the grid.
        if (errno != 0 || *end != '\0')
            return false;
        out = static_cast<int>(value);
        return true;
    };
    int x = 0;
    int y = 0;
    if (!number(text.substr(0, comma), x) || !number(text.substr(comma + 1), y))
        return false;
    point = Point(x, y);
    return true;
}

// The match plays no part in the choice: the piece that stands at the cell gives its own launch
// event, and an empty cell gives none.
class LaunchingAssigner : public MatchPieceAssigner
{
public:
    std::shared_ptr<BoardEvent> event(Match*, BoardDataModel* model, const Point& at) override
    {
        std::shared_ptr<Piece> piece = model->getState()->pieceAt(at);
        if (piece == nullptr)
            return nullptr;
        return piece->launchEvent(at, true);
    }
};

class RunnerMatchFactory : public MatchFactory
{
public:
    // The engine's factory keeps what it made for the life of the process; the runner's assigner is
    // its own, and goes with the factory.
    ~RunnerMatchFactory() override
    {
        delete m_assigner;
        // Cleared after the delete, so nothing that runs later in the destruction meets a dangling
        // pointer.
        m_assigner = nullptr;
    }
    MatchPieceAssigner* createAssigner() override { return new LaunchingAssigner(); }
};

// Stands where the level scene's controller stands: presents each event as the generic
// presentation does (its children replayed through the driver, then done at once) and writes it.
class TextPresenter : public BoardInterpreterDelegate, public LevelModelDelegate
{
public:
    // Driver, board and level are borrowed and must outlive the presenter. A null out silences the
    // run but changes nothing in the play.
    TextPresenter(BoardInterpreter& driver, BoardDataModel& model, LevelDataModel& level, std::ostream* out)
        : m_driver(driver), m_model(model), m_level(level), m_out(out)
    {
    }

    // Comes back for each child that the driver presents, so events counts the whole tree and not
    // only its roots. done is queued and not called here; the driver goes on when runPending
    // reaches it.
    void handleEvent(std::shared_ptr<BoardEvent> event, std::function<void()> done) override
    {
        ++events;
        if (m_out != nullptr)
        {
            // Each parent indents the line by two blanks more: an event below two others starts
            // after 4 + 4 blanks. The bound of 64 ends the walk up a very deep chain.
            int depth = 0;
            for (auto parent = event->getParent(); parent != nullptr && depth < 64; parent = parent->getParent())
                ++depth;
            *m_out << "    " << std::string(static_cast<size_t>(depth) * 2, ' ') << event->getDescription();
            // The score is written as it counts, after the multiplier: 20 at a multiplier of 3
            // shows as +60. This is for the text only; the summary takes its score from the level.
            if (event->canGiveScore() && event->getScore() != 0)
                *m_out << "  +" << event->getScore() * m_model.getScoreMultiplier();
            *m_out << "\n";
        }
        // Stands outside the printing block because charging is part of the play: a silent run has
        // to charge the cannons just the same.
        if (auto* launched = dynamic_cast<glazons::BoosterPieceLaunchedEvent*>(event.get()))
            chargeCannons(launched->getPiece());
        // Raised from wherever in the tree the event turns up; playLevel clears the flag before
        // each play and reads it after the replay.
        if (dynamic_cast<InvalidSwapReturnEvent*>(event.get()) != nullptr)
            swappedBack = true;
        // Copied: replaying a child may release this event's list.
        BoardEvent::EventList children = event->getChildren();
        for (auto& child : children)
            m_driver.processEvent(child);
        m_pending.push_back(std::move(done));
    }

    // The completion is queued even for an empty list and in a silent run, as the replay goes on
    // only when it is called.
    void piecesMoved(const std::vector<PieceMovement*>& movements, std::function<void()> done) override
    {
        if (m_out != nullptr && !movements.empty())
            *m_out << "    (" << movements.size() << " pieces moved)\n";
        m_pending.push_back(std::move(done));
    }

    // The level scene reports an animation's end from its main loop, never from inside the driver's
    // call; the runner does the same here, so that a play of thousands of waves (a level with too
    // few colours to settle) does not nest every replay step inside the last one.
    void runPending()
    {
        // A completion may queue further ones while it runs, so the queue is tested afresh each
        // round. The function is moved out and its slot removed before the call, which keeps the
        // call clear of changes to the queue. Completions run in the order they came.
        while (!m_pending.empty())
        {
            std::function<void()> next = std::move(m_pending.front());
            m_pending.pop_front();
            next();
        }
    }

    void zeroPiecesMoved() override
    {
        if (m_out != nullptr)
            *m_out << "    (no piece moved)\n";
    }

    void playDidFinish() override { finished = true; }
    void didReachGoal() override { goalReached = true; }
    void didReachLimit() override { limitReached = true; }

    // Wider than an int because a long cascade can bring very many events; summaryJson caps the
    // number when it writes it.
    long long events = 0;
    bool finished = false;
    // The play's swap was swapped back for making no match.
    bool swappedBack = false;
    // Stays set once raised, as does limitReached: either one ends playLevel's loop at its next
    // turn.
    bool goalReached = false;
    bool limitReached = false;
    // By bar position: how often launched pieces made that cannon ready.
    std::vector<int> charged;

private:
    // Filled by handleEvent and piecesMoved, emptied by runPending. playLevel runs it after each
    // play or scramble it starts, so no completion is carried over into the next one.
    std::deque<std::function<void()>> m_pending;
    // The cannons charge in the presentation, as the level scene charges them: every launched
    // piece is offered to every cannon of the bar, and only the cannon of its colour takes it.
    void chargeCannons(Piece* piece)
    {
        std::shared_ptr<BoosterBarDataModel> bar = m_level.getBoosterBar();
        if (bar == nullptr || piece == nullptr)
            return;
        // The index in this list is the position used throughout, in charged, in the text and in
        // the summary, so slots with another kind of booster are passed over but keep their
        // number.
        const auto& boosters = bar->getBoosters();
        for (size_t position = 0; position < boosters.size(); ++position)
        {
            auto* cannon = dynamic_cast<glazons::Booster*>(boosters[position].get());
            if (cannon == nullptr)
                continue;
            // A null state, or one that is not ready yet, counts nothing: charged tells how often
            // a cannon was ready after a piece, not how many pieces it took.
            std::shared_ptr<glazons::BoosterState> state = cannon->notifyPieceLaunched(piece);
            if (state == nullptr || !state->isReady())
                continue;
            // Grown on demand: the first count for position 2 makes the list three long, with
            // zeros at 0 and 1. playLevel reads positions past its end as zero.
            if (charged.size() <= position)
                charged.resize(position + 1, 0);
            ++charged[position];
            if (m_out != nullptr)
                *m_out << "    cannon " << position << " is ready\n";
        }
    }

    BoardInterpreter& m_driver;
    BoardDataModel& m_model;
    LevelDataModel& m_level;
    std::ostream* m_out;
};

// Writes nothing for a level without a booster bar, and skips slots that hold no cannon or a
// cannon without a state.
void writeCannons(std::ostream& out, LevelDataModel& level)
{
    std::shared_ptr<BoosterBarDataModel> bar = level.getBoosterBar();
    if (bar == nullptr)
        return;
    const auto& boosters = bar->getBoosters();
    for (size_t position = 0; position < boosters.size(); ++position)
    {
        auto* cannon = dynamic_cast<glazons::Booster*>(boosters[position].get());
        if (cannon == nullptr || cannon->getState() == nullptr)
            continue;
        std::shared_ptr<glazons::BoosterState> state = cannon->getState();
        glazons::ProtoBooster* definition = cannon->getDefinition();
        out << "  cannon " << position;
        if (definition != nullptr)
            out << " (" << definition->name << ", piece " << definition->piece << ")";
        out << ": level " << state->getLevel() << ", count " << state->getPieceCount()
            << (state->isReady() ? ", ready" : ", not ready") << "\n";
    }
}

// Rows from the top down, each after its number (y), the column numbers (x) below: a digit for a
// piece's type, '*' for a piece without type (or of a type above 9), '@' for a piece carrying a
// powerup, '.' for an empty cell, ' ' outside the board. The legend says the same.
void drawBoard(std::ostream& out, BoardDataModel& model)
{
    std::shared_ptr<BoardState> state = model.getState();
    BoardDataSource* source = model.getSource();
    if (state == nullptr || source == nullptr)
        return;
    // y grows upwards from the bottom row, so the rows are walked from the highest down to bring
    // the picture out upright.
    for (int y = state->getHeight() - 1; y >= 0; --y)
    {
        std::string row;
        // A row without a single used cell is not printed. The number before each row still tells
        // its y, so the gap can be seen.
        bool used = false;
        for (int x = 0; x < state->getWidth(); ++x)
        {
            Point p(x, y);
            if (!source->locationIsUsed(p))
            {
                // As wide as the blank and the sign of a used cell; otherwise the cells after a
                // hole would slide out from above their column numbers.
                row += "  ";
                continue;
            }
            used = true;
            std::shared_ptr<Piece> piece = state->pieceAt(p);
            char c = '.';
            if (piece != nullptr)
            {
                // The powerup is tested first and hides the type: such a piece shows '@' whatever
                // its colour.
                if (piece->getPowerup() != nullptr)
                    c = '@';
                else if (piece->getType() >= 0 && piece->getType() <= 9)
                    c = static_cast<char>('0' + piece->getType());
                else
                    c = '*';
            }
            row += ' ';
            row += c;
        }
        // Numbers below 10 get one blank more, so the bars stand in one line up to row 99.
        if (used)
            out << "  " << (y < 10 ? " " : "") << y << " |" << row << "\n";
    }
    // The column numbers under the columns, their tens above their units past column 9.
    const int width = state->getWidth();
    if (width > 10)
    {
        // Column 12 has a 1 in this line and a 2 in the one below. Columns up to 9 have blanks
        // here, and a board of ten columns or fewer does without the line.
        std::string tens;
        for (int x = 0; x < width; ++x)
            tens += x < 10 ? std::string("  ") : std::string(" ") + static_cast<char>('0' + (x / 10) % 10);
        out << "      " << tens << "\n";
    }
    std::string units;
    for (int x = 0; x < width; ++x)
    {
        units += ' ';
        units += static_cast<char>('0' + x % 10);
    }
    // The six blanks are as wide as what stands before a row's cells: two blanks, two places for
    // the number, a blank and the bar.
    out << "      " << units << "\n";
}

// The highest piece type on the board (a level may place pieces of types past its type count); -1
// for none.
int highestType(BoardDataModel& model)
{
    // Types are capped at 9, the highest that drawBoard shows as a digit, so a piece of type 14
    // counts as 9. Pieces with a negative type do not raise the result. For an empty board it
    // stays -1, to which playLevel adds 1 to get a count of zero.
    int highest = -1;
    std::shared_ptr<BoardState> state = model.getState();
    if (state == nullptr)
        return highest;
    for (int y = 0; y < state->getHeight(); ++y)
        for (int x = 0; x < state->getWidth(); ++x)
            if (std::shared_ptr<Piece> piece = state->pieceAt(Point(x, y)))
                highest = std::max(highest, std::min(piece->getType(), 9));
    return highest;
}

// The goal with its kind: "goal "just-score": 120 / 500  (POINTS)".
std::string goalLine(const std::string& type, const std::string& progress)
{
    return "goal \"" + type + "\": " + progress;
}

// What a board's digits stand for: the game's pieces by their colour (the folder of their sprite),
// the engine's by number only.
void writeLegend(std::ostream& out, int typeCount, bool game)
{
    out << "Board: one line per row from the top, after its number (y); the column numbers (x) below.\n"
           "  x,y names a cell for --swap and --tap (0,0 is the bottom left). A digit is a piece of that type,\n"
           "  @ a piece carrying a powerup, * a piece without a type (or of a type above 9), . a cell without\n"
           "  a piece, a blank no cell.\n";
    // typeCount is one more than the highest type to list; with none, the legend ends after the
    // signs.
    if (typeCount <= 0)
        return;
    if (!game)
    {
        out << "Piece types: 0 to " << typeCount - 1
            << " (the engine's plain pieces; with --game the game's coloured ones)\n";
        return;
    }
    out << "Piece types (the game's pieces):";
    const auto& pieces = glazons::ProtoDataManager::instance()->pieces;
    for (int type = 0; type < typeCount; ++type)
    {
        auto found = pieces.find(type);
        // Stays when the definitions have no piece of this number, so the list has an entry for
        // each type down from the count.
        std::string name = "no definition";
        if (found != pieces.end() && found->second != nullptr)
        {
            // The folder after "pieces/" gives the name: from "pieces/red/idle" the search for the
            // next slash starts at 7 and finds 10, which leaves the three letters "red". A sprite
            // without that folder, or without a slash after it, is written whole.
            const std::string& sprite = found->second->sprite;
            const std::string folder = "pieces/";
            size_t begin = sprite.find(folder);
            size_t end = begin == std::string::npos ? std::string::npos : sprite.find('/', begin + folder.size());
            name = end != std::string::npos ? sprite.substr(begin + folder.size(), end - begin - folder.size())
                                            : sprite;
        }
        out << (type == 0 ? " " : ", ") << type << " " << name;
    }
    out << "\n";
}

// Written before the first play and after each play that stood; refused and swapped-back plays do
// not write it, as they leave score and board where they were.
void writeStatus(std::ostream& out, LevelDataModel& level, BoardDataModel& board, const std::string& goalType)
{
    // A level may come without a limit, which is then null and told in words.
    LevelLimit* limit = level.getLimit();
    out << "  score " << level.getScore() << ", moves left "
        << (limit != nullptr ? limit->formattedLimitRemaining() : std::string("(no limit)")) << ", stars "
        << level.getStarsAchieved() << "\n  " << goalLine(goalType, level.goalProgress()) << "\n";
    writeCannons(out, level);
    drawBoard(out, board);
}

} // namespace

// A swap reads as "3,4:3,5", a tap as "3,4". The swap flag, and perhaps the first cell, are
// written even when the text turns out bad, so the action may be used only after a return of true.
bool parseAction(bool swap, const std::string& text, ScriptedAction& action)
{
    action.swap = swap;
    if (!swap)
        return parsePoint(text, action.from);
    size_t colon = text.find(':');
    if (colon == std::string::npos)
        return false;
    return parsePoint(text.substr(0, colon), action.from) && parsePoint(text.substr(colon + 1), action.to);
}

Engine::Engine() : Engine(false, std::string()) {}

// Only one Engine can be in use at a time: the locator belongs to the process, a new Engine
// destroys the one it finds, and the destructor destroys whichever is there.
Engine::Engine(bool game, const std::string& definitionsDir) : m_game(game)
{
    // The engine registers its resources (moves, lives, start-up boosters) on the economy.
    if (!economy::Economy::isInitialized())
        economy::Economy::init();
    if (CollapseServiceLocator::peekInstance() != nullptr)
        CollapseServiceLocator::destroy();
    if (!game)
    {
        // The plain engine takes the collapse classes as they are, apart from the match factory,
        // whose assigner makes each matched piece launch.
        CollapseServiceLocator::init(new CollapseFactory(), new RunnerMatchFactory(), new PowerupSwapConfigurator(),
                                     new PieceFactory(), new CellUtility(), nullptr, nullptr);
        return;
    }
    // Set before the game's factories are made, so that files looked up from then on are searched
    // in this folder. An empty name leaves the search as it is.
    if (!definitionsDir.empty())
        platform::files::setSearchRoots({definitionsDir});
    // Owned by the Engine, while the locator gets only a pointer. The destructor's body destroys
    // the locator first, and the history goes afterwards with the members.
    m_history = std::make_unique<glazons::GameHistory>();
    CollapseServiceLocator::init(new glazons::CollapseFactory(), new glazons::MatchFactory(),
                                 new glazons::PowerupSwapConfigurator(), new glazons::PieceFactory(),
                                 new glazons::CellUtility(), nullptr, m_history.get());
}

Engine::~Engine()
{
    if (CollapseServiceLocator::peekInstance() != nullptr)
        CollapseServiceLocator::destroy();
}

namespace {

// The shot of the cannon at position, or null (said on out) when there is none to fire.
std::shared_ptr<Play> boosterShot(LevelDataModel& level, int position, std::ostream* out)
{
    std::shared_ptr<BoosterBarDataModel> bar = level.getBoosterBar();
    // The shared pointer is held until the end, since cannon is a plain pointer into the same
    // object.
    std::shared_ptr<Booster> booster = bar != nullptr ? bar->boosterAtPosition(position) : nullptr;
    auto* cannon = dynamic_cast<glazons::Booster*>(booster.get());
    // Stays null when the cannon may fire. Otherwise playLevel gets no play and counts a skipped
    // shot, not a refused play.
    const char* why = nullptr;
    if (cannon == nullptr)
        why = "no cannon there";
    else if (cannon->getState() == nullptr || !cannon->getState()->isReady())
        why = "the cannon is not ready";
    // The shot names its cannon by the position alone; playLevel looks it up again afterwards to
    // move it on to its next level.
    if (why == nullptr)
        return std::make_shared<glazons::BoosterPlay>(position, true);
    if (out != nullptr)
        *out << "\nCannon " << position << " not fired: " << why << "\n";
    return nullptr;
}

// Why the engine refuses the scripted swap or tap, or null when it may be played. The engine takes
// any tap, so the runner refuses one outside the grid or on an empty cell itself.
const char* refusalOf(const ScriptedAction& action, BoardDataModel& board)
{
    BoardDataSource* source = board.getSource();
    std::shared_ptr<BoardState> state = board.getState();
    // The bounds are tested before locationIsUsed, so the source is asked only about cells of its
    // own grid. A hole in the board counts as outside.
    auto inside = [&](const Point& p) {
        return source != nullptr && p.x >= 0 && p.y >= 0 && p.x < source->getWidth() && p.y < source->getHeight() &&
               source->locationIsUsed(p);
    };
    if (!inside(action.from) || (action.swap && !inside(action.to)))
        return "outside the grid";
    // A tap is good when a piece stands at the cell; this is the one way to a null result.
    if (!action.swap)
        return state != nullptr && state->pieceAt(action.from) != nullptr ? nullptr : "no piece there";
    if (!cellLocationsAreAdjacent(action.from, action.to))
        return "not neighbours";
    // playLevel asks about a swap only after the driver has refused it, so for two neighbouring
    // cells this is the reason left over. A swap must not be judged by this function beforehand,
    // as it finds a reason even for one that the driver would play.
    return "not swappable";
}

// Gives the action back as it is typed, such as "--swap 3,4:3,5". It knows swaps and taps only;
// playLevel does not pass it booster shots.
std::string describe(const ScriptedAction& action)
{
    auto point = [](const Point& p) { return std::to_string(p.x) + "," + std::to_string(p.y); };
    return action.swap ? "--swap " + point(action.from) + ":" + point(action.to) : "--tap " + point(action.from);
}

} // namespace

// An empty string means that nothing speaks against the level. The tests go from the outside in,
// each relying on the one before, so the message names the outermost thing that is wrong. Only the
// shape that holds the board is looked at, not the goal or the limit.
std::string unplayableLevel(const data::Value& root)
{
    if (root.getType() != data::Value::kMap)
        return "it is not a JSON object";
    const data::Value& level = root.at("level");
    // A member that is there but null is not missing; it goes on to the next test and is reported
    // as no object.
    if (level.getType() == data::Value::kNull && !root.exists("level"))
        return "the member \"level\" is missing";
    if (level.getType() != data::Value::kMap)
        return "the member \"level\" is not an object";
    if (!root.exists("board"))
        return "the member \"board\" is missing";
    const data::Value& board = root.at("board");
    if (board.getType() != data::Value::kMap)
        return "the member \"board\" is not an object";
    if (!board.exists("board-cells"))
        return "the member \"board\".\"board-cells\" is missing";
    const data::Value& cells = board.at("board-cells");
    if (cells.getType() != data::Value::kMap)
        return "the member \"board\".\"board-cells\" is not an object of cells";
    if (cells.size() == 0)
        return "the member \"board\".\"board-cells\" is empty";
    // One entry that is an object is enough: {"a": 1, "b": {}} passes, {"a": 1} does not.
    for (auto cell = cells.mapConstBegin(); cell != cells.mapConstEnd(); ++cell)
        if (cell->second.getType() == data::Value::kMap)
            return std::string();
    return "the member \"board\".\"board-cells\" holds no cell object";
}

// Returns null with error set when the file is refused. Each message starts with the path, so the
// caller can print it as it stands.
data::Value loadLevelFile(const std::string& path, std::string& error)
{
    std::error_code failed;
    // The error_code form does not throw for a path that cannot be looked up, which is thus
    // refused with a message like other bad paths. One status serves both tests below.
    std::filesystem::file_status status = std::filesystem::status(path, failed);
    if (!std::filesystem::exists(status))
    {
        error = path + ": no such file";
        return data::Value();
    }
    if (std::filesystem::is_directory(status))
    {
        error = path + ": is a directory, not a level file";
        return data::Value();
    }
    // Parsing costs many times a file's size: a file past the engine's bound is refused unread.
    const std::uintmax_t size = std::filesystem::file_size(path, failed);
    // A file of exactly the bound still passes.
    if (!failed && size > collapse::LevelDataSource::kMaxLevelFileBytes)
    {
        error = path + ": " + std::to_string(size) + " bytes, more than a level file may hold (" +
                std::to_string(collapse::LevelDataSource::kMaxLevelFileBytes) + ")";
        return data::Value();
    }
    std::ifstream in(path, std::ios::binary);
    std::string text;
    if (in)
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // A file that did not open has failed without reaching an end, and is reported here; having
    // come to the end of the data is no failure.
    if (!in && !in.eof())
    {
        error = path + ": cannot be read";
        return data::Value();
    }
    // One bounded reading: a hostile nesting stops at the formatter's depth and says where.
    std::string notJson;
    data::Value root = data::JsonValueFormatter().parseString(text, notJson);
    if (root.getType() == data::Value::kNull)
    {
        // The formatter says why it stopped, and the bare word "empty" is turned into a sentence.
        // A null value without any reason, as for a file that holds just null, is told as not
        // being an object.
        if (notJson == "empty")
            error = path + ": not JSON: the file is empty";
        else if (!notJson.empty())
            error = path + ": " + notJson;
        else
            error = path + ": it is not a JSON object";
        return data::Value();
    }
    // playLevel makes the same check; made here, it can name the file.
    std::string unplayable = unplayableLevel(root);
    if (!unplayable.empty())
    {
        error = path + ": " + unplayable;
        return data::Value();
    }
    return root;
}

// An empty string means that the folder can be used. All files that are lacking are named in one
// message. Only their presence is tested, not what they hold.
std::string unusableDefinitions(const std::string& definitionsDir)
{
    std::error_code failed;
    if (!std::filesystem::is_directory(definitionsDir, failed))
        return "--defs " + definitionsDir + ": no such directory";
    std::string missing;
    for (const char* file : {glazons::ProtoDataManager::kPiecesFile, glazons::ProtoDataManager::kBoostersFile,
                             glazons::ProtoDataManager::kClimbersFile, glazons::ProtoDataManager::kGoalsFile,
                             glazons::ProtoDataManager::kStadiumsFile, glazons::ProtoDataManager::kTipsFile})
        if (!std::filesystem::is_regular_file(std::filesystem::path(definitionsDir) / file, failed))
            missing += std::string(missing.empty() ? "" : ", ") + file;
    if (!missing.empty())
        return "--defs " + definitionsDir + " lacks the definition files " + missing;
    return std::string();
}

// Plays the script first and then up to autoMoves random moves. The loop ends when the goal or the
// limit is reached, when no move is left, when script and random moves are used up, after maxPlays
// plays, or on a replay that does not complete. summary.error is set when the level could not be
// played or a replay broke off; the end states of a normal play are told by the flags.
RunSummary playLevel(Engine& engine, const data::Value& root, const std::string& levelName,
                     const std::vector<ScriptedAction>& script, int autoMoves, int maxPlays, std::ostream* out,
                     PlayRecorder* recorder)
{
    // Stands in for a null recorder, so the calls below need no test.
    PlayRecorder silent;
    PlayRecorder& record = recorder != nullptr ? *recorder : silent;
    RunSummary summary;
    summary.level = levelName;
    std::string unplayable = unplayableLevel(root);
    if (!unplayable.empty())
    {
        summary.error = "level " + levelName + " cannot be played: " + unplayable;
        return summary;
    }
    CollapseServiceLocator* locator = CollapseServiceLocator::getInstance();
    CollapseFactory* factory = locator->getCollapseFactory();
    // Locals go in reverse order, so the level, which was made from a plain pointer to this
    // source, is destroyed before it. Keep the source declared first.
    std::unique_ptr<LevelDataSource> source(factory->createLevelDataSource(root));
    std::unique_ptr<LevelDataModel> level(source != nullptr ? factory->createLevelDataModel(source.get()) : nullptr);
    std::shared_ptr<BoardDataModel> board = level != nullptr ? level->getBoardModel() : nullptr;
    if (board == nullptr)
    {
        summary.error = "the level's board could not be built";
        return summary;
    }
    if (auto match = std::dynamic_pointer_cast<MatchBoardModel>(board))
    {
        if (std::shared_ptr<BoardInitializer> initializer = locator->getMatchFactory()->createBoardInitializer(match))
            initializer->initialize();
    }
    // Worked out only after the initializer is done with the board, so the first random draw goes
    // by the pieces as they stand at the start.
    board->calculateAllMoves();

    BoardInterpreter driver(board);
    TextPresenter presenter(driver, *board, *level, out);
    // Shots by bar position, grown on demand in the same way as the presenter's charged list.
    std::vector<int> fired;
    // Driver and level both report to the one presenter, which is how goal and limit get back to
    // this loop as flags.
    driver.setDelegate(&presenter);
    level->setDelegate(&presenter);

    summary.goalType = source->getGoal()->getType();
    if (out != nullptr)
    {
        *out << "Level " << levelName << ": goal \"" << summary.goalType << "\", " << source->getTypeCount()
             << " piece types\n";
        // A level of four types that also places a piece of type 6 gets max(4, 7) = 7, so the
        // legend lists 0 to 6 and explains each digit on the board.
        writeLegend(*out, std::max(source->getTypeCount(), highestType(*board) + 1), engine.isGame());
        writeStatus(*out, *level, *board, summary.goalType);
    }

    record.levelStarted();
    size_t scriptIndex = 0;
    int autoPlayed = 0;
    // A count and not a flag: each play compares it with its value from before, so an old
    // completion called again during a scramble does not pass for the completion of a later play.
    int completions = 0;
    // Every turn of the loop plays, refuses or scrambles once, so this bounds the run.
    const long long maxTurns = static_cast<long long>(maxPlays) * 2 + static_cast<long long>(script.size()) + 2;
    // With maxPlays 50 and a script of 3 there are at most 105 turns. Refused draws and scrambles
    // use up turns but not plays, so the bound on the turns is what ends a run in which nothing
    // gets through.
    for (long long turn = 0; turn < maxTurns && summary.plays < maxPlays; ++turn)
    {
        // Tested at the start of a turn, so the play that reached the goal or the limit has
        // already been counted, recorded and written out.
        if (presenter.goalReached || presenter.limitReached)
            break;
        std::shared_ptr<Play> play;
        const ScriptedAction* scripted = nullptr;
        bool automatic = false;
        if (scriptIndex < script.size())
        {
            const ScriptedAction& action = script[scriptIndex++];
            // Stays null for a booster shot and a random move; only typed swaps and taps get a
            // line in refusedScript. The pointer goes into script, which does not change during
            // the loop.
            if (!action.booster)
                scripted = &action;
            if (action.booster)
            {
                // A shot that cannot be fired uses up its place in the script, and the next action
                // follows.
                play = boosterShot(*level, action.boosterPosition, out);
                if (play == nullptr)
                {
                    ++summary.skippedBoosterShots;
                    continue;
                }
            }
            else if (action.swap)
                play = std::make_shared<Swap>(action.from, action.to);
            else
                play = std::make_shared<RemovePiece>(action.from);
        }
        else if (autoPlayed < autoMoves)
        {
            // Asked for random moves only, since scripted plays name their own cells. A scramble
            // takes a turn but does not count towards autoMoves.
            if (board->needsScramble())
            {
                if (out != nullptr)
                    *out << "No move left: scrambling the board\n";
                ++summary.scrambles;
                record.boardScrambled();
                const bool scrambled = driver.scramble();
                presenter.runPending();
                // A board that could not be scrambled, or that still has no move afterwards, ends
                // the run as lost; going on would leave the draw below with nothing to choose
                // from.
                if (!scrambled || board->needsScramble())
                {
                    summary.noMoveLeft = true;
                    break;
                }
                continue;
            }
            // The modulo needs a list with at least one move, which the scramble check above
            // stands for. With 12 moves, a draw of 29 takes the one at index 5.
            const BoardDataModel::MoveList& moves = board->getAllMovesCache();
            play = moves[static_cast<size_t>(platform::random::lrand48()) % moves.size()];
            automatic = true;
        }
        else
        {
            break;
        }

        play->setModel(board.get());
        presenter.finished = false;
        // Cleared for each play, or a swap sent back earlier would make this one count as refused.
        presenter.swappedBack = false;
        const int completedBefore = completions;
        if (out != nullptr)
            *out << "\nPlay " << summary.plays + 1 << ": " << play->getDescription() << "\n";
        // The driver keeps the completion and calls it again after a later scramble, so it refers
        // only to what outlives the loop.
        const char* refusal = scripted != nullptr && !scripted->swap ? refusalOf(*scripted, *board) : nullptr;
        // A tap with a refusal is not handed to the driver at all, because the test of refusal
        // comes first. A swap is judged by the driver alone, and its reason is looked up only
        // after the driver has said no.
        if (refusal != nullptr || !driver.beginPlay(play, [&completions]() { ++completions; }))
        {
            // Random moves are counted here too, but only scripted ones leave a line with the
            // reason.
            ++summary.refusedPlays;
            if (scripted != nullptr)
                summary.refusedScript.push_back(describe(*scripted) + " refused: " +
                                                (refusal != nullptr ? refusal : refusalOf(*scripted, *board)));
            if (out != nullptr)
                *out << "  refused\n";
            continue;
        }
        presenter.runPending();
        // runPending returns with an empty queue, so a completion that has not come by now has
        // nothing left to bring it, and the run stops with an error.
        if (completions == completedBefore)
        {
            summary.error = "the replay of a play did not complete";
            break;
        }
        // A swap that made no match was swapped back: no move was played.
        if (presenter.swappedBack)
        {
            ++summary.refusedPlays;
            if (scripted != nullptr)
                summary.refusedScript.push_back(describe(*scripted) + " refused: no match, swapped back");
            if (out != nullptr)
                *out << "  swapped back: no match\n";
            // The pieces went to and fro, so the moves are worked out anew before the next draw.
            board->calculateAllMoves();
            continue;
        }
        // Counts swaps, taps and cannon shots that stood. The between-moves plays are kept apart
        // in postPlays and do not use up maxPlays.
        ++summary.plays;
        ++summary.movesPlayed;
        // A random move swapped back is drawn again; only the played ones count.
        if (automatic)
            ++autoPlayed;
        // Told once for each play that stood, whether typed, random or a cannon shot; refused
        // plays and between-moves plays are not told.
        record.playedMove();
        if (auto shot = std::dynamic_pointer_cast<glazons::BoosterPlay>(play))
        {
            // As the level scene does after a shot: the cannon forgets its aim and moves on to
            // its next level, charging again from nothing.
            std::shared_ptr<Booster> fromBar = level->getBoosterBar()->boosterAtPosition(shot->getBarPosition());
            if (auto* cannon = dynamic_cast<glazons::Booster*>(fromBar.get()))
            {
                cannon->clearTargets();
                cannon->incrementLevelAndReset();
                const size_t position = static_cast<size_t>(shot->getBarPosition());
                if (fired.size() <= position)
                    fired.resize(position + 1, 0);
                ++fired[position];
            }
        }
        // As the game's level controller does: the between-moves play follows every valid swap.
        if (engine.isGame() && std::dynamic_pointer_cast<Swap>(play) && !presenter.goalReached &&
            !presenter.limitReached)
        {
            // Follows swaps only, not taps or cannon shots, and not once the goal or the limit is
            // reached.
            auto post = std::make_shared<glazons::PostPlay>();
            post->setModel(board.get());
            const int before = completions;
            if (out != nullptr)
                *out << "  between moves: " << post->getDescription() << "\n";
            // The driver may decline this play, which is no error: nothing is counted and the turn
            // goes on. Once begun, it has to complete like any other.
            if (driver.beginPlay(post, [&completions]() { ++completions; }))
            {
                presenter.runPending();
                ++summary.postPlays;
                if (completions == before)
                {
                    summary.error = "the replay of the between-moves play did not complete";
                    break;
                }
            }
        }
        // Done after the between-moves play, which may have changed the board again, so the next
        // turn judges and draws from the board as it now is.
        board->calculateAllMoves();
        if (out != nullptr)
            writeStatus(*out, *level, *board, summary.goalType);
    }

    // Each way out of the loop comes through here, errors included, so a recorder that was told of
    // the start is told of the end too. The early returns above lie before levelStarted.
    record.levelFinished();
    summary.events = presenter.events;
    summary.score = level->getScore();
    LevelLimit* limit = level->getLimit();
    summary.hasLimit = limit != nullptr;
    // The -1 only fills the field; hasLimit tells whether it is a count.
    summary.movesLeft = limit != nullptr ? limit->limitRemaining() : -1;
    summary.stars = level->getStarsAchieved();
    summary.goalReached = presenter.goalReached;
    summary.limitReached = presenter.limitReached;
    summary.goalProgress = level->goalProgress();
    if (std::shared_ptr<BoosterBarDataModel> bar = level->getBoosterBar())
    {
        const auto& boosters = bar->getBoosters();
        for (size_t position = 0; position < boosters.size(); ++position)
        {
            auto* cannon = dynamic_cast<glazons::Booster*>(boosters[position].get());
            // The same slots are left out as in writeCannons, and position keeps the number in the
            // bar.
            if (cannon == nullptr || cannon->getState() == nullptr)
                continue;
            CannonSummary cannonSummary;
            cannonSummary.position = static_cast<int>(position);
            // A cannon without a definition is given the id 0.
            cannonSummary.id = cannon->getDefinition() != nullptr ? cannon->getDefinition()->proto_id : 0;
            cannonSummary.level = cannon->getState()->getLevel();
            cannonSummary.pieceCount = cannon->getState()->getPieceCount();
            cannonSummary.ready = cannon->getState()->isReady();
            // Both lists reach only as far as the last cannon that was charged or fired, so a
            // position past the end means zero.
            cannonSummary.charged = position < presenter.charged.size() ? presenter.charged[position] : 0;
            cannonSummary.fired = position < fired.size() ? fired[position] : 0;
            summary.cannons.push_back(cannonSummary);
        }
    }
    return summary;
}

namespace {

// These words are the values of "result" in the JSON, so changing one changes what its readers
// see. The goal comes first: a goal reached with the last move is "won" although the limit is
// reached as well.
std::string outcome(const RunSummary& summary)
{
    if (summary.goalReached)
        return "won";
    if (summary.limitReached)
        return "out of moves";
    if (summary.noMoveLeft)
        return "no move left";
    return "stopped";
}

// The outcome in words: won, out of moves or lost, or why the run stopped before any of them.
std::string outcomeSentence(const RunSummary& summary)
{
    // The tests stand in the same order as in outcome(), so that the text and the JSON agree about
    // a run that meets more than one of them.
    if (summary.goalReached)
        return "won: the goal is reached";
    if (summary.limitReached)
        return "out of moves: the limit is used up before the goal, the level is lost";
    if (summary.noMoveLeft)
        return "lost: no move left, and the board could not be scrambled";
    return "stopped: neither won nor lost nor out of moves, the run's plays ran out first (--moves, --auto "
           "or the script)";
}

} // namespace

// summary.error and the lines of refusedScript are not part of this text, nor of the JSON; the
// caller has to take them from the summary itself.
std::string summaryText(const RunSummary& summary)
{
    std::ostringstream out;
    out << "\nRESULT: " << outcomeSentence(summary) << "\n"
        << "  level " << summary.level << ", seed " << summary.seed << "\n"
        << "  plays " << summary.plays << " (refused " << summary.refusedPlays << ", scrambles " << summary.scrambles
        << "), events " << summary.events << "\n"
        << "  score " << summary.score << ", stars " << summary.stars << ", moves left "
        << (summary.hasLimit ? std::to_string(summary.movesLeft) : std::string("(no limit)")) << "\n"
        << "  " << goalLine(summary.goalType, summary.goalProgress) << "\n";
    // Charged and fired are counts over the whole run, while level, count and readiness are as the
    // cannon stood at the end.
    for (const CannonSummary& cannon : summary.cannons)
        out << "  cannon " << cannon.position << " (booster " << cannon.id << "): level " << cannon.level << ", count "
            << cannon.pieceCount << (cannon.ready ? ", ready" : ", not ready") << ", charged " << cannon.charged
            << ", fired " << cannon.fired << "\n";
    if (summary.skippedBoosterShots > 0)
        out << "  cannon shots skipped " << summary.skippedBoosterShots << "\n";
    return out.str();
}

std::string summaryJson(const RunSummary& summary)
{
    data::Value value(data::Value::kMap);
    value["result"] = outcome(summary);
    value["level"] = summary.level;
    // Written as text, so a large seed keeps its digits in readers that hold JSON numbers as
    // doubles.
    value["seed"] = std::to_string(summary.seed);
    value["plays"] = summary.plays;
    value["refused"] = summary.refusedPlays;
    value["scrambles"] = summary.scrambles;
    value["post_plays"] = summary.postPlays;
    // Capped at INT_MAX, 2147483647, before the cast, so a larger count is written as that number
    // and not as a wrapped one.
    value["events"] = static_cast<int>(std::min<long long>(summary.events, INT_MAX));
    value["score"] = summary.score;
    value["stars"] = summary.stars;
    // Left out when the level has no limit, so the filler -1 does not show up as a number of
    // moves.
    if (summary.hasLimit)
        value["moves_left"] = summary.movesLeft;
    value["goal_reached"] = summary.goalReached;
    value["limit_reached"] = summary.limitReached;
    value["goal"] = summary.goalProgress;
    value["goal_type"] = summary.goalType;
    // "cannons" and "skipped_shots" appear together or not at all. A script that fires at a level
    // without cannons gives an empty list beside the number of skipped shots.
    if (!summary.cannons.empty() || summary.skippedBoosterShots > 0)
    {
        data::Value cannons(data::Value::kVector);
        for (const CannonSummary& cannon : summary.cannons)
        {
            data::Value entry(data::Value::kMap);
            entry["position"] = cannon.position;
            entry["booster"] = cannon.id;
            entry["level"] = cannon.level;
            entry["count"] = cannon.pieceCount;
            entry["ready"] = cannon.ready;
            entry["charged"] = cannon.charged;
            entry["fired"] = cannon.fired;
            cannons.pushBack(entry);
        }
        value["cannons"] = cannons;
        value["skipped_shots"] = summary.skippedBoosterShots;
    }
    return data::JsonValueFormatter().serializeToString(value);
}

} // namespace korvane::levelrunner
