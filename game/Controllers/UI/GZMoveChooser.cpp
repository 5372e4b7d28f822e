/*
 * Picks the board move to hint at and the tutorial text to go with it, favouring what the player
 * has not yet done. chooseMove clears the tutorial flags, reads the play history into a Counts and
 * tries three stages in order: the bowling ball, the first cannon, then the teaching moves. A null
 * result means that no move is proposed, though a text may still be set. The text and flags are
 * left in members beside the returned move. The booster bar is reached through the board view, and
 * without it the questions about it get neutral answers.
 */
#include "game/Controllers/UI/GZMoveChooser.h"

#include "collapse/DataModels/Board/KVBoardState.h"
#include "collapse/DataModels/Board/KVPiece.h"
#include "collapse/DataModels/KVMatchBoardModel.h"
#include "collapse/KVCollapseServiceLocator.h"
#include "collapse/KVColorBombPowerup.h"
#include "collapse/KVLinearPowerup.h"
#include "collapse/KVMatch.h"
#include "collapse/KVShape.h"
#include "collapse/KVStagedBoxerPowerup.h"
#include "collapse/KVSwap.h"
#include "collapse/KVTriggerColorBombLinearSwapEvent.h"
#include "collapse/KVTriggerColorBombPowerupEvent.h"
#include "collapse/KVTriggerColorBombStagedBoxerSwapEvent.h"
#include "collapse/KVTriggerDoubleColorBombPowerupEvent.h"
#include "collapse/KVTriggerDoubleLinearPowerupEvent.h"
#include "collapse/KVTriggerFatLinearPowerupEvent.h"
#include "collapse/KVTriggerLinearPowerupEvent.h"
#include "collapse/KVTriggerStagedBoxerPowerupEvent.h"
#include "collapse/Utility/KVGameHistory.h"
#include "game/Controllers/GZBoardController.h"
#include "game/Controllers/GZLevelController.h"
#include "game/Controllers/UI/GZBoosterBarButtonController.h"
#include "game/Controllers/UI/GZBoosterBarController.h"
#include "game/GZGameHistory.h"
#include "game/Nodes/Modals/GZUIUtil.h"
#include "level/KVLevelId.h"
#include "level/KVLevelManager.h"
#include "levelnodes/Controllers/KVBoardController.h"
#include "levelnodes/Views/KVBoardView.h"
#include "platform/system/Random.h"
#include "userinterface/KVUserInterfaceState.h"

namespace korvane::glazons {

// A snapshot of the player's history for one choice. Zeros are the state of a player who has done
// nothing, so without a history the first lessons apply.
struct MoveChooser::Counts
{
    int stripedCreated = 0;
    int starCreated = 0;
    int rainbowCreated = 0;
    int stripedLaunched = 0;
    int starLaunched = 0;
    int rainbowLaunched = 0;
    int combinationsLaunched = 0;
    int threeMatches = 0;
    int bowlingLaunched = 0;
    int cannonsLaunched = 0;

    static Counts read();
};

MoveChooser::Counts MoveChooser::Counts::read()
{
    Counts h;
    collapse::CollapseServiceLocator* locator = collapse::CollapseServiceLocator::peekInstance();
    collapse::GameHistory* history = locator != nullptr ? locator->getGameHistory() : nullptr;
    if (history == nullptr)
        return h;
    h.stripedCreated = history->getPowerupCreated(&collapse::LinearPowerup::s_type);
    h.starCreated = history->getPowerupCreated(&collapse::StagedBoxerPowerup::s_type);
    h.rainbowCreated = history->getPowerupCreated(&collapse::ColorBombPowerup::s_type);
    // Raw launch counts, kept in locals because the single launches are worked out from them
    // below: 5 linear launches with 1 double and 1 colour bomb swap leave 5 - 2 - 1 = 2.
    const int linear = history->getPowerupLaunched(&collapse::TriggerLinearPowerupEvent::s_type);
    const int doubleLinear = history->getPowerupLaunched(&collapse::TriggerDoubleLinearPowerupEvent::s_type);
    const int fatLinear = history->getPowerupLaunched(&collapse::TriggerFatLinearPowerupEvent::s_type);
    const int stagedBoxer = history->getPowerupLaunched(&collapse::TriggerStagedBoxerPowerupEvent::s_type);
    const int colorBomb = history->getPowerupLaunched(&collapse::TriggerColorBombPowerupEvent::s_type);
    const int colorBombLinear = history->getPowerupLaunched(&collapse::TriggerColorBombLinearSwapEvent::s_type);
    const int colorBombStagedBoxer =
        history->getPowerupLaunched(&collapse::TriggerColorBombStagedBoxerSwapEvent::s_type);
    const int doubleColorBomb = history->getPowerupLaunched(&collapse::TriggerDoubleColorBombPowerupEvent::s_type);
    // The game's own counts live beside the engine's under their names, whichever history class
    // the engine was given.
    h.threeMatches = history->getValueWithKey(GameHistory::kMatch3Key);
    h.bowlingLaunched = history->getValueWithKey(GameHistory::kBowlingBallKey);
    h.cannonsLaunched = history->getValueWithKey(GameHistory::kCannonKey);

    // A double or swap launch also counts as launches of its parts; only the single ones teach.
    h.stripedLaunched = linear - 2 * doubleLinear - colorBombLinear;
    h.starLaunched = stagedBoxer - colorBombStagedBoxer;
    h.rainbowLaunched = colorBomb;
    h.combinationsLaunched =
        doubleLinear + fatLinear + stagedBoxer + colorBombLinear + colorBombStagedBoxer + doubleColorBomb;
    return h;
}

namespace {

// Shared ownership keeps the model, and the move list taken from it, alive while a caller walks
// the moves.
std::shared_ptr<collapse::MatchBoardModel> boardModel(levelnodes::BoardView* view)
{
    if (view == nullptr || view->getController() == nullptr)
        return nullptr;
    return view->getController()->getBoardModel();
}

bool isTee(const std::string& shape) { return shape == "narrow_V" || shape == "right_T"; }

} // namespace

BoosterBarController* MoveChooser::getBoosterBar() const
{
    // Walks from the view to its controller, the level and the bar on each call, so the bar itself
    // is not cached. The cast gives null for a board controller of another class, and a missing
    // link gives null too.
    auto* board = m_boardView != nullptr ? dynamic_cast<BoardController*>(m_boardView->getController().get()) : nullptr;
    LevelController* level = board != nullptr ? board->getLevelController() : nullptr;
    return level != nullptr ? level->getBoosterBarController() : nullptr;
}

bool MoveChooser::isBowlingBallAvailable()
{
    BoosterBarController* bar = getBoosterBar();
    return bar != nullptr && bar->isBowlingBallAvailable();
}

bool MoveChooser::isCannonAvailable()
{
    BoosterBarController* bar = getBoosterBar();
    return bar != nullptr && bar->isCannonAvailable();
}

std::string MoveChooser::getCannonText()
{
    BoosterBarController* bar = getBoosterBar();
    return bar != nullptr ? bar->getCannonTutorialText() : std::string();
}

bool MoveChooser::isBowlingBallPressed()
{
    BoosterBarController* bar = getBoosterBar();
    return bar != nullptr && bar->isBowlingBallPressed();
}

bool MoveChooser::canFirstCannonShoot()
{
    BoosterBarController* bar = getBoosterBar();
    BoosterBarButtonController* first = bar != nullptr ? bar->getButtonAtPosition(0) : nullptr;
    return first != nullptr && first->canShoot();
}

void MoveChooser::showFirstCannonMask()
{
    BoosterBarController* bar = getBoosterBar();
    if (BoosterBarButtonController* first = bar != nullptr ? bar->getButtonAtPosition(0) : nullptr)
        first->createCannonMask();
}

void MoveChooser::setBoosterBarEnabled(bool enabled)
{
    if (BoosterBarController* bar = getBoosterBar())
        bar->setEnabled(enabled);
}

int MoveChooser::getStarsAchieved(const level::LevelId& id)
{
    return level::LevelManager::getInstance()->getStarsAchieved(id);
}

void MoveChooser::setText(const std::string& key)
{
    // Takes the untranslated text as the key and stores its translation. Raising the flag is part
    // of it, so a path that must stay silent can't use this.
    m_tutorialText = localizedWithString(key);
    m_showTutorial = true;
}

std::shared_ptr<collapse::Move> MoveChooser::chooseMove()
{
    // Cleared first, so that a path that sets none of them gives its move silently.
    m_showTutorial = false;
    m_bowlingTutorial = false;
    m_cannonTutorial = false;

    const level::LevelId id = userinterface::UserInterfaceState::getInstance()->getCurrentLevel();
    const int world = id.getWorldNumber();
    const int level = id.getLevelNumber();
    const Counts history = Counts::read();

    // The bowling ball: no move while it waits for its first use or for its target.
    if (isBowlingBallAvailable())
    {
        // A pressed ball waits for a target, so no move is given even after the first use; only
        // that first use brings a text. An unpressed ball that was launched before falls through
        // to the later stages.
        if (isBowlingBallPressed())
        {
            if (history.bowlingLaunched == 0)
            {
                setText("Now tap the Glazon you want to remove!");
                m_showLeft = true;
                m_bowlingTutorial = true;
            }
            return nullptr;
        }
        if (history.bowlingLaunched == 0)
        {
            setText("Tap on the bowling ball to activate it, after tap on any piece you like to remove it");
            m_showLeft = true;
            m_bowlingTutorial = true;
            return nullptr;
        }
    }

    // World 0 level 1 drops out after one cannon launch, while the other two go on until the level
    // has a star. Once it has one, all three get the teaching moves instead.
    const bool cannonLevel = (world == 0 && level == 1 && history.cannonsLaunched == 0) ||
                             (world == 0 && level == 4) || (world == 1 && level == 2);
    if (cannonLevel && getStarsAchieved(id) == 0)
        return chooseCannonStep(world, level);
    return chooseTeachingMove(world, level, history);
}

std::shared_ptr<collapse::Move> MoveChooser::chooseCannonStep(int world, int level)
{
    m_showLeft = false;
    m_cannonTutorial = true;
    const std::string cannonText = getCannonText();
    // A bar without cannons has no text to show.
    if (!cannonText.empty())
        setText(cannonText);
    else
        m_tutorialText.clear();
    // Compares the bar's raw text, not its translation. Other texts, the empty one included, only
    // bring up the cannon's mask, while MATCH goes on to look for a swap.
    if (cannonText != "MATCH")
    {
        showFirstCannonMask();
        return nullptr;
    }
    if (!canFirstCannonShoot())
    {
        // The piece type and its text are chosen together. The defaults serve world 0 level 1, the
        // one admitted level that neither branch names.
        int colour = 3;
        const char* text = "Match 6 red glazons to fill the red Big Bomb cannon!";
        if (world == 1 && level == 2)
        {
            colour = 0;
            text = "Match the purple glazons to fill the purple Purple Splash cannon!";
        }
        else if (world == 0 && level == 4)
        {
            colour = 1;
            text = "Match the pink glazons to fill the pink X-Blast cannon!";
        }
        if (std::shared_ptr<collapse::MatchBoardModel> model = boardModel(m_boardView))
        {
            const std::shared_ptr<collapse::BoardState>& state = model->getState();
            for (const std::shared_ptr<collapse::Move>& move : model->getAllMovesCache())
            {
                auto swap = std::dynamic_pointer_cast<collapse::Swap>(move);
                if (!swap || !state)
                    continue;
                std::shared_ptr<collapse::Piece> from = state->pieceAt(swap->getFrom());
                std::shared_ptr<collapse::Piece> to = state->pieceAt(swap->getTo());
                // One piece of the wanted type at either end is enough, and the first such swap in
                // the list wins. A cell may hold no piece, hence the null tests.
                if ((from && from->getType() == colour) || (to && to->getType() == colour))
                {
                    setText(text);
                    setBoosterBarEnabled(false);
                    return swap;
                }
            }
        }
    }
    // Asked again because two cases arrive here: a cannon that can already shoot, and one still
    // filling for which no swap was found. The first turns the bar on and the board's piece
    // touches off; the second only sets a text.
    if (canFirstCannonShoot())
    {
        setText("The cannon is ready. Click the FIRE button!");
        showFirstCannonMask();
        setBoosterBarEnabled(true);
        if (m_boardView != nullptr)
            m_boardView->setPieceTouchEnabled(false);
    }
    else
    {
        setText("Fill the cannon by matching pieces of its color!");
    }
    return nullptr;
}

std::shared_ptr<collapse::Move> MoveChooser::chooseTeachingMove(int world, int level, const Counts& h)
{
    m_showLeft = (platform::random::lrand48() & 1) != 0;
    std::shared_ptr<collapse::MatchBoardModel> model = boardModel(m_boardView);
    if (!model)
        return nullptr;
    const collapse::BoardDataModel::MoveList& moves = model->getAllMovesCache();

    for (const std::shared_ptr<collapse::Move>& move : moves)
    {
        auto swap = std::dynamic_pointer_cast<collapse::Swap>(move);
        if (!swap || !swap->getMatch() || swap->getMatch()->getShape() == nullptr)
            continue;
        const std::string& shape = swap->getMatch()->getShape()->getName();
        const PowerupCounts counts = getPowerupsOnSwap(swap);
        auto count = [&counts](const collapse::Powerup::Type* type) {
            // A type absent from the map means none on the swap, so it counts as zero.
            auto found = counts.find(type);
            return found != counts.end() ? found->second : 0;
        };
        const int s = count(&collapse::LinearPowerup::s_type);
        const int t = count(&collapse::StagedBoxerPowerup::s_type);
        const int r = count(&collapse::ColorBombPowerup::s_type);
        const int n = s + t + r;

        // Only swaps with none of the three powerups serve this lesson, and it ends once five such
        // matches are on record. The list is walked in order, so this swap is returned ahead of a
        // rarer lesson further on.
        if (shape == "3-in-a-row" && h.threeMatches <= 4 && n == 0)
        {
            m_showTutorial = true;
            if (world == 0 && level == 0)
                m_tutorialText = localizedWithString("Clear purple frosting by matching on it, smartypants!");
            return swap;
        }
        // The first rule that fits gives the text. Each needs its count at zero, except the swap
        // of two powerups, which is explained until two combinations are recorded. A match of four
        // is explained with stripedCreated at 0; at 1 it goes on to the later rules and then to
        // practice.
        const char* text = nullptr;
        if (shape == "4-in-a-row" && h.stripedCreated <= 0)
            text = "Match 4-in-a-row to create a striped glazon";
        else if (s > 0 && h.stripedLaunched <= 0)
            text = "Match the striped glazon to blast a whole row!";
        else if (isTee(shape) && h.starCreated <= 0)
            text = "Match a T or L shape to make a star exploder";
        else if (t > 0 && h.starLaunched <= 0)
            text = "Match this star exploder to blast the pieces nearby!";
        else if (shape == "5-in-a-row" && h.rainbowCreated <= 0)
            text = "Match 5-in-a-row to make a rainbow glazon";
        else if (r > 0 && h.rainbowLaunched <= 0)
            text = "You can swap any piece with the Rainbow Glazon.  Try it!";
        else if (shape == "2-in-a-row" && n == 2 && h.combinationsLaunched <= 1)
            text = "I see what you did there. Swap these glazons!";
        if (text != nullptr)
        {
            setText(text);
            return swap;
        }
        // Practice repeats the lessons without a text, up to a count of 4, or 7 for combinations.
        // With stripedCreated at 3 a match of four is returned while m_showTutorial stays false;
        // at 5 that rule no longer holds, and the loop moves on unless another one fits.
        const bool practice = (shape == "4-in-a-row" && h.stripedCreated <= 4) || (s > 0 && h.stripedLaunched <= 4) ||
                              (isTee(shape) && h.starCreated <= 4) || (t > 0 && h.starLaunched <= 4) ||
                              (shape == "5-in-a-row" && h.rainbowCreated <= 4) || (r > 0 && h.rainbowLaunched <= 4) ||
                              (shape == "2-in-a-row" && n == 2 && h.combinationsLaunched <= 7);
        if (practice)
            return swap;
    }

    m_showTutorial = (world == 0 && level == 2) || (world == 0 && level == 5) || (world == 1 && level == 2);
    // Reached when no swap teaches anything. An empty list must leave here, since the remainder
    // below would divide by zero; with 7 moves, a random value of 23 gives index 2.
    if (moves.empty())
        return nullptr;
    return moves[static_cast<size_t>(platform::random::lrand48()) % moves.size()];
}

} // namespace korvane::glazons
