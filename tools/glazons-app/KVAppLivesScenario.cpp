/*
 * Plays the game through running out of lives and getting them back. It checks the starting
 * amount, spends each life by leaving level 0-1, then opens the out-of-lives dialog and compares
 * its countdown with the producer's time. The dialog's video is answered as the options say, after
 * which the host's clock is advanced to see the next life arrive on time. Each stage relies on the
 * state the one before it left, so the first failure ends the run. It must start on the world map
 * with at least one life.
 */
#include "tools/glazons-app/KVAppLivesScenario.h"

#include "collapse/KVResources.h"
#include "economy/KVEconomy.h"
#include "economy/ResourceStorage/KVResourceStorageFacade.h"
#include "game/GZResourceProducers.h"
#include "game/Nodes/GZLevelScene.h"
#include "game/Nodes/Modals/GZLevelOutOfLivesModal.h"
#include "game/Nodes/Modals/GZWaitingModal.h"
#include "game/Nodes/World/GZSinglePlayerMapScene.h"
#include "native/Ads/KVAdManager.h"
#include "platform/stage/HeadlessHost.h"
#include "platform/stage/Scene.h"
#include "platform/stage/Widget.h"
#include "tools/glazons-app/KVAppHostVideo.h"
#include "tools/glazons-app/KVAppJvm.h"
#include "tools/glazons-app/KVAppSession.h"
#include "userinterface/Modals/Base/KVModal.h"
#include "userinterface/Modals/Base/KVModalQueue.h"

namespace korvane::apprun {

namespace {

unsigned long long lives()
{
    return AppSession::amountOf(collapse::Resources::s_lives.getId());
}

// From the map into the level and out of it again through its pause menu: one life spent.
bool loseOnce(AppSession& s, int attempt)
{
    const std::string which = "attempt " + std::to_string(attempt);
    // The tap only begins the change of scene, so the level is awaited next, and its intro is
    // closed before the pause menu is used.
    if (!s.tapMapStep("level_0_1"))
        return false;
    if (!s.waitReal([&]() { return s.onLevel(); }, AppSession::kScreenSeconds, "the level 0-1 for " + which))
        return false;
    if (!s.closeLevelIntro(which))
        return false;
    return s.leaveLevelFromPause("the level on " + which);
}

} // namespace

bool AppLivesScenario::play(AppSession& s)
{
    if (s.onLevel())
        return s.fail("the lives scenario starts on the world map: play a first start before it");
    if (!s.settleOnMap())
        return false;
    glazons::ResourceProducers* producers = glazons::ResourceProducers::getInstance();
    // The lives the player holds now: the capacity, unless lives spent earlier on this data folder
    // (a level left or lost keeps the life its start took; an earlier run's 0-1 left from its pause
    // menu, say) are still refilling, one per producer period.
    const unsigned long long capacity =
        economy::Economy::getInstance()->getResourceStorage()->getCapacity(collapse::Resources::s_lives);
    // Despite its name this is the amount held at the start, which may be below the capacity; it
    // sets how many attempts follow.
    const unsigned long long full = lives();
    const bool refilling = producers->isProducingLives();
    if (full == 0)
        return s.fail("the player starts the lives scenario without lives");
    // Lives and production have to agree. With a capacity of 5, holding 3 passes only while one is
    // refilling, and holding 5 passes only while none is.
    if (!refilling && full != capacity)
        return s.fail("the player starts with " + std::to_string(full) + " lives of " + std::to_string(capacity) +
                      " and none refilling: lives not in production are full");
    if (refilling && full >= capacity)
        return s.fail("a life is in production although the player holds " + std::to_string(full) + " of " +
                      std::to_string(capacity));
    if (full == capacity)
        s.ok("the player starts with the full " + std::to_string(capacity) + " lives, none refilling");
    else
        s.ok("the player starts with " + std::to_string(full) + " of " + std::to_string(capacity) + " lives: " +
             std::to_string(capacity - full) + " spent by earlier runs on this data folder still refilling");
    // The result is dropped on purpose: it empties the journal, so the notification looked for at
    // the end must have been scheduled after this point.
    takeActivityJournal();
    for (unsigned long long attempt = 1; attempt <= full; ++attempt)
    {
        // Read anew for each attempt, so every loss is measured against its own start: 3 lives
        // must become 2.
        const unsigned long long before = lives();
        if (!loseOnce(s, static_cast<int>(attempt)))
            return false;
        if (lives() != before - 1)
            return s.fail("leaving level 0-1 from its pause menu took " + std::to_string(before - lives()) +
                          " lives, expected one");
    }
    s.ok("lost 0-1 " + std::to_string(full) + " times from its pause menu: no life left, lives in production");
    if (!producers->isProducingLives())
        return s.fail("no life is in production after the lives ran out");

    // The next try: the out-of-lives dialog, counting down to the next life, with its offer of a
    // life for a video (the server offers that video to everyone here).
    native::AdManager* ads = native::AdManager::getInstance();
    // Set before the dialog is opened, so that its video offer is already configured when it
    // appears.
    ads->setAdConfigs(AppSession::videoAdConfigs({glazons::LevelOutOfLivesModal::kAdType}));
    if (!AppHostVideo::setAnswer(s.options.video, s.jvmRunning))
        return s.fail("the videos did not take the answer \"" + s.options.video + "\"");
    // The period may already contain views of this type, so only the increase over this number is
    // judged later.
    const int viewsBefore = ads->viewsForAdTypeInPeriod(glazons::LevelOutOfLivesModal::kAdType);
    if (!s.tapMapStep("level_0_1"))
        return false;
    if (!s.waitVirtual([&]() { return s.shown<glazons::LevelOutOfLivesModal>() != nullptr; },
                       AppSession::kScreenSeconds, "the out-of-lives dialog"))
        return false;
    auto* dialog = s.shown<glazons::LevelOutOfLivesModal>();
    s.host->step();
    // The producer's time is in microseconds and is cut to whole seconds: 1799500000 becomes 1799,
    // which is formatted below as "2959", 29 minutes and 59 seconds.
    const long long remaining = producers->getTimeForNextLive() / 1000000;
    char expected[48];
    std::snprintf(expected, sizeof expected, "%02lld%02lld", remaining / 60, remaining % 60);
    // The digits are numbered from the right: digit4 holds the tens of minutes and digit1 the
    // single seconds, so they are joined from 4 down to 1.
    const std::string shown = AppSession::textOf(dialog->getRoot(), "digit4") + AppSession::textOf(dialog->getRoot(), "digit3") +
                              AppSession::textOf(dialog->getRoot(), "digit2") + AppSession::textOf(dialog->getRoot(), "digit1");
    if (s.onLevel())
        return s.fail("the level opened without a life");
    // The countdown moves on each frame: a second either way.
    const long long shownSeconds = shown.size() == 4 ? std::stoll(shown.substr(0, 2)) * 60 + std::stoll(shown.substr(2)) : -1;
    // "2959" is read as 29 * 60 + 59 = 1799 and passes for a remaining time of 1798 to 1800. A
    // text that is not four characters long was turned into -1.
    if (shownSeconds < remaining - 1 || shownSeconds > remaining + 1)
        return s.fail("the out-of-lives dialog counts down \"" + shown + "\", the next life comes in " + expected);
    s.ok("the out-of-lives dialog counts down " + shown.substr(0, 2) + ":" + shown.substr(2) + " to the next life");

    // The video for a life, answered as --video says: a watched one gives the life once and closes
    // the dialog, a refused one gives nothing and leaves the dialog up.
    const bool watched = s.options.video == "complete";
    if (!s.tapIn<glazons::LevelOutOfLivesModal>("notifyMeButton", "out-of-lives dialog's video button"))
        return false;
    // Both answers wait for the waiting modal to go. Only a watched video also waits for the
    // dialog to close, since a refused one is meant to leave it up. The label adds a "d" to the
    // option, giving "completed" or "refused".
    if (!s.waitVirtual(
            [&]() {
                return s.shown<glazons::WaitingModal>() == nullptr &&
                       (!watched || s.shown<glazons::LevelOutOfLivesModal>() == nullptr);
            },
            AppSession::kScreenSeconds, "the out-of-lives dialog's answer to the " + s.options.video + "d video"))
        return false;
    // One more second on the host's clock lets a late effect, such as a second reward, show before
    // lives and views are counted.
    s.host->advance(1.0);
    const int views = ads->viewsForAdTypeInPeriod(glazons::LevelOutOfLivesModal::kAdType) - viewsBefore;
    // All lives were spent above, so the totals are exact: 1 life and 1 view after a watched
    // video, 0 and 0 after a refused one.
    if (lives() != (watched ? 1u : 0u) || views != (watched ? 1 : 0))
        return s.fail("the " + s.options.video + "d video of the out-of-lives dialog left " + std::to_string(lives()) +
                      " lives and was counted " + std::to_string(views) + " times");
    // Equal values are the wrong outcome: watched with the dialog still up, or refused with the
    // dialog gone.
    if (watched == (s.shown<glazons::LevelOutOfLivesModal>() != nullptr))
        return s.fail("the " + s.options.video + "d video " + (watched ? "left the out-of-lives dialog up" : "closed the out-of-lives dialog"));
    if (s.onLevel())
        return s.fail("the level opened after the out-of-lives dialog's video");
    s.ok(watched ? "a watched video of the out-of-lives dialog gave one life and closed it"
                 : "a refused video of the out-of-lives dialog gave nothing, the dialog stays");
    // Only the refused video leaves a dialog to close; after this both cases go on without it.
    if (!watched)
    {
        if (!s.tapIn<glazons::LevelOutOfLivesModal>("closeButton", "out-of-lives dialog's close button"))
            return false;
        if (!s.waitVirtual([&]() { return s.shown<glazons::LevelOutOfLivesModal>() == nullptr; },
                           AppSession::kScreenSeconds, "the out-of-lives dialog's closing"))
            return false;
    }
    const unsigned long long held = lives();

    // A life from the producer once its time has passed on the host's clock.
    const double wait = static_cast<double>(producers->getTimeForNextLive()) / 1e6;
    // Stops one second short of the due time, and the 2.0 below ends one second past it. With 1500
    // seconds to wait, the checks fall at 1499 and 1501, so a life that is early or late is
    // noticed.
    s.host->advance(wait - 1.0);
    if (lives() != held)
        return s.fail("a life arrived a second before its time");
    s.host->advance(2.0);
    // Compared with the amount held after the video, so the refused case expects 1 and the watched
    // case 2.
    if (lives() != held + 1)
        return s.fail("no life arrived " + std::to_string(static_cast<long long>(wait)) +
                      " s after they ran out (the producer's time)");
    s.ok("a life arrived from the producer after " + std::to_string(static_cast<long long>(wait)) +
         " s on the host's clock");

    // The notification that says the lives are full again.
    if (s.jvmRunning)
    {
        bool scheduled = false;
        // A line counts only if it begins with the method name and a space; rfind with position 0
        // looks nowhere else. Taking the journal empties it, so the result is gathered over all
        // lines in this one pass.
        for (const std::string& line : takeActivityJournal())
            scheduled = scheduled || line.rfind("scheduleLocalNotification ", 0) == 0;
        if (!scheduled)
            return s.fail("no local notification was scheduled while the lives were refilling");
        s.ok("a local notification is scheduled for full lives");
    }
    else
        s.ok("the local notifications are the platform's (no Java side): not checked");
    // Going to the background is tried only after quitting from the map has succeeded, and the
    // scenario passes only if both do.
    return s.quitFromMap() && s.background();
}

} // namespace korvane::apprun
