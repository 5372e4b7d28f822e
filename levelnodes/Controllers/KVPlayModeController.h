// How a level is entered and left: whether the player may start or restart it and what that costs,
// what the end of the level settles, and where the player goes afterwards. Play modes are always
// held by shared pointer (the level scene, level view and level controller share one).
#pragma once

#include "economy/Transactions/KVTransaction.h"
#include "level/KVLevelId.h"
#include "utility/KVCallbackFunction.h"
#include "utility/KVCallbackList.h"

#include <memory>

namespace korvane::level {
class LevelResult;
}

namespace korvane::tournament {
enum class StartState : int;
}

namespace korvane::levelnodes {

class PlayModeController : public std::enable_shared_from_this<PlayModeController>
{
public:
    using LevelCallback = utility::CallbackFunction<void(bool)>;

    // Why the player leaves the level; the next screen reads it.
    enum ReturnState : int
    {
        ReturnStateLeft = 0,
        ReturnStateWonNextLevel = 1,
        ReturnStateNoLives = 2,
        ReturnStateNotEnoughTickets = 3,
        ReturnStateTournamentFailed = 4,
    };

    // Answers whether the level may start, at once or later; the generic mode never answers.
    virtual void startLevel(LevelCallback done) { (void)done; }
    virtual bool canReset() { return true; }
    virtual void levelEnded(level::LevelResult& result) { (void)result; }
    virtual void goBack() { goBack(ReturnStateLeft); }
    virtual void goBack(ReturnState state) { (void)state; }
    virtual void goNext() {}
    virtual bool isTournament() const { return false; }

    void setLevelId(const level::LevelId& levelId) { m_levelId = levelId; }
    const level::LevelId& getLevelId() const { return m_levelId; }
    void setCallback(LevelCallback callback) { m_levelCallback = std::move(callback); }

    // Play modes are held by shared pointer; a virtual destructor keeps any of them safe to drop
    // through this type.
    virtual ~PlayModeController() = default;

protected:
    LevelCallback m_levelCallback;
    level::LevelId m_levelId;
};

// Single play: a level costs a life, which a win gives back.
class SinglePlayModeController : public PlayModeController
{
public:
    void startLevel(LevelCallback done) override;
    // False, after sending the player back for want of lives, when no life is left.
    bool canReset() override;
    void levelEnded(level::LevelResult& result) override;
    virtual void onAddLives() {}
    virtual void onSubstractLives() {}

    // Gives n lives (n > 0, a reward) or takes -n (a consumption in a level).
    std::shared_ptr<economy::Transaction> makeLivesTransaction(int n) const;
};

// Tournament play: the game server says whether the level may start; tickets decide a restart.
class TournamentPlayModeController : public PlayModeController
{
public:
    void startLevel(LevelCallback done) override;
    bool canReset() override;
    bool isTournament() const override { return true; }

    // The tournament being played and the index of its level, as the tournament manager knows them
    // and as the level result and the screens' state record them. This mode knows only the level's
    // identifier and names the two by its world and level numbers; a mode that holds the
    // tournament answers with the tournament's own.
    virtual int getTournamentId() const { return m_levelId.getWorldNumber(); }
    virtual int getTournamentLevelIndex() const { return m_levelId.getLevelNumber(); }

    // The server's answer to the start: only Started lets the level begin.
    void tournamentResponse(tournament::StartState state);

protected:
    utility::CallbackList m_callbackList;
};

} // namespace korvane::levelnodes
