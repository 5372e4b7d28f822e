/*
 * Collects the facts of one play in a single value map and turns that map into form text. The
 * setters overwrite their key, the counting methods share increment, and toParamString writes out
 * whatever the map holds when it is called, so a key that was never set is absent from the text.
 * The aided flag and the tournament numbers are kept in members beside the map and do not reach
 * the text.
 */
#include "level/KVLevelResult.h"

#include "level/KVLevelManager.h"
#include "platform/system/Clock.h"

namespace korvane::level {

using data::Value;

const std::string LevelResult::kLevelResultKeyWorldNumber = "world_number";
const std::string LevelResult::kLevelResultKeyLevelNumber = "level_number";
const std::string LevelResult::kLevelResultKeyGlobalLevelNumber = "global_level_number";
const std::string LevelResult::kLevelResultKeyScore = "score";
const std::string LevelResult::kLevelResultKeyMovesPlayed = "moves_played";
const std::string LevelResult::kLevelResultKeyExitStatus = "exit_status";
const std::string LevelResult::kLevelResultKeyStartTime = "start_time";
const std::string LevelResult::kLevelResultKeyEndTime = "end_time";
const std::string LevelResult::kLevelResultKeyStarsAchieveed = "stars_achieved";
const std::string LevelResult::kLevelResultKeyBoosters = "boosters";
const std::string LevelResult::kLevelResultKeyLimitsPurchased = "limits_purchased";
const std::string LevelResult::kLevelResultKeyLimitRemaining = "limit_remaining";
const std::string LevelResult::kLevelResultKeyPreviousUnaidedAttempts = "previous_unaided_attempts";
const std::string LevelResult::kLevelResultKeyIsReplayAfterWin = "is_replay_after_win";
const std::string LevelResult::kLevelResultKeyDescriptorVersion = "descriptor_version";
const std::string LevelResult::kLevelResultKeyBoardScrambles = "board_scrambles";
const std::string LevelResult::kLevelResultKeyIsTournamentPlay = "is_tournament_play";

namespace {

// Integer division drops the fraction, so 5999999 microseconds give 5.
int nowSeconds()
{
    return static_cast<int>(platform::clock::nowMicros() / 1000000);
}

// Works byte by byte, so a UTF-8 character of two bytes becomes two escapes. For "a,b" the comma
// is 0x2C: the high half picks '2', the low half 12 picks 'C', and the result is "a%2Cb".
void appendPercentEncoded(std::string& out, const std::string& text)
{
    static const char kHex[] = "0123456789ABCDEF";
    for (char ch : text)
    {
        // Where char is signed, a byte such as 0xC3 is negative, and shifting it would index in
        // front of kHex; the unsigned copy keeps both indexes within 0 to 15.
        unsigned char c = static_cast<unsigned char>(ch);
        bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                          c == '-' || c == '_' || c == '.' || c == '~';
        if (unreserved)
        {
            out += ch;
        }
        else
        {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
}

} // namespace

// These members exist from the start, so the text reports them even for a play in which nothing
// was counted; score, stars and times appear only once set.
LevelResult::LevelResult() : m_result(Value::kMap)
{
    m_result[kLevelResultKeyMovesPlayed] = 0;
    m_result[kLevelResultKeyLimitsPurchased] = 0;
    m_result[kLevelResultKeyBoardScrambles] = 0;
    m_result[kLevelResultKeyIsTournamentPlay] = false;
}

// The absolute number is looked up in the level manager at this moment and stored, so a later
// rebuild of its indexes does not change this result.
void LevelResult::setLevelId(const LevelId& id)
{
    m_levelId = id;
    m_result[kLevelResultKeyWorldNumber] = id.getWorldNumber();
    m_result[kLevelResultKeyLevelNumber] = id.getLevelNumber();
    m_result[kLevelResultKeyGlobalLevelNumber] = LevelManager::getInstance()->getAbsoluteLevelNumber(id);
}

void LevelResult::setScore(int score)
{
    m_result[kLevelResultKeyScore] = score;
}

int LevelResult::getScore() const
{
    return m_result.at(kLevelResultKeyScore).asInt();
}

void LevelResult::setStarsAchieved(int stars)
{
    m_result[kLevelResultKeyStarsAchieveed] = stars;
}

int LevelResult::getStarsAchieved() const
{
    return m_result.at(kLevelResultKeyStarsAchieveed).asInt();
}

void LevelResult::setLevelFinishStatus(LevelFinishStatus status)
{
    m_result[kLevelResultKeyExitStatus] = static_cast<int>(status);
}

LevelFinishStatus LevelResult::getLevelFinishStatus() const
{
    const Value& status = m_result.at(kLevelResultKeyExitStatus);
    if (status.getType() == Value::kNull)
        return kLevelFinishStatusQuit;
    // The cast checks no range, so the stored number has to be one that setLevelFinishStatus
    // wrote.
    return static_cast<LevelFinishStatus>(status.asInt());
}

void LevelResult::setDescriptorVersion(int version)
{
    m_result[kLevelResultKeyDescriptorVersion] = version;
}

void LevelResult::setLimitRemaining(int remaining)
{
    m_result[kLevelResultKeyLimitRemaining] = remaining;
}

// Only the flag goes into the map; the id and the level number are read back through their
// getters.
void LevelResult::setIsTournamentPlay(bool isTournamentPlay, int tournamentId, int tournamentLevelNumber)
{
    m_result[kLevelResultKeyIsTournamentPlay] = isTournamentPlay;
    m_tournamentId = tournamentId;
    m_tournamentLevelNumber = tournamentLevelNumber;
}

bool LevelResult::isTournamentPlay() const
{
    return m_result.at(kLevelResultKeyIsTournamentPlay).asBool();
}

// Replaces the value of an existing key, the class's own keys included. A vector or map value is
// stored but toParamString leaves it out.
void LevelResult::setExtraParam(const std::string& key, const Value& value)
{
    m_result[key] = value;
}

void LevelResult::levelStarted()
{
    m_result[kLevelResultKeyStartTime] = nowSeconds();
}

void LevelResult::levelFinished()
{
    m_result[kLevelResultKeyEndTime] = nowSeconds();
}

// The reference points into the map, so the assignment updates the stored member. A key not yet
// present reads as null and starts at 1; the keys set to 0 by the constructor go from 0 to 1 in
// the other branch.
void LevelResult::increment(const std::string& key)
{
    Value& count = m_result[key];
    count = count.getType() == Value::kNull ? 1 : count.asInt() + 1;
}

void LevelResult::playedMove()
{
    increment(kLevelResultKeyMovesPlayed);
}

void LevelResult::limitPurchased()
{
    increment(kLevelResultKeyLimitsPurchased);
    m_aidedPlay = true;
}

// Using "hammer" and then "bomb" stores "hammer,bomb", sent as "hammer%2Cbomb". A booster used
// twice is listed twice, and a name must hold no comma if the list is to be split again.
void LevelResult::usedBooster(const std::string& name)
{
    Value& boosters = m_result[kLevelResultKeyBoosters];
    if (boosters.getType() == Value::kNull)
        boosters = name;
    else
        boosters = boosters.asString() + "," + name;
    m_aidedPlay = true;
}

void LevelResult::boardScrambed()
{
    increment(kLevelResultKeyBoardScrambles);
}

int LevelResult::getBoardScrambles() const
{
    return m_result.at(kLevelResultKeyBoardScrambles).asInt();
}

std::string LevelResult::toParamString() const
{
    std::string out;
    for (auto member = m_result.mapConstBegin(); member != m_result.mapConstEnd(); ++member)
    {
        Value::Type type = member->second.getType();
        // Containers have no single text form for one key=value pair.
        if (type == Value::kVector || type == Value::kMap)
            continue;
        out += "level_result[";
        // The key is written as it stands and only the value is encoded, so keys given to
        // setExtraParam should need no escaping. A score of 1200 becomes
        // "level_result[score]=1200&"; the '&' follows the last pair too.
        out += member->first;
        out += "]=";
        appendPercentEncoded(out, member->second.asString());
        out += '&';
    }
    return out;
}

} // namespace korvane::level
