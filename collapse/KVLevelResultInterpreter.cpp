/*
 * Turns a finished level into progress changes and an outgoing record. saveLevelResult reads the
 * stored stars, applies unlocks and better stars for a won, non-tournament level, fills in the
 * remaining record fields and hands the record to a sender shared by the whole process. Tournament
 * plays and losses skip the progress part but are still sent.
 */
#include "collapse/KVLevelResultInterpreter.h"

#include "data/KVValue.h"
#include "level/KVLevelManager.h"
#include "level/KVLevelResult.h"
#include "utility/KVLog.h"

#include <utility>

namespace korvane::collapse {

using level::LevelId;
using level::LevelManager;
using level::LevelResult;
using level::WorldStatus;

LevelResultInterpreter::SendFunction& LevelResultInterpreter::sendFunction()
{
    // Built on first use, so a sender can be installed even while other static objects are still
    // being initialised.
    static SendFunction send;
    return send;
}

void LevelResultInterpreter::setSendFunction(SendFunction send)
{
    sendFunction() = std::move(send);
}

void LevelResultInterpreter::saveLevelResult(LevelResult& result)
{
    LevelManager* levels = LevelManager::getInstance();
    LevelId id = result.getLevelId();
    if (id.isNull())
        return;

    // Must be read before the stars are stored below: a first win with 2 stars then sees 0 here
    // and is flagged 0 as a replay, whereas a later read would see 2.
    int previousStars = levels->getStarsAchieved(id);

    if (!result.isTournamentPlay())
    {
        LevelId lastLevel = levels->getLastLevelInWorld(id.getWorldNumber());
        if (result.getLevelFinishStatus() == level::kLevelFinishStatusWon)
        {
            int lastWorld = lastLevel.getWorldNumber();
            if (lastWorld != LevelManager::kSandboxWorldId && lastWorld != LevelManager::kTournamentVaultId)
            {
                if (id == lastLevel)
                {
                    int nextWorld = id.getWorldNumber() + 1;
                    // Only a locked world is opened, so winning the last level again neither
                    // resets the next world's status nor calls onWorldUnlocked twice.
                    if (levels->getWorldStatus(nextWorld) == WorldStatus::Locked)
                    {
                        levels->setWorldStatus(nextWorld, WorldStatus::Unlocked);
                        onWorldUnlocked();
                    }
                }
                else
                {
                    levels->setLevelUnlocked(levels->getNextLevel(id), true);
                }
            }
            if (result.getStarsAchieved() > previousStars)
                levels->setStarsAchieved(id, result.getStarsAchieved());
        }
    }

    result.setDescriptorVersion(levels->getLevelMetaData(id).at("v").asInt());
    result.setExtraParam(LevelResult::kLevelResultKeyIsReplayAfterWin, data::Value(previousStars > 0 ? 1 : 0));
    result.setExtraParam(LevelResult::kLevelResultKeyPreviousUnaidedAttempts, data::Value(0));

    utility::CallbackFunction<void(bool)> completion =
        m_callbacks.create<void(bool)>([](bool sent) {
            // Only an accepted record was sent: a refusal or no sender must not read as a success.
            if (sent)
                utility::kvdebug("Level result sent to server.");
            else
                utility::kvwarn("Level result not sent to server.");
        });
    const SendFunction& send = sendFunction();
    if (send)
        send(result, completion);
    else
        completion(false);
}

} // namespace korvane::collapse
