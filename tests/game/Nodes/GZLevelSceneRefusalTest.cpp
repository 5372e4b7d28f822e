// The game's level screen refuses a level whose pieces have no pictures (damaged piece definitions,
// an atlas that did not load) with the load error's dialog, instead of playing it with missing art.
#include "game/GZProtoDataManager.h"
#include "game/Nodes/GZLevelScene.h"
#include "tests/support/GZLevelSceneFixture.h"
#include "userinterface/Modals/Base/KVGenericMessageModal.h"
#include "userinterface/Modals/Base/KVModalQueue.h"

#include <gtest/gtest.h>

namespace korvane::test {
namespace {

class LevelSceneRefusalTest : public GameLevelSceneFixture
{
protected:
    // Runs before the base fixture's destructor, while its services still exist. The director lets
    // go of the running scene first, then the handle does, and draining the pool frees what was
    // waiting for release. The piece definitions are reset last, so that a damaged set does not
    // reach another test.
    ~LevelSceneRefusalTest() override
    {
        stage::Director::getInstance().reset();
        gameScene.reset();
        stage::ReleasePool::instance().drain();
        glazons::ProtoDataManager::resetInstance();
    }

    // Shows the game's level scene for a catalogued 5 x 5 level; true when the level loaded.
    bool show()
    {
        const level::LevelId id(0, 3);
        const std::string text = plainLevelText(5, 5);
        // The level is stored under its id first, because the scene is given the id and not the
        // text.
        EXPECT_TRUE(level::LevelManager::getInstance()->saveLevelData(id, std::vector<char>(text.begin(), text.end())));
        playMode->setLevelId(id);
        gameScene = glazons::LevelScene::create(id, playMode);
        stage::Director::getInstance().runWithScene(gameScene.get());
        host.step();
        // Loading counts as done when the view, its controller and the controller's interpreter
        // all exist. They are tested in that order, since each is reached through the one before.
        levelnodes::LevelView* view = gameScene->getLevelView();
        return view != nullptr && view->getController() != nullptr &&
               view->getController()->getInterpreter() != nullptr;
    }

    // rfind with position 0 matches at the start of the line alone, so it works as a prefix test.
    // LevelId(0, 3) appears in the log as 0-3.
    int refusals() const
    {
        int count = 0;
        for (const LogLine& line : log.lines())
            count += line.text.rfind("Level 0-3 refused: ", 0) == 0 ? 1 : 0;
        return count;
    }

    stage::Handle<glazons::LevelScene> gameScene;
};

// The control case: with untouched definitions the same level loads, so the refusals below come
// from the damage and not from the level or the fixture.
TEST_F(LevelSceneRefusalTest, withEveryPiecePictureTheLevelLoads)
{
    EXPECT_TRUE(show());
    EXPECT_EQ(refusals(), 0);
    EXPECT_EQ(modals->made("GenericMessageModal"), 0);
}

TEST_F(LevelSceneRefusalTest, aPieceWithoutItsPictureRefusesTheLevelWithOneLineAndTheLoadErrorDialog)
{
    // Each damage function edits the shared definitions in place. An empty map is reported for
    // type 0; the other two cases damage a single type, 4 or 2, and the line must name that one.
    struct Case
    {
        const char* name;
        std::function<void(std::map<int, std::shared_ptr<glazons::ProtoPiece>>&)> damage;
        const char* line;
    } cases[] = {
        {"no definitions", [](auto& pieces) { pieces.clear(); },
         "Level 0-3 refused: piece type 0 has no picture in its definitions (ProtoData/pieces.json)\n"},
        {"an empty sprite", [](auto& pieces) { pieces.at(4)->sprite.clear(); },
         "Level 0-3 refused: piece type 4 has no picture in its definitions (ProtoData/pieces.json)\n"},
        {"a frame not loaded", [](auto& pieces) { pieces.at(2)->sprite = "Glazons/pieces/none/piece.png"; },
         "Level 0-3 refused: the sprite frame \"Glazons/pieces/none/piece.png\" of piece type 2 is not loaded\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Drops the definitions damaged by the case before, so that the next instance() starts
        // from a full set, and damages them before the scene is made.
        glazons::ProtoDataManager::resetInstance();
        c.damage(glazons::ProtoDataManager::instance()->pieces);
        // The stage's reset after each case drops the frames: the pieces' sheet comes back.
        stage::SpriteFrameCache::getInstance().addFramesFromSheet("Glazons/level/pieces/pieces.plist");
        // Dialogs and log lines are counted from zero in each case, so the expected 1 means once
        // for this refusal.
        modals->counts.clear();
        log.clear();
        EXPECT_FALSE(show()) << "the level was loaded";
        EXPECT_EQ(refusals(), 1);
        EXPECT_TRUE(log.contains(c.line));
        EXPECT_FALSE(log.contains("sprite frame not found")) << "a piece was drawn without its picture";
        EXPECT_EQ(modals->made("GenericMessageModal"), 1);
        // Takes the scene down in the same order as the destructor, then empties the modal queue,
        // which would otherwise carry this case's dialog into the next one.
        stage::Director::getInstance().reset();
        gameScene.reset();
        stage::ReleasePool::instance().drain();
        userinterface::ModalQueue::getInstance()->reset();
    }
}

} // namespace
} // namespace korvane::test
