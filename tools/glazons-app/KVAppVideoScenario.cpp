#include "tools/glazons-app/KVAppVideoScenario.h"

#include "collapse/DataModels/KVLevelDataModel.h"
#include "collapse/DataModels/KVLevelLimit.h"
#include "collapse/DataModels/KVMatchBoardModel.h"
#include "collapse/KVSwap.h"
#include "data/KVValue.h"
#include "game/Nodes/GZBoardView.h"
#include "game/Nodes/GZLevelScene.h"
#include "game/Nodes/Modals/GZLevelGoalExclaimModal.h"
#include "game/Nodes/Modals/GZLevelLimitReachedModal.h"
#include "game/Nodes/Modals/GZLevelLostModal.h"
#include "game/Nodes/Modals/GZLevelPauseModal.h"
#include "game/Nodes/Modals/GZWaitingModal.h"
#include "game/Nodes/World/GZSinglePlayerMapScene.h"
#include "level/KVLevelId.h"
#include "levelnodes/Controllers/KVLevelController.h"
#include "levelnodes/Controllers/KVBoardTouchHandler.h"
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

namespace korvane::apprun {

namespace {

using glazons::LevelLimitReachedModal;

// The server's ad configuration the scenario plays under: the out-of-moves video for everyone, every
// time, up to five views a day.
data::Value videoAdConfigs()
{
    data::Value config(data::Value::kMap);
    config[native::AdManager::kAdType] = data::Value(LevelLimitReachedModal::kAdType);
    config[native::AdManager::kAndroid] = data::Value(true);
    config[native::AdManager::kIos] = data::Value(true);
    config[native::AdManager::kSegment] = data::Value(0);
    config[native::AdManager::kMaxTimes] = data::Value(5);
    config[native::AdManager::kDaysUntilNonPayer] = data::Value(0);
    config[native::AdManager::kProbability] = data::Value(100);
    config[native::AdManager::kLevelCompletedThreshold] = data::Value(0);
    data::Value configs(data::Value::kVector);
    configs.pushBack(config);
    return configs;
}

levelnodes::LevelController* controllerOf(AppSession& s)
{
    auto* scene = dynamic_cast<glazons::LevelScene*>(s.running());
    levelnodes::LevelView* view = scene != nullptr ? scene->getLevelView() : nullptr;
    return view != nullptr ? view->getController() : nullptr;
}

int movesLeft(AppSession& s)
{
    levelnodes::LevelController* controller = controllerOf(s);
    collapse::LevelDataModel* model = controller != nullptr ? controller->getLevelDataModel() : nullptr;
    collapse::LevelLimit* limit = model != nullptr ? model->getLimit() : nullptr;
    return limit != nullptr ? limit->limitRemaining() : -1;
}

std::string movesLabel(AppSession& s)
{
    return AppSession::textOf(s.running(), "moves_label");
}

// Taps the named button of the shown dialog of that class once it takes taps and the dialog is on top.
template <class T>
bool tapIn(AppSession& s, const std::string& name, const std::string& what)
{
    stage::Widget* button = nullptr;
    std::string seen;
    if (!s.waitVirtual(
            [&]() {
                auto* node = dynamic_cast<stage::Node*>(s.shown<T>());
                seen = s.shownNames();
                button = dynamic_cast<stage::Widget*>(AppSession::findNamed(node, name));
                return button != nullptr && button->isVisible() && button->isEnabled() && !s.shownModals().empty() &&
                       s.shownModals().back() == static_cast<userinterface::Modal*>(s.shown<T>());
            },
            AppSession::kScreenSeconds, "the " + what + " taking taps"))
    {
        s.failure += " (dialogs up: " + seen + ")";
        return false;
    }
    return s.tapWhenSettled(button, what);
}

// The shows the video was asked for since the last take: by the host's ad manager, or by the
// stand-in activity.
int videoShows(AppSession& s)
{
    int shows = 0;
    if (s.jvmRunning)
    {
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
    if (!AppHostVideo::setAnswer(answer, s.jvmRunning))
        return s.fail("the videos did not take the answer \"" + answer + "\"");
    videoShows(s);
    if (!tapIn<LevelLimitReachedModal>(s, "watchVideoButton", "out-of-moves dialog's video button"))
        return false;
    if (!s.waitVirtual([&]() { return s.shown<glazons::WaitingModal>() == nullptr; }, AppSession::kScreenSeconds,
                       "the spinner's going after the " + answer + "d video"))
        return false;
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
    const int before = movesLeft(s);
    for (int attempt = 0; attempt < 10; ++attempt)
    {
        if (!s.waitVirtual(
                [&]() {
                    return movesLeft(s) < before ||
                           (s.shownModals().empty() && board->getTouchHandler()->areTouchesEnabled());
                },
                AppSession::kTurnSeconds, "the board's taking touches for " + what))
            return false;
        if (movesLeft(s) < before)
            return true;
        std::shared_ptr<collapse::Swap> swap;
        for (const auto& move : controller->getBoardModel()->allMoves())
            if ((swap = std::dynamic_pointer_cast<collapse::Swap>(move)))
                break;
        if (!swap)
            return s.fail("the board offers no valid swap for " + what);
        s.host->drag(board->convertToWorld(board->boardTilePosition(swap->getFrom())),
                     board->convertToWorld(board->boardTilePosition(swap->getTo())));
        s.host->advance(0.5);
    }
    return movesLeft(s) < before ||
           s.fail("the board took none of ten drags for " + what + " (" + std::to_string(movesLeft(s)) +
                  " moves left, the limit " + (controller->isLimitReached() ? "reached" : "not reached") +
                  ", the goal " + (controller->isGoalReached() ? "reached" : "not reached") + ")");
}

} // namespace

bool AppVideoScenario::play(AppSession& s)
{
    if (s.onLevel())
        return s.fail("the video scenario starts on the world map: play a first start before it");
    if (!s.settleOnMap())
        return false;
    native::AdManager* ads = native::AdManager::getInstance();
    ads->setAdConfigs(videoAdConfigs());
    const int viewsBefore = ads->viewsForAdTypeInPeriod(LevelLimitReachedModal::kAdType);

    // Level 0-1 until its moves run out.
    stage::Node* step = nullptr;
    if (!s.waitVirtual(
            [&]() {
                auto* map = dynamic_cast<glazons::SinglePlayerMapScene*>(s.running());
                step = map != nullptr && s.queue().getActiveContext() == map && s.shownModals().empty()
                           ? AppSession::findNamed(map, "level_0_1")
                           : nullptr;
                return step != nullptr;
            },
            AppSession::kScreenSeconds, "an idle world map with the step level_0_1"))
        return false;
    if (!s.tapWhenSettled(step, "map's step level_0_1"))
        return false;
    if (!s.waitReal([&]() { return s.onLevel(); }, AppSession::kScreenSeconds, "the level 0-1"))
        return false;
    auto* scene = dynamic_cast<glazons::LevelScene*>(s.running());
    if (scene == nullptr || scene->getLevelId() != level::LevelId(0, 1))
        return s.fail("the map's step level_0_1 opened " + AppSession::classNameOf(s.running()) + ", not 0-1");
    if (!s.waitVirtual([&]() { return s.shown<glazons::LevelGoalExclaimModal>() != nullptr; },
                       AppSession::kScreenSeconds, "the level's intro"))
        return false;
    if (!tapIn<glazons::LevelGoalExclaimModal>(s, "touchPanel", "intro's touch panel"))
        return false;
    if (!s.waitVirtual([&]() { return s.shownModals().empty(); }, AppSession::kScreenSeconds, "the intro's closing"))
        return false;
    // The level's moves spent down to its last one (a long game of swaps that reach no goal, in a
    // few frames), then the last swap on the board.
    levelnodes::LevelController* controller = controllerOf(s);
    if (controller == nullptr || movesLeft(s) < 2)
        return s.fail("0-1 starts with " + std::to_string(movesLeft(s)) + " moves, a controller: " +
                      (controller != nullptr ? "yes" : "no"));
    const int moves = movesLeft(s);
    while (movesLeft(s) > 1)
        controller->decrementMovesRemaining();
    if (!swapOnce(s, "the last move"))
        return false;
    if (!s.waitVirtual([&]() { return controller->isLimitReached() || controller->isGoalReached(); },
                       AppSession::kTurnSeconds, "the last move's end"))
    {
        s.failure += " (" + std::to_string(movesLeft(s)) + " moves left, the label shows \"" + movesLabel(s) +
                     "\", dialogs up: " + s.shownNames() + ")";
        return false;
    }
    if (controller->isGoalReached())
        return s.fail("0-1 was won with its last move: the out-of-moves dialog never came");
    s.ok("0-1's " + std::to_string(moves) + " moves spent, the last by a swap on the board");

    // The out-of-moves dialog and its video offer.
    if (!s.waitVirtual([&]() { return s.shown<LevelLimitReachedModal>() != nullptr; }, AppSession::kScreenSeconds,
                       "the out-of-moves dialog"))
        return false;
    auto* dialog = s.shown<LevelLimitReachedModal>();
    userinterface::Button* video = dialog->getWatchVideoButton();
    auto* videoLabel = AppSession::findNamed(dynamic_cast<stage::Node*>(dialog), "watchVideoButtonLabel");
    if (video == nullptr || !video->isVisible() || videoLabel == nullptr || !videoLabel->isVisible())
        return s.fail("the out-of-moves dialog offers no video");
    const std::string outOfMoves = movesLabel(s);
    if (movesLeft(s) != 0 || outOfMoves != "0")
        return s.fail("the out-of-moves dialog came with " + std::to_string(movesLeft(s)) +
                      " moves left, the moves label shows \"" + outOfMoves + "\"");
    s.ok("the out-of-moves dialog offers its video, the moves label shows \"0\"");

    // A video that does not start: the spinner goes, nothing is given, the dialog stays.
    if (!watchVideo(s, "refuse"))
        return false;
    s.host->advance(1.0);
    if (s.shown<LevelLimitReachedModal>() != dialog || s.shownModals().back() != dialog)
        return s.fail("the refused video took the out-of-moves dialog away (dialogs up: " + s.shownNames() + ")");
    if (movesLeft(s) != 0 || movesLabel(s) != "0")
        return s.fail("the refused video gave moves: " + std::to_string(movesLeft(s)) + " left, the label shows \"" +
                      movesLabel(s) + "\"");
    if (ads->viewsForAdTypeInPeriod(LevelLimitReachedModal::kAdType) != viewsBefore)
        return s.fail("the refused video was counted as viewed");
    if (!video->isVisible() || !video->isTouchEnabled())
        return s.fail("the out-of-moves dialog's video button no longer takes taps after the refusal");
    s.ok("a refused video: the spinner went, no moves, the dialog stays usable");

    // A video watched to its end: its moves once, the dialog closes, play goes on.
    if (!watchVideo(s, "complete"))
        return false;
    if (!s.waitVirtual([&]() { return s.shown<LevelLimitReachedModal>() == nullptr; }, AppSession::kScreenSeconds,
                       "the out-of-moves dialog's closing after the watched video"))
        return false;
    s.host->advance(1.0);
    const std::string given = std::to_string(LevelLimitReachedModal::kVideoMoves);
    if (movesLeft(s) != LevelLimitReachedModal::kVideoMoves || movesLabel(s) != given)
        return s.fail("the watched video left " + std::to_string(movesLeft(s)) + " moves, the label shows \"" +
                      movesLabel(s) + "\"; expected " + given);
    const int views = ads->viewsForAdTypeInPeriod(LevelLimitReachedModal::kAdType) - viewsBefore;
    if (views != 1)
        return s.fail("the watched video was counted " + std::to_string(views) + " times");
    s.ok("a watched video gave " + given + " moves once: the moves label shows \"" + given + "\"");
    // Play goes on: the limit is lifted and the board takes touches again.
    auto* board = dynamic_cast<glazons::BoardView*>(
        dynamic_cast<glazons::LevelScene*>(s.running())->getLevelView()->getBoardView());
    if (!s.waitVirtual(
            [&]() {
                return !controller->isLimitReached() && s.shownModals().empty() && board != nullptr &&
                       board->getTouchHandler()->areTouchesEnabled();
            },
            AppSession::kTurnSeconds, "the board's taking touches again after the video"))
        return false;
    s.ok("play goes on: the limit is lifted, the board takes touches with " + given + " moves");

    // Out of the level through its pause menu, then the quit.
    if (!s.waitVirtual([&]() { return s.shownModals().empty(); }, AppSession::kTurnSeconds,
                       "the board's settling after the swap"))
        return false;
    if (!s.tapWhenSettled(AppSession::findNamed(s.running(), "pause_button"), "level's pause button"))
        return false;
    if (!tapIn<glazons::LevelPauseModal>(s, "homeButton", "pause menu's home button"))
        return false;
    if (!tapIn<glazons::LevelLostModal>(s, "homeButton", "level-lost dialog's home button"))
        return false;
    if (!s.waitReal(
            [&]() {
                auto* map = dynamic_cast<glazons::SinglePlayerMapScene*>(s.running());
                return map != nullptr && s.queue().getActiveContext() == map;
            },
            AppSession::kScreenSeconds, "the world map after leaving 0-1"))
        return false;
    return s.quitFromMap() && s.background();
}

} // namespace korvane::apprun
