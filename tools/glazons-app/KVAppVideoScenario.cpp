/*
 * Plays level 0-1 from the world map through the moments where an incentive video can be taken,
 * and checks the model, the moves label and the ad view counts after each one. The level is run
 * out of moves twice: the first time a refused and then a watched video are taken, the second time
 * more moves are bought with currency. The level is then entered again for the powerups offer, and
 * the run ends with the quit from the map. The steps depend on each other's end state, so their
 * order matters: a dialog must be up before its button is tapped, and the counts are compared with
 * values read earlier. A failed step records its text in the session and makes the whole run
 * return false.
 */
#include "tools/glazons-app/KVAppVideoScenario.h"

#include "collapse/DataModels/KVLevelDataModel.h"
#include "collapse/DataModels/KVLevelLimit.h"
#include "collapse/DataModels/KVMatchBoardModel.h"
#include "collapse/KVSwap.h"
#include "data/KVValue.h"
#include "economy/KVEconomy.h"
#include "economy/ResourceStorage/KVResource.h"
#include "economy/Transactions/KVTransaction.h"
#include "economy/Transactions/KVTransactionDatabase.h"
#include "game/GZEconomy.h"
#include "game/Controllers/GZLevelController.h"
#include "game/Nodes/GZBoardView.h"
#include "game/Nodes/GZLevelScene.h"
#include "game/Nodes/Modals/GZLevelGoalExclaimModal.h"
#include "game/Nodes/Modals/GZLevelLimitReachedModal.h"
#include "game/Nodes/Modals/GZLevelVideoForPowerupsModal.h"
#include "game/Nodes/Modals/GZWaitingModal.h"
#include "game/Nodes/World/GZSinglePlayerMapScene.h"
#include "level/KVLevelId.h"
#include "levelnodes/Controllers/KVLevelController.h"
#include "levelnodes/Controllers/KVBoardTouchHandler.h"
#include "levelnodes/Controllers/KVSuggestionsController.h"
#include "levelnodes/Views/KVBoardView.h"
#include "levelnodes/Views/KVLevelView.h"
#include "native/Ads/KVAdManager.h"
#include "platform/stage/HeadlessHost.h"
#include "platform/stage/Scene.h"
#include "platform/stage/Widget.h"
#include "tools/glazons-app/KVAppHostVideo.h"
#include "tools/glazons-app/KVAppJvm.h"
#include "tools/glazons-app/KVAppSession.h"
#include "userinterface/Nodes/Base/KVButton.h"
#include "userinterface/Modals/Base/KVModal.h"
#include "userinterface/Modals/Base/KVModalQueue.h"

#include <string>
#include <vector>

namespace korvane::apprun {

namespace {

using glazons::LevelLimitReachedModal;

// Looks the controller up from the running scene on each call, and gives null when that scene is
// no level or has no view.
levelnodes::LevelController* controllerOf(AppSession& s)
{
    auto* scene = dynamic_cast<glazons::LevelScene*>(s.running());
    levelnodes::LevelView* view = scene != nullptr ? scene->getLevelView() : nullptr;
    return view != nullptr ? view->getController() : nullptr;
}

// Reads the count from the level's model, not from the screen. The result is -1 when there is no
// level, model or limit, which keeps that case apart from 0, a limit that is really spent.
int movesLeft(AppSession& s)
{
    levelnodes::LevelController* controller = controllerOf(s);
    collapse::LevelDataModel* model = controller != nullptr ? controller->getLevelDataModel() : nullptr;
    collapse::LevelLimit* limit = model != nullptr ? model->getLimit() : nullptr;
    return limit != nullptr ? limit->limitRemaining() : -1;
}

// Reads the text the scene displays, so that comparing it with movesLeft shows whether the label
// followed the model.
std::string movesLabel(AppSession& s)
{
    return AppSession::textOf(s.running(), "moves_label");
}

// The shows the video was asked for since the last take: by the host's ad manager, or by the
// stand-in activity.
int videoShows(AppSession& s)
{
    int shows = 0;
    if (s.jvmRunning)
    {
        // The activity's journal may hold other lines, so just the exact video request is counted,
        // while each entry of the host manager's journal counts as one show. With neither source
        // the result stays 0.
        for (const std::string& line : takeActivityJournal())
            shows += line == "showIncentivizedVideo" ? 1 : 0;
    }
    else if (AppHostVideo* host = AppHostVideo::installed())
        shows = static_cast<int>(host->takeJournal().size());
    return shows;
}

// The dialog's video taken with the answer set; true once the press is answered (the spinner gone).
bool watchVideo(AppSession& s, const std::string& answer)
{
    // The answer must be in place before the button is pressed, since the press is what starts the
    // video.
    if (!AppHostVideo::setAnswer(answer, s.jvmRunning))
        return s.fail("the videos did not take the answer \"" + answer + "\"");
    // The result is dropped on purpose: taking the journal here makes the count after the press
    // cover this press alone.
    videoShows(s);
    if (!s.tapIn<LevelLimitReachedModal>("watchVideoButton", "out-of-moves dialog's video button"))
        return false;
    // Waits for the spinner and not for the dialog, because the dialog's fate depends on the
    // answer: a refusal leaves it up and a watched video closes it. The callers check that part.
    if (!s.waitVirtual([&]() { return s.shown<glazons::WaitingModal>() == nullptr; }, AppSession::kScreenSeconds,
                       "the spinner's going after the " + answer + "d video"))
        return false;
    // Exactly one show is accepted: 0 would mean the press asked for nothing, 2 that one press was
    // handled twice.
    const int shows = videoShows(s);
    if (shows != 1)
        return s.fail("one press of the video button asked for " + std::to_string(shows) + " videos");
    return true;
}

// One swap on the board once it takes touches, dragged again while the board did not take it (a
// drag that lands before the board listens is lost, as a player's would be).
bool swapOnce(AppSession& s, const std::string& what)
{
    auto* scene = dynamic_cast<glazons::LevelScene*>(s.running());
    levelnodes::LevelView* view = scene != nullptr ? scene->getLevelView() : nullptr;
    auto* board = view != nullptr ? dynamic_cast<glazons::BoardView*>(view->getBoardView()) : nullptr;
    levelnodes::LevelController* controller = view != nullptr ? view->getController() : nullptr;
    if (board == nullptr || controller == nullptr)
        return s.fail("the level shows no board for " + what);
    // A drop below this count is the sign that the board took a drag, so it has to be read before
    // the first attempt.
    const int before = movesLeft(s);
    for (int attempt = 0; attempt < 10; ++attempt)
    {
        if (!s.waitVirtual(
                [&]() {
                    // A move already counted ends the wait too. A drag from the previous attempt
                    // may be taken late, and after the last move a dialog can keep the board from
                    // listening, so waiting for touches alone could time out on a swap that
                    // succeeded.
                    return movesLeft(s) < before ||
                           (s.shownModals().empty() && board->getTouchHandler()->areTouchesEnabled());
                },
                AppSession::kTurnSeconds, "the board's taking touches for " + what))
            return false;
        // Checked before dragging again, or a drag that was taken late would be followed by a
        // second one and cost two moves.
        if (movesLeft(s) < before)
            return true;
        // While the first level's forced move is on, the board takes only the hinted swap, as a
        // player sees it; otherwise any swap the board offers.
        levelnodes::SuggestionsController* hints = board->getSuggestionsController();
        // Stays null when no forced move is on or no hint is showing, which hands the choice to
        // the loop below.
        std::shared_ptr<collapse::Swap> swap =
            board->isForcedTutorialActive() && hints != nullptr ? hints->getCurrentSwap() : nullptr;
        // Takes the first move that is a swap and skips moves of other kinds. If a hint was
        // already chosen, the condition is false for each move and the hint is kept.
        for (const auto& move : controller->getBoardModel()->allMoves())
            if (!swap && (swap = std::dynamic_pointer_cast<collapse::Swap>(move)))
                break;
        if (!swap)
            return s.fail("the board offers no valid swap for " + what);
        // The tile positions are in the board's own space, while the host's drag works in world
        // space, so both ends are converted.
        s.host->drag(board->convertToWorld(board->boardTilePosition(swap->getFrom())),
                     board->convertToWorld(board->boardTilePosition(swap->getTo())));
        // Gives the board half a second of virtual time to handle the drag before the next attempt
        // looks at the count.
        s.host->advance(0.5);
    }
    // The tenth drag has no further loop pass to notice it, so the count is looked at once more.
    // The failure is recorded only if that check fails too.
    return movesLeft(s) < before ||
           s.fail("the board took none of ten drags for " + what + " (" + std::to_string(movesLeft(s)) +
                  " moves left, the limit " + (controller->isLimitReached() ? "reached" : "not reached") +
                  ", the goal " + (controller->isGoalReached() ? "reached" : "not reached") + ", forced tutorial " +
                  (board->isForcedTutorialActive() ? "on" : "off") + ")");
}

// A swap on the board played to its turn's end: one move spent, on the moves label too, and the
// board taking touches again (or the level at its end).
bool playSwap(AppSession& s, const std::string& what)
{
    levelnodes::LevelController* controller = controllerOf(s);
    auto* scene = dynamic_cast<glazons::LevelScene*>(s.running());
    levelnodes::LevelView* view = scene != nullptr ? scene->getLevelView() : nullptr;
    levelnodes::BoardView* board = view != nullptr ? view->getBoardView() : nullptr;
    // Read before the swap, as the expected count and label are derived from it: from 5 moves,
    // both must show 4 afterwards.
    const int before = movesLeft(s);
    if (controller == nullptr || board == nullptr || !swapOnce(s, what))
        return false;
    if (!s.waitVirtual(
            [&]() {
                // Limit or goal reached ends the wait by itself, because at the level's end a
                // dialog may be up and the board need not take touches again. Otherwise the turn
                // is over when no dialog is up, no play is running and touches are enabled.
                return controller->isLimitReached() || controller->isGoalReached() ||
                       (s.shownModals().empty() && !controller->isPlayInProgress() &&
                        board->getTouchHandler()->areTouchesEnabled());
            },
            AppSession::kTurnSeconds, "the end of " + what))
        return false;
    const std::string expected = std::to_string(before - 1);
    // An exact match is required, so a swap that cost two moves fails as well as one that cost
    // none.
    if (movesLeft(s) != before - 1 || movesLabel(s) != expected)
        return s.fail(what + " left " + std::to_string(movesLeft(s)) + " moves, the label shows \"" + movesLabel(s) +
                      "\"; expected " + expected);
    return true;
}

// The level's moves spent down to its last one (a long game of swaps that reach no goal, in a few
// frames), then the last swap on the board and the out-of-moves dialog, with "0" on the moves label.
LevelLimitReachedModal* runOutOfMoves(AppSession& s, const std::string& what)
{
    levelnodes::LevelController* controller = controllerOf(s);
    // Refuses both 0, where no move is left for the final swap, and -1, where there is no limit to
    // run out.
    if (controller == nullptr || movesLeft(s) < 1)
    {
        s.fail(what + ": " + std::to_string(movesLeft(s)) + " moves left, a controller: " +
               (controller != nullptr ? "yes" : "no"));
        return nullptr;
    }
    // Stops at 1 and not at 0, so that the limit is reached by a real swap and its turn. With 12
    // moves left this runs 11 times.
    while (movesLeft(s) > 1)
        controller->decrementMovesRemaining();
    if (!swapOnce(s, "the last move of " + what))
        return nullptr;
    // The goal is waited for as well, since the last swap may win the level. Without it a win
    // would look like a timeout.
    if (!s.waitVirtual([&]() { return controller->isLimitReached() || controller->isGoalReached(); },
                       AppSession::kTurnSeconds, "the last move's end of " + what))
    {
        // Added to the text already recorded, so the message keeps what was waited for and gains
        // the state at the timeout.
        s.failure += " (" + std::to_string(movesLeft(s)) + " moves left, the label shows \"" + movesLabel(s) +
                     "\", dialogs up: " + s.shownNames() + ")";
        return nullptr;
    }
    // A win brings no out-of-moves dialog, so this ends here with its own message before the wait
    // for that dialog.
    if (controller->isGoalReached())
    {
        s.fail("0-1 was won with the last move of " + what + ": the out-of-moves dialog never came");
        return nullptr;
    }
    if (!s.waitVirtual([&]() { return s.shown<LevelLimitReachedModal>() != nullptr; }, AppSession::kScreenSeconds,
                       "the out-of-moves dialog after " + what))
        return nullptr;
    if (movesLeft(s) != 0 || movesLabel(s) != "0")
    {
        s.fail("the out-of-moves dialog came with " + std::to_string(movesLeft(s)) +
               " moves left, the moves label shows \"" + movesLabel(s) + "\"");
        return nullptr;
    }
    // The dialog belongs to the scene and not to the caller. The pointer is good while the dialog
    // is shown, so each run out of moves must use the one returned to it.
    return s.shown<LevelLimitReachedModal>();
}

// The level intro's offer of powerups for a video, with the answer --video gives: 0-1 once more
// from the map under an ad configuration that offers it; a watched video shoots the super cannon and
// counts one view of its kind, a refused one counts none; the offer goes either way. Then out of
// the level through its pause menu.
bool playPowerupsOffer(AppSession& s)
{
    using glazons::LevelVideoForPowerupsModal;
    native::AdManager* ads = native::AdManager::getInstance();
    // Adds the level offer's ad type to the out-of-moves one. It is set before the level is
    // entered, since the offer comes up right after the intro.
    ads->setAdConfigs(AppSession::videoAdConfigs({LevelLimitReachedModal::kAdType, LevelVideoForPowerupsModal::kAdTypeLevel}));
    const std::string answer = s.options.video;
    if (!AppHostVideo::setAnswer(answer, s.jvmRunning))
        return s.fail("the videos did not take the answer \"" + answer + "\"");
    videoShows(s);
    // The count covers a period and may include earlier views, so the check below uses the
    // difference from this value.
    const int viewsBefore = ads->viewsForAdTypeInPeriod(LevelVideoForPowerupsModal::kAdTypeLevel);
    if (!s.tapMapStep("level_0_1"))
        return false;
    if (!s.waitReal([&]() { return s.onLevel(); }, AppSession::kScreenSeconds, "the level 0-1 for the powerups offer"))
        return false;
    if (!s.waitVirtual([&]() { return s.shown<glazons::LevelGoalExclaimModal>() != nullptr; },
                       AppSession::kScreenSeconds, "the level's intro before the powerups offer"))
        return false;
    if (!s.tapIn<glazons::LevelGoalExclaimModal>("touchPanel", "intro's touch panel"))
        return false;
    if (!s.waitVirtual([&]() { return s.shown<LevelVideoForPowerupsModal>() != nullptr; },
                       AppSession::kScreenSeconds, "the powerups offer after the intro"))
    {
        // Names the dialogs that were up, which tells an intro that never closed from an offer
        // that never came.
        s.failure += " (dialogs up: " + s.shownNames() + ")";
        return false;
    }
    // The pending submission count is read through the game's own controller type, hence the cast
    // from the base controller.
    auto* controller = dynamic_cast<glazons::LevelController*>(controllerOf(s));
    if (controller == nullptr)
        return s.fail("0-1 has no game level controller for the powerups offer");
    if (!s.tapIn<LevelVideoForPowerupsModal>("watchButton", "powerups offer's video button"))
        return false;
    // The watched video's super cannon is a play of the level's queue, submitted with the answer.
    bool cannonShot = controller->getPendingSubmissionCount() > 0;
    if (!s.waitVirtual(
            [&]() {
                // Looked at on each poll and kept once seen, because a submitted play can leave
                // the queue before the dialogs are gone. A single look at the end could miss the
                // cannon.
                cannonShot = cannonShot || controller->getPendingSubmissionCount() > 0;
                return s.shown<LevelVideoForPowerupsModal>() == nullptr &&
                       s.shown<glazons::WaitingModal>() == nullptr;
            },
            AppSession::kScreenSeconds, "the powerups offer's going after the " + answer + "d video"))
        return false;
    const int shows = videoShows(s);
    const int views = ads->viewsForAdTypeInPeriod(LevelVideoForPowerupsModal::kAdTypeLevel) - viewsBefore;
    // Any answer other than "complete" is treated as not watched, so it must bring no view and no
    // cannon.
    const bool watched = answer == "complete";
    if (shows != 1)
        return s.fail("one press of the powerups offer's video button asked for " + std::to_string(shows) + " videos");
    // A watched video must add exactly one view and any other answer none.
    if (views != (watched ? 1 : 0))
        return s.fail("the " + answer + "d video of the powerups offer was counted " + std::to_string(views) +
                      " times");
    // Fails in both directions: a cannon without a watched video, and a watched video without a
    // cannon.
    if (cannonShot != watched)
        return s.fail(std::string("the ") + answer + "d video of the powerups offer " +
                      (cannonShot ? "shot" : "did not shoot") + " the super cannon");
    s.ok("the powerups offer took the " + answer + "d video: " +
         (watched ? "the super cannon shot, one view counted" : "no cannon, no view counted") + ", the offer gone");

    levelnodes::BoardView* board = controller->getView() != nullptr ? controller->getView()->getBoardView() : nullptr;
    // Lets a cannon's play finish before the level is left. A null board never satisfies the
    // condition, so it ends as a timeout and not as a crash.
    if (!s.waitVirtual(
            [&]() {
                return s.shownModals().empty() && !controller->isPlayInProgress() && board != nullptr &&
                       board->getTouchHandler()->areTouchesEnabled();
            },
            AppSession::kTurnSeconds, "the board's taking touches after the powerups offer"))
        return false;
    return s.leaveLevelFromPause("0-1 again");
}

} // namespace

bool AppVideoScenario::play(AppSession& s)
{
    // The steps begin with a tap on a map step, which a running level does not have.
    if (s.onLevel())
        return s.fail("the video scenario starts on the world map: play a first start before it");
    if (!s.settleOnMap())
        return false;
    native::AdManager* ads = native::AdManager::getInstance();
    // Names the out-of-moves type alone, so the powerups offer does not come up after the intro,
    // where the wait below needs all dialogs gone.
    ads->setAdConfigs(AppSession::videoAdConfigs({LevelLimitReachedModal::kAdType}));
    // Taken before either video, so it serves as the baseline for both: unchanged after the
    // refusal, one higher after the watched video.
    const int viewsBefore = ads->viewsForAdTypeInPeriod(LevelLimitReachedModal::kAdType);

    // Level 0-1 until its moves run out.
    if (!s.tapMapStep("level_0_1"))
        return false;
    if (!s.waitReal([&]() { return s.onLevel(); }, AppSession::kScreenSeconds, "the level 0-1"))
        return false;
    auto* scene = dynamic_cast<glazons::LevelScene*>(s.running());
    // The step's name does not prove which level opened, so the scene's own level id is compared
    // with 0-1.
    if (scene == nullptr || scene->getLevelId() != level::LevelId(0, 1))
        return s.fail("the map's step level_0_1 opened " + AppSession::classNameOf(s.running()) + ", not 0-1");
    if (!s.waitVirtual([&]() { return s.shown<glazons::LevelGoalExclaimModal>() != nullptr; },
                       AppSession::kScreenSeconds, "the level's intro"))
        return false;
    if (!s.tapIn<glazons::LevelGoalExclaimModal>("touchPanel", "intro's touch panel"))
        return false;
    if (!s.waitVirtual([&]() { return s.shownModals().empty(); }, AppSession::kScreenSeconds, "the intro's closing"))
        return false;
    // Kept for the rest of this visit to the level, as the video and the purchase both continue
    // the same level.
    levelnodes::LevelController* controller = controllerOf(s);
    const int moves = movesLeft(s);
    // Two is the least that lets one move be spent directly and the last one by a swap. The test
    // also catches the -1 of a level without a limit.
    if (controller == nullptr || moves < 2)
        return s.fail("0-1 starts with " + std::to_string(moves) + " moves, a controller: " +
                      (controller != nullptr ? "yes" : "no"));
    auto* dialog = runOutOfMoves(s, "0-1's moves");
    if (dialog == nullptr)
        return false;
    s.ok("0-1's " + std::to_string(moves) + " moves spent, the last by a swap on the board");

    // The out-of-moves dialog and its video offer.
    userinterface::Button* video = dialog->getWatchVideoButton();
    auto* videoLabel = AppSession::findNamed(dynamic_cast<stage::Node*>(dialog), "watchVideoButtonLabel");
    // The button and its label are checked apart, since a visible button with a hidden label would
    // not read as an offer.
    if (video == nullptr || !video->isVisible() || videoLabel == nullptr || !videoLabel->isVisible())
        return s.fail("the out-of-moves dialog offers no video");
    s.ok("the out-of-moves dialog offers its video, the moves label shows \"0\"");

    // A video that does not start: the spinner goes, nothing is given, the dialog stays.
    if (!watchVideo(s, "refuse"))
        return false;
    // A second of virtual time lets a late closing or a late gift of moves show up before the
    // checks.
    s.host->advance(1.0);
    // Requires the very same dialog, still last in the list, so one closed and opened anew fails.
    // With no dialogs up the first comparison already differs, and back() is not called on an
    // empty list.
    if (s.shown<LevelLimitReachedModal>() != dialog || s.shownModals().back() != dialog)
        return s.fail("the refused video took the out-of-moves dialog away (dialogs up: " + s.shownNames() + ")");
    if (movesLeft(s) != 0 || movesLabel(s) != "0")
        return s.fail("the refused video gave moves: " + std::to_string(movesLeft(s)) + " left, the label shows \"" +
                      movesLabel(s) + "\"");
    if (ads->viewsForAdTypeInPeriod(LevelLimitReachedModal::kAdType) != viewsBefore)
        return s.fail("the refused video was counted as viewed");
    // The next step presses this same button again, so it has to be both visible and enabled.
    if (!video->isVisible() || !video->isTouchEnabled())
        return s.fail("the out-of-moves dialog's video button no longer takes taps after the refusal");
    s.ok("a refused video: the spinner went, no moves, the dialog stays usable");

    // A video watched to its end: its moves once, the dialog closes, play goes on.
    if (!watchVideo(s, "complete"))
        return false;
    if (!s.waitVirtual([&]() { return s.shown<LevelLimitReachedModal>() == nullptr; }, AppSession::kScreenSeconds,
                       "the out-of-moves dialog's closing after the watched video"))
        return false;
    // Leaves time for a second gift to arrive: moves given twice would then show as double
    // kVideoMoves and fail the exact comparison.
    s.host->advance(1.0);
    const std::string given = std::to_string(LevelLimitReachedModal::kVideoMoves);
    // The count stood at 0 before the video, so the moves left must equal the video's moves
    // exactly.
    if (movesLeft(s) != LevelLimitReachedModal::kVideoMoves || movesLabel(s) != given)
        return s.fail("the watched video left " + std::to_string(movesLeft(s)) + " moves, the label shows \"" +
                      movesLabel(s) + "\"; expected " + given);
    // Measured from before the refused video, so a result of 1 also confirms that the refusal
    // added nothing.
    const int views = ads->viewsForAdTypeInPeriod(LevelLimitReachedModal::kAdType) - viewsBefore;
    if (views != 1)
        return s.fail("the watched video was counted " + std::to_string(views) + " times");
    s.ok("a watched video gave " + given + " moves once: the moves label shows \"" + given + "\"");
    // Play goes on: the limit is lifted and the board takes touches again.
    auto* board = dynamic_cast<glazons::BoardView*>(
        dynamic_cast<glazons::LevelScene*>(s.running())->getLevelView()->getBoardView());
    if (!s.waitVirtual(
            [&]() {
                // The null check matters beyond this wait: a null board times out here, so the
                // later wait after the purchase can use the pointer directly.
                return !controller->isLimitReached() && s.shownModals().empty() && board != nullptr &&
                       board->getTouchHandler()->areTouchesEnabled();
            },
            AppSession::kTurnSeconds, "the board's taking touches again after the video"))
        return false;
    s.ok("play goes on: the limit is lifted, the board takes touches with " + given + " moves");
    if (!playSwap(s, "a swap after the watched video"))
        return false;
    s.ok("a swap after the watched video was played: the moves label shows \"" + movesLabel(s) + "\"");

    // The video's moves spent, the dialog again, and Keep Playing bought with golden glazons.
    dialog = runOutOfMoves(s, "the video's moves");
    if (dialog == nullptr)
        return false;
    // Read before the purchase, so that the price looked up is the one for the tier about to be
    // bought.
    const int tier = controller->getMovesTransactionTier();
    std::shared_ptr<economy::Transaction> price =
        economy::Economy::getInstance()->getTransactionDatabase()->getTieredTransaction(
            glazons::Economy::s_levelBuyMovesTransactionId, tier);
    // Both lists are read with front() below, which needs at least one entry in each.
    if (!price || price->getIncome().empty() || price->getOutcome().empty())
        return s.fail("no price for the moves of tier " + std::to_string(tier));
    // In this transaction the income is what the player pays and the outcome is the moves
    // received, so the cost comes from the first and the gain from the second.
    const std::string currency = price->getIncome().front().getResource().getId();
    const unsigned long long cost = price->getIncome().front().getAmount();
    const int bought = static_cast<int>(price->getOutcome().front().getAmount());
    const unsigned long long held = AppSession::amountOf(currency);
    // Besides making sure that the purchase can go through, this keeps the unsigned held - cost
    // from wrapping to a huge number in the check after it.
    if (held < cost)
        return s.fail("the player holds " + std::to_string(held) + " " + currency + ", Keep Playing costs " +
                      std::to_string(cost));
    if (!s.tapIn<LevelLimitReachedModal>("moreMovesButton", "out-of-moves dialog's Keep Playing button"))
        return false;
    if (!s.waitVirtual(
            [&]() {
                // Waits for all dialogs to go, the limit to be lifted and touches to return, so
                // the next swap finds a board ready for it.
                return s.shown<LevelLimitReachedModal>() == nullptr && s.shownModals().empty() &&
                       !controller->isLimitReached() && board->getTouchHandler()->areTouchesEnabled();
            },
            AppSession::kTurnSeconds, "the board's taking touches again after Keep Playing"))
        return false;
    const std::string boughtText = std::to_string(bought);
    // The moves stood at 0, so they must equal the amount bought, and the balance must have
    // dropped by the cost once: holding 50 at a cost of 9 must leave 41.
    if (movesLeft(s) != bought || movesLabel(s) != boughtText || AppSession::amountOf(currency) != held - cost)
        return s.fail("Keep Playing left " + std::to_string(movesLeft(s)) + " moves (the label shows \"" +
                      movesLabel(s) + "\") and " + std::to_string(AppSession::amountOf(currency)) + " " + currency +
                      "; expected " + boughtText + " moves and " + std::to_string(held - cost));
    s.ok("Keep Playing for " + std::to_string(cost) + " " + currency + " gave " + boughtText +
         " moves: the moves label shows \"" + boughtText + "\"");
    // Shows that the bought moves can be played and are counted down like the others.
    if (!playSwap(s, "a swap after Keep Playing"))
        return false;
    s.ok("a swap after Keep Playing was played: the moves label shows \"" + movesLabel(s) + "\"");

    // Out of the level through its pause menu, then the quit.
    if (!s.leaveLevelFromPause("0-1"))
        return false;
    // Each step runs only if the one before it succeeded. The offer comes first because it starts
    // from the map and returns there, which is where the quit is made.
    return playPowerupsOffer(s) && s.quitFromMap() && s.background();
}

} // namespace korvane::apprun
