// The game's level screen with a booster bar: two cannons from the shipped booster definitions, the
// bowling ball beside them, a fresh economy that knows the prices of both, and the achievements of
// the shipped file. The virtual clock runs the cannons' animations frame by frame.
#pragma once

#include "collapse/DataModels/KVMatchBoardModel.h"
#include "economy/KVEconomy.h"
#include "economy/ResourceStorage/KVResourceStorageFacade.h"
#include "economy/Transactions/KVTransactionDatabase.h"
#include "economy/Transactions/KVTransactionManager.h"
#include "game/Boosters/GZBooster.h"
#include "game/Controllers/GZLevelController.h"
#include "game/Controllers/UI/GZBoosterBarButtonController.h"
#include "game/Controllers/UI/GZBoosterBarController.h"
#include "game/Controllers/UI/GZPiecePickerController.h"
#include "game/Controllers/UI/GZRemovePieceButtonController.h"
#include "game/GZAchievements.h"
#include "game/GZProtoBooster.h"
#include "game/GZProtoBoosterLevel.h"
#include "game/GZProtoDataManager.h"
#include "game/GZResources.h"
#include "native/Achievements/KVAchievementManager.h"
#include "native/Achievements/KVIncrementalAchievement.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/stage/AudioPlayer.h"
#include "platform/stage/Widgets.h"
#include "tests/support/GZLevelSceneFixture.h"

#include <string>
#include <vector>

namespace korvane::test {

// A play mode the level takes for tournament play.
class TournamentRecordingPlayMode : public RecordingPlayMode
{
public:
    bool isTournament() const override { return true; }
};

// The accessors below follow pointers from the running level down to the bar without checks, so a
// test must call enterBarLevel before it uses bar, cannon or bowling.
class BoosterBarFixture : public GameLevelSceneFixture
{
protected:
    // The shipped definitions: a cannon that fires at once, and one that is aimed at a piece.
    static constexpr int kPlainCannon = 1;
    static constexpr int kAimedCannon = 9;

    BoosterBarFixture()
    {
        // The economy is one shared instance, so one left by an earlier test is ended first;
        // otherwise its balances and transactions would carry over into this test.
        if (economy::Economy::isInitialized())
            economy::Economy::destroy();
        economy::Economy::init();
        glazons::Resources::init();
        economy::Economy* economy = economy::Economy::getInstance();
        // Stored under the id the bowling ball's controller names itself, so that a purchase finds
        // it: 20 golden glazons buy 3 balls.
        economy->getTransactionDatabase()->addTransaction(
            glazons::RemovePieceButtonController::kTransactionId, glazons::RemovePieceButtonController::kTransactionId,
            economy->priceFromString("goldenGlazons:20"), economy->priceFromString("bowlingBalls:3"),
            economy::TransactionType::Exchange);
        // The price is 30 plus the level's key, so a level with key 2 costs 32. Levels of one
        // booster thus differ in price, and a charge tells which level was bought.
        for (int id : {kPlainCannon, kAimedCannon})
            for (const auto& entry : glazons::ProtoDataManager::instance()->boosters.at(id)->levels)
                economy->getTransactionDatabase()->addTransaction(
                    entry.second->transaction_id, entry.second->transaction_id,
                    economy->priceFromString("goldenGlazons:" + std::to_string(30 + entry.first)), {},
                    economy::TransactionType::Exchange);
        glazons::Achievements::configure("");
        // Sounds noted before this point are dropped, so effects() starts empty for the test.
        stage::AudioPlayer::getInstance().clearJournal();
    }

    ~BoosterBarFixture() override
    {
        // The level has to go while the economy still exists. The base fixture's destructor runs
        // only after this body, when the economy is already gone.
        leaveLevel();
        economy::Economy::destroy();
    }

    // A 9 x 9 level with the two cannons in the bar.
    void enterBarLevel(const level::LevelId& id, int first = kPlainCannon, int second = kAimedCannon)
    {
        std::string text = plainLevelText(9, 9);
        // Position 1 is just behind the opening brace of the level's text. The inserted part ends
        // in a comma, so at least one more entry must follow it.
        text.insert(1, "\"boosterbar1\": " + std::to_string(first) + ", \"boosterbar2\": " + std::to_string(second) +
                           ", ");
        enterLevel(id, text);
    }

    glazons::LevelController* game() const { return dynamic_cast<glazons::LevelController*>(controller()); }
    glazons::BoosterBarController* bar() const { return game()->getBoosterBarController(); }
    glazons::BoosterBarButtonController* cannon(int position) const { return bar()->getButtonAtPosition(position); }
    glazons::RemovePieceButtonController* bowling() const { return bar()->getRemovePieceButton(); }

    static void give(const economy::Resource& resource, uint64_t amount)
    {
        // The gift has an empty price and goes through the transaction manager, the same way as a
        // real change of the balance, instead of writing to the storage.
        economy::Economy* economy = economy::Economy::getInstance();
        economy->getTransactionManager()->perform(economy->getTransactionDatabase()->makeTransaction(
            "test", {}, {economy::ResourceAmount(resource, amount)}, economy::TransactionType::Gift));
    }
    static uint64_t held(const economy::Resource& resource)
    {
        return economy::Economy::getInstance()->getResourceStorage()->getAmount(resource);
    }

    static int achievementValue(const std::string& id)
    {
        auto achievement = native::AchievementManager::getInstance()->getAchievement<native::IncrementalAchievement>(id);
        // An unknown id gives -1, which a test can tell from an achievement that exists and still
        // stands at 0.
        return achievement ? achievement->getCurrentValue() : -1;
    }

    // The sound keys played since the last clear, in order.
    static std::vector<std::string> effects()
    {
        std::vector<std::string> played;
        for (const std::string& line : stage::AudioPlayer::getInstance().getJournal())
        {
            if (line.rfind("playEffect ", 0) != 0)
                continue;
            // The prefix is 11 characters long. A line "playEffect sounds/pop.ogg 1" gives
            // "sounds/pop.ogg" here and "pop" in the end; with no second space the count is huge
            // and substr stops at the end of the line.
            const std::string file = line.substr(11, line.find(' ', 11) - 11);
            const size_t slash = file.find_last_of('/');
            const std::string name = file.substr(slash == std::string::npos ? 0 : slash + 1);
            played.push_back(name.substr(0, name.find('.')));
        }
        return played;
    }
    static bool playedEffect(const std::string& key)
    {
        for (const std::string& name : effects())
            if (name == key)
                return true;
        return false;
    }

    static std::string animationOf(skeleton::SkeletonAnimation* animation)
    {
        // Track 0 is the one looked at. A missing animation or an empty track both give an empty
        // text.
        skeleton::TrackEntry* entry = animation != nullptr ? animation->getCurrent(0) : nullptr;
        return entry != nullptr ? entry->getAnimationName() : std::string();
    }

    static std::string text(stage::Text* label) { return label != nullptr ? label->getString() : std::string(); }

    // Fills the cannon's booster and lets the cannon come out until it is ready.
    void loadCannon(glazons::BoosterBarButtonController* button)
    {
        button->getBooster()->activateBooster();
        button->updateWithState(button->getBooster()->getState());
        // A failed ASSERT returns from this helper only, so the calling test goes on with a cannon
        // that is not ready.
        ASSERT_TRUE(advanceUntil(
            host, [button]() { return button->isCurrentState(glazons::CannonState::Ready); }, "the cannon to be ready"));
    }

    // Frames until the cannon's state is another than the given one; the states met on the way.
    std::vector<glazons::CannonState> statesUntil(glazons::BoosterBarButtonController* button,
                                                  glazons::CannonState last, std::vector<std::string>* animations)
    {
        // The list starts with the present state, so it has one entry when that is already the
        // wanted one. Animations, if asked for, are added in step with the states and share their
        // indexes.
        std::vector<glazons::CannonState> seen{button->getState()};
        if (animations != nullptr)
            animations->push_back(animationOf(button->getCannon()));
        // The loop ends when the given state is met, or after 600 frames for a stuck cannon; the
        // list then ends in another state. A state that comes and goes within one frame is not
        // seen.
        for (int frame = 0; frame < 600 && seen.back() != last; ++frame)
        {
            host.step();
            if (button->getState() != seen.back())
            {
                seen.push_back(button->getState());
                if (animations != nullptr)
                    animations->push_back(animationOf(button->getCannon()));
            }
        }
        return seen;
    }
};

} // namespace korvane::test
