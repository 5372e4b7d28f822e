// The splash, loading and level scenes and the switch through the loading scene.
#include "game/GZProtoDataManager.h"
#include "game/GZProtoTip.h"
#include "game/Nodes/GZLevelScene.h"
#include "game/Nodes/GZLevelView.h"
#include "game/Nodes/GZLoadingScene.h"
#include "game/Nodes/GZSceneSwitch.h"
#include "game/Nodes/GZSplashScene.h"
#include "levelnodes/Controllers/KVPlayModeController.h"
#include "platform/stage/Label.h"
#include "platform/stage/Sprite.h"
#include "platform/stage/Texture.h"
#include "tests/game/Nodes/Modals/GZGameModalFixture.h"

#include <gtest/gtest.h>

namespace korvane::test {
namespace {

using glazons::LoadingScene;

class ScenesTest : public GameModalFixture
{
protected:
    // Only this tip is left to draw.
    void onlyTip(bool detailed)
    {
        // The tip is built from a map with the field names of the game's data, so it goes through
        // the same constructor as a loaded one.
        data::Value record(data::Value::kMap);
        record["proto_id"] = 99;
        record["text"] = "Line blasters clear a whole row.";
        record["tip_img"] = "Glazons/tips/tip_1.png";
        record["character_img"] = "Glazons/tips/character_2.png";
        record["is_detailed"] = detailed;
        record["level_min"] = 0;
        record["level_max"] = 0;
        // This is a reference to the shared manager's own table, not a copy. The tests change it
        // before they create the scene that draws from it.
        auto& tips = glazons::ProtoDataManager::instance()->tips;
        tips.clear();
        tips[99] = std::make_shared<glazons::ProtoTip>(record);
    }

    // Runs the scene as the stage's scene and lets its load run.
    template <class T>
    T* show(T* created)
    {
        // ASSERT_NE cannot be used here, since it returns without a value and this function has to
        // return the scene.
        EXPECT_NE(created, nullptr);
        stage::Director::getInstance().replaceScene(created);
        host.step();
        host.step();
        return created;
    }

    static std::vector<std::string> spritesBelow(stage::Node* root)
    {
        std::vector<std::string> files;
        for (stage::Node* child : root->getChildren())
            if (auto* sprite = dynamic_cast<stage::Sprite*>(child))
                files.push_back(sprite->getTexture() != nullptr ? sprite->getTexture()->getKey() : std::string("<none>"));
        return files;
    }

    // A failed ASSERT in here ends only this helper; the calling test goes on. It is enough to
    // keep the null anchors from being used.
    static void expectCurtainsAsideAtOnce(const glazons::CurtainsViewController& curtains)
    {
        ASSERT_NE(curtains.getLeftAnchor(), nullptr);
        ASSERT_NE(curtains.getRightAnchor(), nullptr);
        EXPECT_EQ(curtains.getLeftAnchor()->getPosition(), stage::Vector2(-426.0f, 0.0f));
        EXPECT_EQ(curtains.getRightAnchor()->getPosition(), stage::Vector2(426.0f, 0.0f));
        // With no action running, the curtains were put at their places, 426 points to each side,
        // and are not still sliding there.
        EXPECT_EQ(curtains.getLeftAnchor()->getNumberOfRunningActions(), 0u);
        EXPECT_EQ(curtains.getRightAnchor()->getNumberOfRunningActions(), 0u);
        EXPECT_EQ(curtains.getCurtainsNode()->getLocalZOrder(), 1000);
    }
};

// One kind of tip with what the scene should show for it; the pictures are texture keys in the
// order of the children.
struct TipCase
{
    bool detailed;
    bool titleShown;
    std::vector<std::string> pictures;
};

// The parameter comes from WithParamInterface and not TestWithParam, because ScenesTest already
// brings the gtest base class and a second one would clash.
class LoadingTipTest : public ScenesTest, public ::testing::WithParamInterface<TipCase>
{
};

TEST_P(LoadingTipTest, aTipShowsItsTextAndCharacterAndOnlyADetailedOneItsTitleAndPicture)
{
    const TipCase& c = GetParam();
    onlyTip(c.detailed);
    LoadingScene* loading = show(LoadingScene::create());
    ASSERT_NE(loading->getTip(), nullptr);
    stage::Node* tips = loading->getTipsNode();
    ASSERT_NE(tips, nullptr);
    EXPECT_EQ(tips->getChildByName("tipTitleLabel")->isVisible(), c.titleShown);
    // The loop keeps the last Label it meets, so the tip's text has to come after any other label
    // among the children.
    stage::Label* text = nullptr;
    for (stage::Node* child : tips->getChildren())
        if (auto* label = dynamic_cast<stage::Label*>(child))
            text = label;
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getString(), "Line blasters clear a whole row.");
    EXPECT_EQ(text->getFontFile(), "fonts/HirukoBlack.ttf");
    EXPECT_EQ(text->getPosition(), stage::Vector2(0.0f, 323.0f));
    EXPECT_EQ(spritesBelow(tips), c.pictures);
    expectCurtainsAsideAtOnce(loading->getCurtains());
}

INSTANTIATE_TEST_SUITE_P(Tips, LoadingTipTest,
                         ::testing::Values(TipCase{true, true, {"Glazons/tips/tip_1.png", "Glazons/tips/character_2.png"}},
                                           TipCase{false, false, {"Glazons/tips/character_2.png"}}),
                         [](const ::testing::TestParamInfo<TipCase>& info) {
                             // Replaces the index in the test's name, so a failure reads
                             // "detailed" or "plain". The names have to be unique and free of
                             // spaces.
                             return std::string(info.param.detailed ? "detailed" : "plain");
                         });

TEST_F(ScenesTest, withoutAnyTipTheLoadingSceneShowsNothingOfOne)
{
    glazons::ProtoDataManager::instance()->tips.clear();
    LoadingScene* loading = show(LoadingScene::create());
    EXPECT_EQ(loading->getTip(), nullptr);
    stage::Node* tips = loading->getTipsNode();
    ASSERT_NE(tips, nullptr);
    EXPECT_FALSE(tips->getChildByName("tipTitleLabel")->isVisible());
    // The one child left is the hidden title label: without a tip neither a text nor a picture is
    // added.
    EXPECT_EQ(tips->getChildrenCount(), 1u);
}

TEST_F(ScenesTest, theSplashFillsTheWindowsHeightWithItsCurtainsAside)
{
    glazons::SplashScene* splash = show(glazons::SplashScene::create());
    ASSERT_NE(splash, nullptr);
    stage::Sprite* picture = nullptr;
    for (stage::Node* child : splash->getChildren())
        if (auto* sprite = dynamic_cast<stage::Sprite*>(child))
            picture = sprite;
    ASSERT_NE(picture, nullptr);
    const stage::Size window = stage::Director::getInstance().getWinSize();
    // Only the height is fitted. The width follows from the picture's own proportions and is not
    // checked.
    EXPECT_FLOAT_EQ(picture->getScale() * picture->getContentSize().height, window.height);
    EXPECT_EQ(picture->getPosition(), stage::Vector2(window.width / 2.0f, window.height / 2.0f));
    expectCurtainsAsideAtOnce(splash->getCurtains());
}

TEST_F(ScenesTest, theLevelScenesPreloadListsKeepTheBaseEntriesFirst)
{
    auto mode = std::make_shared<levelnodes::SinglePlayModeController>();
    stage::Handle<glazons::LevelScene> scene(glazons::LevelScene::create(level::LevelId(0, 3), mode));
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->getContextName(), "LevelScene");
    EXPECT_EQ(scene->getAudioGroupToPreload(), 1);
    // The qualified call skips the override, so the base list comes from the same object as the
    // full one.
    const std::vector<std::string> base = scene->levelnodes::LevelScene::getTexturesToPreload();
    const std::vector<std::string> textures = scene->getTexturesToPreload();
    // The 17 added entries take the places base.size() to base.size() + 16. Stopping on a wrong
    // size also keeps std::equal and the indexing below within the list.
    ASSERT_EQ(textures.size(), base.size() + 17);
    EXPECT_TRUE(std::equal(base.begin(), base.end(), textures.begin()));
    EXPECT_EQ(textures[base.size()], "Glazons/effects/CoffeeCup.png");
    EXPECT_EQ(textures[base.size() + 9], "Glazons/level/powerups/shooter/StripesStar.png");
    EXPECT_EQ(textures.back(), "Glazons/level/pieces/spine/flip_6.png");
    const auto atlases = scene->getAtlasesToPreload();
    const size_t baseAtlases = scene->levelnodes::LevelScene::getAtlasesToPreload().size();
    ASSERT_EQ(atlases.size(), baseAtlases + 5);
    EXPECT_EQ(atlases[baseAtlases],
              userinterface::AtlasFiles("Glazons/level/cannon/cannon.plist", "Glazons/level/cannon/cannon.png"));
    EXPECT_EQ(atlases.back(),
              userinterface::AtlasFiles("Glazons/effects/effects.plist", "Glazons/effects/effects.png"));
}

TEST_F(ScenesTest, aSwitchToALevelBuildsItOnlyWhenTheLoadingStartsWithItsLevelAndPlayMode)
{
    onlyTip(false);
    auto mode = std::make_shared<levelnodes::SinglePlayModeController>();
    const level::LevelId id(0, 3);
    ASSERT_TRUE(glazons::goToLevel(id, mode));
    LoadingScene* loading = nullptr;
    // The predicate stores the cast each time it runs, so `loading` stays null while another scene
    // is running and is set the moment the wait ends.
    ASSERT_TRUE(host.runUntil(
        [&]() {
            loading = dynamic_cast<LoadingScene*>(stage::Director::getInstance().getRunningScene());
            return loading != nullptr;
        },
        2.0))
        << "the switch passes the loading scene";
    EXPECT_EQ(loading->getLevelId(), id);
    EXPECT_EQ(loading->getDestinationScene(), nullptr) << "built only when the loading starts";
    EXPECT_TRUE(host.runUntil([&]() { return loading->getDestinationScene() != nullptr; }, 5.0));
    auto* level = dynamic_cast<glazons::LevelScene*>(loading->getDestinationScene());
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->getLevelId(), id);
    // The play mode is compared as a pointer: the level must get the caller's object itself,
    // handed on through the loading scene.
    EXPECT_EQ(level->getPlayMode(), mode);
    EXPECT_NE(dynamic_cast<glazons::LevelView*>(level->getLevelView()), nullptr);
    settle(2.0);
}

} // namespace
} // namespace korvane::test
