// The record of one played level, and its form text for the level-result request.
#pragma once

#include "data/KVValue.h"
#include "level/KVLevelFinishStatus.h"
#include "level/KVLevelId.h"

#include <string>

namespace korvane::level {

class LevelResult
{
public:
    static const std::string kLevelResultKeyWorldNumber;
    static const std::string kLevelResultKeyLevelNumber;
    static const std::string kLevelResultKeyGlobalLevelNumber;
    static const std::string kLevelResultKeyScore;
    static const std::string kLevelResultKeyMovesPlayed;
    static const std::string kLevelResultKeyExitStatus;
    static const std::string kLevelResultKeyStartTime;
    static const std::string kLevelResultKeyEndTime;
    static const std::string kLevelResultKeyStarsAchieveed;
    static const std::string kLevelResultKeyBoosters;
    static const std::string kLevelResultKeyLimitsPurchased;
    static const std::string kLevelResultKeyLimitRemaining;
    static const std::string kLevelResultKeyPreviousUnaidedAttempts;
    static const std::string kLevelResultKeyIsReplayAfterWin;
    static const std::string kLevelResultKeyDescriptorVersion;
    static const std::string kLevelResultKeyBoardScrambles;
    static const std::string kLevelResultKeyIsTournamentPlay;

    LevelResult();
    virtual ~LevelResult() = default;

    // Also writes the world, level and absolute numbers into the map.
    void setLevelId(const LevelId& id);
    const LevelId& getLevelId() const { return m_levelId; }

    void setScore(int score);
    int getScore() const;
    void setStarsAchieved(int stars);
    int getStarsAchieved() const;
    void setLevelFinishStatus(LevelFinishStatus status);
    // A result whose end was never recorded reads as quit, so that it can unlock nothing.
    LevelFinishStatus getLevelFinishStatus() const;
    void setDescriptorVersion(int version);
    void setLimitRemaining(int remaining);

    void setIsTournamentPlay(bool isTournamentPlay, int tournamentId, int tournamentLevelNumber);
    bool isTournamentPlay() const;
    int getTournamentId() const { return m_tournamentId; }
    int getTournamentLevelNumber() const { return m_tournamentLevelNumber; }

    void setExtraParam(const std::string& key, const data::Value& value);

    // Device clock, whole seconds since 1970.
    void levelStarted();
    void levelFinished();
    void playedMove();
    // Makes the play aided.
    void limitPurchased();
    // Appended to "boosters" in the order of use; makes the play aided.
    void usedBooster(const std::string& name);
    void boardScrambed();
    int getBoardScrambles() const;
    bool isAidedPlay() const { return m_aidedPlay; }

    const data::Value& getLevelResultValue() const { return m_result; }

    // "level_result[key]=value&" for every scalar member, value percent-encoded, in the map's order.
    virtual std::string toParamString() const;

private:
    void increment(const std::string& key);

    LevelId m_levelId;
    data::Value m_result;
    bool m_aidedPlay = false;
    int m_tournamentId = -1;
    int m_tournamentLevelNumber = -1;
};

} // namespace korvane::level
