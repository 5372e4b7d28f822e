/*
 * Turns one finished level into its follow-up work, all from saveLevelResult, which first hands
 * the result to the engine's base class and then reads it to choose what comes next. The analytics
 * event goes out for wins and losses alike; single play then has a branch of its own, and the
 * achievement checks at the end are reached by wins only. trackEvent and loadRewardedVideo are
 * virtual, so a subclass can replace the platform calls without touching that flow.
 */
#include "game/Controllers/GZLevelResultInterpreter.h"

#include "collapse/KVResources.h"
#include "data/KVDataManager.h"
#include "economy/KVEconomy.h"
#include "game/Nodes/Modals/GZAskForAppRatingModal.h"
#include "level/KVLevelManager.h"
#include "level/KVLevelResult.h"
#include "native/Achievements/KVAchievementManager.h"
#include "native/Achievements/KVBoolAchievement.h"
#include "native/Ads/KVAdManager.h"
#include "native/KVAnalyticsManager.h"
#include "native/KVSocialManager.h"
#include "tournament/DataModels/KVTournament.h"
#include "tournament/KVTournamentManager.h"
#include "userinterface/KVUserInterfaceState.h"
#include "userinterface/Modals/Base/KVModalQueue.h"
#include "userinterface/Utility/KVAppRatings.h"

namespace korvane::glazons {

namespace {

void completeAchievement(const std::string& id)
{
    if (auto achievement = native::AchievementManager::getInstance()->getAchievement<native::BoolAchievement>(id))
        achievement->complete();
}

void askForRating()
{
    // At most one modal is pushed: the rerating question is tried only when the first one answers
    // no, and the flag given to create tells the two apart.
    AskForAppRatingModal* modal = nullptr;
    if (userinterface::AppRatings::askForRating())
        modal = AskForAppRatingModal::create(false);
    else if (userinterface::AppRatings::askForRerating())
        modal = AskForAppRatingModal::create(true);
    if (modal != nullptr)
        userinterface::ModalQueue::getInstance()->pushModal(modal);
}

uint64_t livesHeld()
{
    if (!economy::Economy::isInitialized())
        return 0;
    return economy::Economy::getInstance()->getResourceStorage()->getAmount(collapse::Resources::s_lives);
}

} // namespace

void LevelResultInterpreter::trackEvent(const std::string& name, const data::Value& params)
{
    native::AnalyticsManager::getInstance()->trackEvent(name, params);
}

void LevelResultInterpreter::loadRewardedVideo()
{
    native::AdManager::getInstance()->loadIncentivizedVideo();
}

void LevelResultInterpreter::saveLevelResult(level::LevelResult& result)
{
    collapse::LevelResultInterpreter::saveLevelResult(result);

    const level::LevelId& id = result.getLevelId();
    const bool won = result.getLevelFinishStatus() == level::kLevelFinishStatusWon;
    const bool tournamentPlay = result.isTournamentPlay();

    data::Value params(data::Value::kMap);
    params[kEventParamExitStatus] = static_cast<int>(result.getLevelFinishStatus());
    userinterface::UserInterfaceState* state = userinterface::UserInterfaceState::getInstance();
    // The purchase is cleared as soon as it is copied, so it is reported with one level result;
    // left in place, it would be attached to later events as well.
    if (!state->getLastIap().empty())
    {
        params[kEventParamLastIap] = state->getLastIap();
        state->clearLastIap();
    }
    params[kEventParamIsAided] = result.isAidedPlay();
    level::LevelManager* levels = level::LevelManager::getInstance();
    if (tournamentPlay)
    {
        params[kEventParamTournamentId] = result.getTournamentId();
        params[kEventParamTournamentLevelNumber] = result.getTournamentLevelNumber();
    }
    else
    {
        params[kEventParamGlobalLevelNumber] = levels->getAbsoluteLevelNumber(id);
    }
    params[kEventParamReincarnateCount] = result.getBoardScrambles();
    params[kEventParamDifficulty] = levels->getLevelMetaData(id).at("v").asInt();
    trackEvent(kEventKeyLevelResult, params);

    if (!tournamentPlay)
    {
        // World 0 is left out, so three stars there bring no prompt, and neither do two stars
        // anywhere.
        if (won && result.getStarsAchieved() == 3 && id.getWorldNumber() > 0)
            askForRating();
        if (won)
        {
            data::DataManager* store = data::DataManager::getInstance();
            store->flush(false);
            if (native::SocialManager::getInstance()->isConnectedToNetwork(native::KVSocialNetworkFacebook))
                store->syncWithServer();
        }
        // Wins and losses both get here. Holding 0 or 1 life lets the video load, and an economy
        // that is not initialized counts as 0 lives.
        if (native::AdManager::getInstance()->canViewAd(kRewardedVideoAdType) && livesHeld() < 2)
            loadRewardedVideo();
    }
    if (!won)
        return;

    if (!tournamentPlay)
    {
        if (id.getWorldNumber() == 9 && id.getLevelNumber() == 2)
            completeAchievement(kAchievementCompleteLevel100);
        return;
    }
    const auto& tournaments = tournament::TournamentManager::getInstance()->getTournaments();
    auto found = tournaments.find(result.getTournamentId());
    if (found == tournaments.end() || !found->second)
        return;
    // Level numbers are compared from 0: with 5 levels, last is 4, and a win of number 4 completes
    // the achievement.
    const int last = static_cast<int>(found->second->getLevels().size()) - 1;
    if (result.getTournamentLevelNumber() == last)
        completeAchievement(kAchievementCompleteTournament);
}

} // namespace korvane::glazons
