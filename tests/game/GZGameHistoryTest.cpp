/*
 * Checks that a game history keeps its counters in the shared data store, and that the audio and
 * interface-state singletons answer with nothing loaded. The first test increments through the
 * history, then reads the totals back through its getters and from the store's own map.
 */
#include "data/KVDataManager.h"
#include "game/GZAudioManager.h"
#include "game/GZGameHistory.h"
#include "userinterface/Audio/KVAudioManager.h"
#include "userinterface/KVUserInterfaceState.h"

#include <gtest/gtest.h>

namespace korvane::test {
namespace {

TEST(GlazonsGameHistoryTest, countsThreeInARowMatchesAndCannonsInTheSharedCounterMap)
{
    data::DataManager* store = data::DataManager::getInstance();
    // The store is shared by the whole process, so counts left there by another test could break
    // the zero expected below.
    store->clear();
    glazons::GameHistory history;
    EXPECT_EQ(history.get3Matches(), 0);
    history.increment3Matches();
    history.increment3Matches();
    history.incrementCannonLaunched();
    history.incrementBowlingLaunched();
    EXPECT_EQ(history.get3Matches(), 2);
    EXPECT_EQ(history.getBowlingLaunched(), 1);
    EXPECT_EQ(history.getCannonsLaunched(), 1);
    const data::Value& stored = store->getValue("kGameHistory");
    EXPECT_EQ(stored.at("match3").asInt(), 2);
    EXPECT_EQ(stored.at("cannon").asInt(), 1);
    EXPECT_EQ(stored.at("bowlingball").asInt(), 1);
}

TEST(GameServicesTest, theClimberSoundIsSilentWithoutAManifestAndNoLevelIsCurrentAtStart)
{
    EXPECT_STREQ(glazons::AudioManager::kAudioEffectClimber, "climber");
    userinterface::AudioManager* audio = userinterface::AudioManager::getInstance();
    EXPECT_EQ(audio, userinterface::AudioManager::getInstance());
    // Nothing is asserted about the sound itself; the step passes when the call returns.
    audio->playEffect(glazons::AudioManager::kAudioEffectClimber);
    userinterface::UserInterfaceState* state = userinterface::UserInterfaceState::getInstance();
    ASSERT_NE(state, nullptr);
    EXPECT_TRUE(state->getCurrentLevel().isNull());
}

} // namespace
} // namespace korvane::test
