/*
 * Checks the game's looks on a headless stage: particle effects from ParticleFactory, world
 * backgrounds and menu button skins. Effects built in code are compared setting by setting with a
 * table of expected values. Effects read from a file are compared with the same file loaded
 * straight by the stage, so their expected values follow the file itself. Every test gets both
 * asset search roots from the fixture, and one test narrows them at its end to try the case where
 * the files are absent.
 */
#include "game/Nodes/GZParticleFactory.h"

#include "game/Nodes/GZBackgroundManager.h"
#include "game/Nodes/GZButtonConfig.h"
#include "level/KVLevelId.h"
#include "platform/files/FileLookup.h"
#include "platform/layout/Loader.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/stage/Director.h"
#include "platform/stage/HeadlessHost.h"
#include "platform/stage/ParticleSystem.h"
#include "platform/stage/Texture.h"
#include "tests/support/KVLogCapture.h"
#include "userinterface/Nodes/Base/KVButton.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

using namespace korvane;
using glazons::ParticleFactory;

namespace {

// Members go in reverse order of declaration: the host is destroyed first and the log capture
// last, so the capture spans the whole life of the host.
class GameLookFactoriesTest : public ::testing::Test
{
protected:
    // A new fixture object is built for each test, so the roots are set again each time. The test
    // that narrows them relies on this and does not put them back.
    GameLookFactoriesTest()
    {
        const std::string source = KV_TEST_SOURCE_DIR;
        platform::files::setSearchRoots({source + "/assets/files", source + "/data/assets"});
    }
    // The destructor body runs before the members are destroyed, so the pool is emptied while the
    // host still exists.
    ~GameLookFactoriesTest() override { stage::ReleasePool::instance().drain(); }

    test::LogCapture log;
    stage::HeadlessHost host;
};

// Turns a colour into an array so that EXPECT_EQ can compare and print all four channels at once.
// The comparison is exact, without the tolerance of EXPECT_FLOAT_EQ.
std::array<float, 4> rgba(const stage::RgbaF& c) { return {c.r, c.g, c.b, c.a}; }

// One row of the expected table. Rows are filled by position, so the field order here is the
// column order there; two floats swapped in a row would still compile.
struct Effect
{
    const char* name;
    // A std::function lets the plain factory functions share the column with the lambda that
    // passes a number to createCanonSizzle.
    std::function<stage::ParticleSystem*()> create;
    int total;
    std::string texture;
    // Only the variances and the end colour have columns. The start colour is expected to be
    // opaque white for every row and is written in the loop.
    stage::RgbaF startVar, endColour, endVar;
    float startSize, endSize, endSizeVar, life, emission, radial, startSpinVar, gravityY, speed, speedVar, angleVar;
    stage::Vector2 posVar;
    float scale;
};

} // namespace

TEST_F(GameLookFactoriesTest, everyCodeMadeEffectStartsFromTheFireworksPresetWithItsOwnSettings)
{
    // The sizzle keeps the preset's end-size variance.
    const float presetEndSizeVar = stage::Handle<stage::ParticleSystem>(stage::ParticleSystem::createFireworks(1))->getEndSizeVar();
    // Reading a row: the punk effect starts at size 8, ends at 12 with variance 7, lives 0.5 and
    // emits 1000. The magic popper differs from it only in end size 30, variance 10, life 1 and
    // emission 5000.
    const Effect effects[] = {
        {"punk", ParticleFactory::createPunkFireworks, 100, "Glazons/effects/sprinkle.png", {0.5f, 0.5f, 0.5f, 0},
         {1, 1, 1, 0}, {1, 1, 1, 0}, 8, 12, 7, 0.5f, 1000, -300, 100, -200, 150, 50, 180, {50, 50}, 1},
        {"magic popper", ParticleFactory::createMagicPopperFireworks, 100, "Glazons/effects/sprinkle.png",
         {0.5f, 0.5f, 0.5f, 0}, {1, 1, 1, 0}, {1, 1, 1, 0}, 8, 30, 10, 1.0f, 5000, -300, 100, -200, 150, 50, 180,
         {50, 50}, 1},
        {"canon sizzle", [] { return ParticleFactory::createCanonSizzle(1); }, 3000,
         "Glazons/effects/cannon_star-emitter_01.png", {0, 0, 0, 0}, {1, 1, 1, 1}, {0, 0, 0, 0}, 30, 0, presetEndSizeVar, 1.0f, 20,
         -40, 50, 0, 80, 10, 360, {0, 50}, 1.5f},
        {"boxer stars", ParticleFactory::createBoxerStars, 20, "Glazons/level/pieces/starParticle.png", {0, 0, 0, 0},
         {1, 1, 1, 0}, {0, 0, 0, 0}, 20, 0, 10, 1.0f, 200, 0, 100, 0, 50, 10, 360, {10, 10}, 1},
    };
    for (const Effect& e : effects)
    {
        SCOPED_TRACE(e.name);
        stage::Handle<stage::ParticleSystem> system(e.create());
        // An ASSERT leaves the whole test, not just this row, so a null effect also keeps the rows
        // after it from running. The trace names the row that failed.
        ASSERT_TRUE(system);
        EXPECT_EQ(system->getTotalParticles(), e.total);
        ASSERT_NE(system->getTexture(), nullptr);
        EXPECT_EQ(system->getTexture()->getKey(), e.texture);
        EXPECT_EQ(rgba(system->getStartColor()), rgba(stage::RgbaF{1, 1, 1, 1}));
        EXPECT_EQ(rgba(system->getStartColorVar()), rgba(e.startVar));
        EXPECT_EQ(rgba(system->getEndColor()), rgba(e.endColour));
        EXPECT_EQ(rgba(system->getEndColorVar()), rgba(e.endVar));
        EXPECT_FLOAT_EQ(system->getStartSize(), e.startSize);
        EXPECT_FLOAT_EQ(system->getEndSize(), e.endSize);
        EXPECT_FLOAT_EQ(system->getEndSizeVar(), e.endSizeVar);
        EXPECT_FLOAT_EQ(system->getLife(), e.life);
        EXPECT_FLOAT_EQ(system->getLifeVar(), 0.5f);
        EXPECT_FLOAT_EQ(system->getEmissionRate(), e.emission);
        EXPECT_FLOAT_EQ(system->getRadialAccel(), e.radial);
        EXPECT_FLOAT_EQ(system->getStartSpin(), 0.0f);
        EXPECT_FLOAT_EQ(system->getStartSpinVar(), e.startSpinVar);
        // The table holds only the vertical gravity; sideways gravity is expected to be zero for
        // each effect.
        EXPECT_EQ(system->getGravity(), stage::Vector2(0.0f, e.gravityY));
        EXPECT_FLOAT_EQ(system->getSpeed(), e.speed);
        EXPECT_FLOAT_EQ(system->getSpeedVar(), e.speedVar);
        EXPECT_FLOAT_EQ(system->getAngleVar(), e.angleVar);
        EXPECT_EQ(system->getPosVar(), e.posVar);
        EXPECT_FLOAT_EQ(system->getScale(), e.scale);
        EXPECT_FLOAT_EQ(system->getRotation(), 0.0f);
        // Kept from the preset.
        EXPECT_FLOAT_EQ(system->getAngle(), 90.0f);
        // Unlike the effects read from files, which are expected to have a finite duration, these
        // have no end of their own.
        EXPECT_FLOAT_EQ(system->getDuration(), stage::ParticleSystem::kDurationInfinity);
        EXPECT_FALSE(system->isBlendAdditive());
    }
    // The number chooses the texture: the table's row covers 1 with the file ending in 01, and
    // this covers 2 with 02.
    stage::Handle<stage::ParticleSystem> second(ParticleFactory::createCanonSizzle(2));
    EXPECT_EQ(second->getTexture()->getKey(), "Glazons/effects/cannon_star-emitter_02.png");
    stage::Handle<stage::ParticleSystem> punk(ParticleFactory::createPunkFireworks());
    EXPECT_EQ(punk->getPosition(), stage::Vector2(0.0f, 0.0f));
}

TEST_F(GameLookFactoriesTest, theFileEffectsTakeOnlyTheirColoursFromTheCaller)
{
    // The three colour channels differ from each other, so a factory that mixed up two of them
    // would be noticed.
    const stage::RgbaF colour{0.2f, 0.4f, 0.6f, 1.0f};
    struct Case
    {
        const char* file;
        std::function<stage::ParticleSystem*(const stage::RgbaF&)> create;
    };
    const Case cases[] = {{"particles/sprinkleRain.plist", ParticleFactory::createSprinkleRain},
                          {"particles/SprinkleFireworks.plist", ParticleFactory::createSprinkleFireworks}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        // The reference is loaded without the factory. What the factory must not touch is compared
        // with it, so editing the file does not break the test.
        stage::Handle<stage::ParticleSystem> plain(stage::ParticleSystem::create(c.file));
        stage::Handle<stage::ParticleSystem> system(c.create(colour));
        ASSERT_TRUE(plain);
        ASSERT_TRUE(system);
        EXPECT_EQ(rgba(system->getStartColor()), rgba(colour));
        EXPECT_EQ(rgba(system->getEndColor()), rgba(colour));
        EXPECT_EQ(rgba(system->getStartColorVar()), rgba(plain->getStartColorVar()));
        EXPECT_EQ(rgba(system->getEndColorVar()), rgba(plain->getEndColorVar()));
        EXPECT_FLOAT_EQ(system->getLife(), plain->getLife());
        // A finite duration: each system can stop and go by itself.
        EXPECT_GT(system->getDuration(), 0.0f);
    }
    ParticleFactory::preloadSprinkleRain();
    ParticleFactory::preloadSprinkleFireworks();
    ParticleFactory::preloadCanonSizzle();
    ParticleFactory::preloadBoxerStars();
    ParticleFactory::preloadPunkFireworks();
    // No sizzle was created in this test, and preloadCanonSizzle takes no number, yet the second
    // texture must be found. Preloading therefore has to cover more than the first variant.
    EXPECT_NE(stage::TextureCache::getInstance().findTexture("Glazons/effects/cannon_star-emitter_02.png"), nullptr);
    EXPECT_NE(stage::TextureCache::getInstance().findTexture("Glazons/level/pieces/starParticle.png"), nullptr);
    EXPECT_NE(stage::TextureCache::getInstance().findTexture("Glazons/effects/sprinkle.png"), nullptr);
}

// Every emitter setting of two systems, as one comparable row.
std::vector<float> emitterSettings(const stage::ParticleSystem& p)
{
    // The casts are needed because a braced list of floats accepts no integer, enum or bool
    // variable. The row has 28 settings followed by 8 colour variance channels, so a mismatch from
    // index 28 on is in the colours.
    std::vector<float> row = {static_cast<float>(p.getTotalParticles()), p.getDuration(), p.getLife(), p.getLifeVar(),
                              p.getEmissionRate(), static_cast<float>(p.getEmitterMode()), p.getGravity().x,
                              p.getGravity().y, p.getSpeed(), p.getSpeedVar(), p.getRadialAccel(),
                              p.getRadialAccelVar(), p.getAngle(), p.getAngleVar(), p.getStartSize(),
                              p.getStartSizeVar(), p.getEndSize(), p.getEndSizeVar(), p.getStartSpin(),
                              p.getStartSpinVar(), p.getEndSpin(), p.getEndSpinVar(), p.getPosVar().x, p.getPosVar().y,
                              static_cast<float>(p.isBlendAdditive()), p.getPosition().x, p.getPosition().y,
                              static_cast<float>(p.isActive())};
    // Start and end colours are left out because the caller's colour replaces them; the tests
    // check those separately. The texture is not in the row either.
    for (const stage::RgbaF& c : {p.getStartColorVar(), p.getEndColorVar()})
        row.insert(row.end(), {c.r, c.g, c.b, c.a});
    return row;
}

TEST_F(GameLookFactoriesTest, everyFileEffectOfAFrameCarriesTheWholeFileAndItsTexture)
{
    const stage::RgbaF colour{0.9f, 0.1f, 0.3f, 1.0f};
    struct Case
    {
        const char* file;
        std::function<stage::ParticleSystem*(const stage::RgbaF&)> create;
    };
    const Case cases[] = {{"particles/sprinkleRain.plist", ParticleFactory::createSprinkleRain},
                          {"particles/SprinkleFireworks.plist", ParticleFactory::createSprinkleFireworks}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        stage::Handle<stage::ParticleSystem> plain(stage::ParticleSystem::create(c.file));
        ASSERT_TRUE(plain);
        ASSERT_NE(plain->getTexture(), nullptr);
        // The first reads the file; the later ones, as a praise's thirty in one frame, must not differ.
        for (int i = 0; i < 3; ++i)
        {
            stage::Handle<stage::ParticleSystem> system(c.create(colour));
            ASSERT_TRUE(system);
            EXPECT_EQ(emitterSettings(*system), emitterSettings(*plain)) << "system " << i;
            // This compares pointers, not keys: every system has to share the one texture object
            // instead of loading its own copy.
            EXPECT_EQ(system->getTexture(), plain->getTexture()) << "system " << i;
            EXPECT_EQ(rgba(system->getStartColor()), rgba(colour));
            EXPECT_EQ(rgba(system->getEndColor()), rgba(colour));
        }
        // Dropped from the texture cache since: the next one loads the texture again, as the file's
        // reading would.
        stage::TextureCache::getInstance().removeAll();
        stage::Handle<stage::ParticleSystem> reloaded(c.create(colour));
        ASSERT_TRUE(reloaded);
        // The texture may now be another object than the plain system's, so it is only required to
        // exist and to be back in the cache under its key.
        EXPECT_NE(reloaded->getTexture(), nullptr);
        EXPECT_NE(stage::TextureCache::getInstance().findTexture(reloaded->getTexture()->getKey()), nullptr);
    }
    // Asset roots without the files: no effect, however often they were read before.
    platform::files::setSearchRoots({std::string(KV_TEST_SOURCE_DIR) + "/data/assets"});
    EXPECT_EQ(ParticleFactory::createSprinkleFireworks(colour), nullptr);
    EXPECT_EQ(ParticleFactory::createSprinkleRain(colour), nullptr);
}

TEST_F(GameLookFactoriesTest, backgroundsAreNamedByWorldAndStretchedToTheDesignWidth)
{
    EXPECT_EQ(glazons::BackgroundManager::getLevelNameForWorld(3), "level/Backgrounds/World3.csb");
    EXPECT_EQ(glazons::BackgroundManager::getLevelNameForWorld(12), "level/Backgrounds/World12.csb");

    // The scales below are worked out from a design width of 640, so the test stops here if the
    // stage is set up otherwise.
    ASSERT_FLOAT_EQ(stage::Director::getInstance().getView()->getDesignResolutionSize().width, 640.0f);
    stage::Handle<stage::Node> node(layout::Loader::getInstance().createNodeFromText(R"({"children": [
        {"name": "background", "reader": "SpriteReader", "properties": {"size": [320, 500]}},
        {"name": "foregroundElement", "reader": "SpriteReader", "properties": {"size": [1280, 300]}},
        {"name": "cloud", "reader": "SpriteReader", "properties": {"size": [100, 100]}}]})"));
    ASSERT_TRUE(node);
    glazons::BackgroundManager manager;
    // The node is configured in place and handed back, so the children fetched below are the ones
    // that were scaled.
    EXPECT_EQ(manager.configNode(node.get()), node.get());
    stage::Node* background = node->getChildByName("background");
    stage::Node* foreground = node->getChildByName("foregroundElement");
    stage::Node* cloud = node->getChildByName("cloud");
    // 640 / 320 = 2, on the width only: the height of 500 stays as it is.
    EXPECT_FLOAT_EQ(background->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(background->getScaleY(), 1.0f);
    // 640 / 1280 = 0.5, on both axes, so this one keeps its proportions and its height of 300
    // shows as 150.
    EXPECT_FLOAT_EQ(foreground->getScaleX(), 0.5f);
    EXPECT_FLOAT_EQ(foreground->getScaleY(), 0.5f);
    // A child under another name keeps its scale, although its 100 points are far from the design
    // width.
    EXPECT_FLOAT_EQ(cloud->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(cloud->getScaleY(), 1.0f);

    // A world without a background of its own shows world 0's.
    stage::Handle<stage::Node> fallback(manager.getLevelBackground(level::LevelId(99, 1)));
    ASSERT_TRUE(fallback);
    EXPECT_EQ(manager.getBackground(), fallback.get());
    EXPECT_NE(fallback->getChildByName("foregroundElement"), nullptr);
    stage::Handle<stage::Node> own(manager.getLevelBackground(level::LevelId(3, 1)));
    ASSERT_TRUE(own);
    // The fallback is still held by its handle, so its address cannot have been used again and the
    // comparison really tells two nodes apart.
    EXPECT_NE(own.get(), fallback.get());
    // World 99 has no background, and the manager must fall back to world 0 without a failed file
    // load showing up in the log.
    EXPECT_FALSE(log.contains("file not found"));
}

TEST_F(GameLookFactoriesTest, menuButtonsWearTheirSkinAndPressAnimation)
{
    struct Case
    {
        glazons::ButtonConfig config;
        const char* skin;
        const char* press;
    };
    // Config 0 is the one row with a press animation of its own; the others share button_press
    // while their skins differ.
    const Case cases[] = {
        {0, "x", "x_press"}, {1, "home", "button_press"}, {2, "replay", "button_press"},
        {3, "next", "button_press"}, {9, "", "button_press"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.config);
        stage::Handle<userinterface::Button> button(userinterface::Button::create());
        glazons::configButton(button.get(), c.config);
        skeleton::SkeletonAnimation* art = button->getSkeleton();
        ASSERT_NE(art, nullptr);
        EXPECT_EQ(art->getSkeletonFile(), "spine/buttons/menu_buttons.json");
        EXPECT_EQ(art->getAtlasFile(), "Glazons/buttons/menu_buttons.atlas");
        EXPECT_EQ(art->getSkin(), c.skin);
        // The state hook is called directly, so no touch has to be simulated. The press animation
        // is then expected on track 0.
        button->onPressStateChangedToPressed();
        ASSERT_NE(art->getCurrent(0), nullptr);
        EXPECT_EQ(art->getCurrent(0)->getAnimationName(), c.press);
    }
}
