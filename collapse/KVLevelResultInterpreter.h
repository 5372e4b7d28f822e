// Records a finished level: keeps the best stars, unlocks the next level or world after a win,
// completes the record with the level file's version and the replay flags, and sends it to the game
// server. The game derives its own recorder from this one.
#pragma once

#include "utility/KVCallbackFunction.h"
#include "utility/KVCallbackList.h"

#include <functional>

namespace korvane::level {
class LevelResult;
}

namespace korvane::collapse {

class LevelResultInterpreter
{
public:
    // Posts one record to the game server and calls the completion with the outcome.
    using SendFunction =
        std::function<void(const level::LevelResult& result, utility::CallbackFunction<void(bool)> completion)>;

    LevelResultInterpreter() = default;
    // Virtual so that the game's recorder can be destroyed through this type.
    virtual ~LevelResultInterpreter() = default;

    LevelResultInterpreter(const LevelResultInterpreter&) = delete;
    LevelResultInterpreter& operator=(const LevelResultInterpreter&) = delete;

    virtual void saveLevelResult(level::LevelResult& result);
    // Told when a win unlocked the next world.
    virtual void onWorldUnlocked() {}

    // The game-server session's level service installs its sender here at start-up. Without one, a
    // record counts as not sent.
    static void setSendFunction(SendFunction send);

private:
    static SendFunction& sendFunction();

    utility::CallbackList m_callbacks;
};

} // namespace korvane::collapse
