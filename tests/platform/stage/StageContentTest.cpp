/*
 * Checks the stage's content nodes on a headless host: label measuring, the dump of the node tree,
 * particle systems, clipping, colour layers and the reading of stage files. The tests share a
 * fixture that puts an empty scene under the Director; those that depend on running nodes add them
 * to that scene and move time on through the host. Sprite sheets and particle files are written
 * first and then loaded by the same relative name, so the write has to come before the load.
 */
#include "platform/stage/Actions.h"
#include "platform/stage/Button.h"
#include "platform/stage/ClippingNode.h"
#include "platform/stage/ColorLayer.h"
#include "platform/stage/Director.h"
#include "platform/stage/HeadlessHost.h"
#include "platform/stage/Label.h"
#include "platform/stage/ParticleSystem.h"
#include "platform/stage/Scene.h"
#include "platform/stage/SettingsStore.h"
#include "platform/stage/Sprite.h"
#include "platform/stage/SpriteFrames.h"
#include "platform/stage/Widgets.h"

#include "tests/platform/stage/StageTestFiles.h"

#include <gtest/gtest.h>

using namespace stage;
using stage::test::TempAssets;

namespace {

class StageContentTest : public ::testing::Test
{
protected:
    TempAssets files;
    HeadlessHost host;
    Scene* scene = nullptr;

    // Runs once the members are built, so the host already exists when the Director gets the
    // scene.
    void SetUp() override
    {
        scene = Scene::create();
        scene->setName("root");
        Director::getInstance().runWithScene(scene);
    }
};

} // namespace

TEST_F(StageContentTest, labelsMeasureTheirTextDeterministically)
{
    struct Case
    {
        const char* text;
        float fontSize;
        // Zero means no limit, not a width of nothing.
        float maxWidth;
        int outline;
        Size size;
        // Empty text still counts as one line, although it measures 0 by 0.
        int lines;
    } cases[] = {
        {"Level 12", 20, 0, 0, {80, 25}, 1},
        {"two\nlines!", 16, 0, 0, {48, 40}, 2},
        {"caf\xC3\xA9", 10, 0, 0, {20, 12.5f}, 1},
        {"abcdefghij", 10, 22, 0, {20, 37.5f}, 3},
        {"ab", 10, 0, 2, {14, 16.5f}, 1},
        {"", 30, 0, 0, {0, 0}, 1},
    };
    for (const auto& c : cases)
    {
        int lines = 0;
        EXPECT_EQ(Label::measure(c.text, c.fontSize, c.maxWidth, c.outline, &lines), c.size) << c.text;
        EXPECT_EQ(lines, c.lines) << c.text;
    }

    Label* label = Label::withSystemFont("Hello", "Arial", 20);
    EXPECT_EQ(label->getContentSize(), Size(50, 25));
    label->setFontSize(40);
    EXPECT_EQ(label->getContentSize(), Size(100, 50));
    // At size 40 a character is 20 wide, so 60 holds three and Hello breaks into 3 + 2.
    label->setMaxWidth(60);
    EXPECT_EQ(label->getLineCount(), 2);
    label->setOutline(Rgba{0, 0, 0, 255}, 3);
    EXPECT_TRUE(label->hasOutline());
    label->setShadow(Rgba{0, 0, 0, 60}, Size(0, -5), 0);
    EXPECT_TRUE(label->hasShadow());
    EXPECT_EQ(label->getShadowOffset(), Size(0, -5));
    EXPECT_EQ(label->getShadowColor().a, 60);
    label->setAlignment(TextAlignment::Center, VerticalTextAlignment::Center);
    EXPECT_EQ(label->getHorizontalAlignment(), TextAlignment::Center);
    label->setTextColor(Rgba{255, 0, 0, 255});
    EXPECT_EQ(label->getTextColor().g, 0);
    EXPECT_TRUE(label->isSystemFont());

    // A font file that does not exist still yields a label, which keeps the path it was given.
    Label* ttf = Label::withFontFile("Score", "fonts/missing.ttf", 24);
    ASSERT_NE(ttf, nullptr);
    EXPECT_FALSE(ttf->isSystemFont());
    EXPECT_EQ(ttf->getFontFile(), "fonts/missing.ttf");
}

TEST_F(StageContentTest, theTreeDumpShowsTextsFramesAndRunningAnimations)
{
    files.writeAsset("sheet.plist", R"({"frames": {"a.png": {"x": 0, "y": 0, "w": 10, "h": 10},
                                                    "b.png": {"x": 10, "y": 0, "w": 10, "h": 10}}})");
    ASSERT_TRUE(SpriteFrameCache::getInstance().addFramesFromSheet("sheet.plist"));
    Sprite* sprite = Sprite::createWithFrameName("a.png");
    scene->addChild(sprite, 0, "piece");
    // Frames change every 0.1 s, so after 0.15 s the sprite is in its second one and the dump
    // shows b.png, though it was created with a.png. The dump names the outer action,
    // RepeatForever, and not the FrameAnimation inside it.
    sprite->runAction(RepeatForever::create(FrameAnimation::create({"a.png", "b.png"}, 0.1f)));
    scene->addChild(Label::withSystemFont("Moves: 5", "Arial", 20), 1, "moves");
    Button* button = Button::create();
    button->setTitleText("Play");
    scene->addChild(button, 2, "play");
    scene->addChild(Text::create("Hi", "Arial", 10), 3, "hint");

    host.advance(0.15);
    EXPECT_EQ(host.dumpTree(),
              "root [Scene] pos=(0,0) z=0 visible=1 opacity=255 scale=(1,1) rot=0\n"
              "  piece [Sprite] pos=(0,0) z=0 visible=1 opacity=255 scale=(1,1) rot=0 text=\"b.png\" "
              "actions=RepeatForever\n"
              "  moves [Label] pos=(0,0) z=1 visible=1 opacity=255 scale=(1,1) rot=0 text=\"Moves: 5\"\n"
              "  play [Button] pos=(0,0) z=2 visible=1 opacity=255 scale=(1,1) rot=0 text=\"Play\"\n"
              "  hint [Text] pos=(0,0) z=3 visible=1 opacity=255 scale=(1,1) rot=0 text=\"Hi\"\n");
}

TEST_F(StageContentTest, fireworksPresetCarriesItsSettingsAndStopsAndResets)
{
    ParticleSystem* p = ParticleSystem::createFireworks(100);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getTotalParticles(), 100);
    EXPECT_EQ(p->getDuration(), ParticleSystem::kDurationInfinity);
    EXPECT_EQ(p->getEmitterMode(), ParticleSystem::EmitterMode::Gravity);
    EXPECT_EQ(p->getGravity(), Vector2(0, -90));
    EXPECT_FLOAT_EQ(p->getSpeed(), 180);
    EXPECT_FLOAT_EQ(p->getSpeedVar(), 50);
    EXPECT_FLOAT_EQ(p->getAngle(), 90);
    EXPECT_FLOAT_EQ(p->getAngleVar(), 20);
    EXPECT_FLOAT_EQ(p->getLife(), 3.5f);
    EXPECT_FLOAT_EQ(p->getLifeVar(), 1);
    EXPECT_FLOAT_EQ(p->getStartSize(), 8);
    EXPECT_FLOAT_EQ(p->getStartSizeVar(), 2);
    EXPECT_FLOAT_EQ(p->getEndSize(), 8);
    EXPECT_FLOAT_EQ(p->getStartColorVar().a, 0.1f);
    EXPECT_FLOAT_EQ(p->getEndColor().a, 0.2f);
    // The rate is derived from two other settings: 100 particles over a life of 3.5 s make about
    // 28.6 a second.
    EXPECT_FLOAT_EQ(p->getEmissionRate(), 100 / 3.5f);
    EXPECT_EQ(p->getPosition(), Vector2(320, 568));
    EXPECT_FALSE(p->isBlendAdditive());
    EXPECT_EQ(p->getTexture(), nullptr);

    p->stop();
    EXPECT_FALSE(p->isActive());
    p->reset();
    EXPECT_TRUE(p->isActive());
}

TEST_F(StageContentTest, particleFilesAreReadAndFiniteSystemsMayRemoveThemselves)
{
    files.writeAsset("effects/sprinkle.png", TempAssets::png(16, 16));
    files.writeAsset("effects/burst.plist", R"({"totalParticles": 40, "duration": 0.5, "life": 1.5,
        "emissionRate": 80, "gravityY": -200, "startColor": [1, 0.5, 0, 1], "texture": "effects/sprinkle.png",
        "additive": true})");
    files.writeAsset("effects/broken.plist", "not json");
    // Text that cannot be parsed and a file that is absent both end in a null pointer, so a caller
    // needs one check.
    EXPECT_EQ(ParticleSystem::create("effects/broken.plist"), nullptr);
    EXPECT_EQ(ParticleSystem::create("effects/absent.plist"), nullptr);

    ParticleSystem* p = ParticleSystem::create("effects/burst.plist");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getTotalParticles(), 40);
    EXPECT_FLOAT_EQ(p->getDuration(), 0.5f);
    EXPECT_FLOAT_EQ(p->getLife(), 1.5f);
    EXPECT_FLOAT_EQ(p->getEmissionRate(), 80);
    EXPECT_EQ(p->getGravity(), Vector2(0, -200));
    EXPECT_FLOAT_EQ(p->getStartColor().g, 0.5f);
    EXPECT_TRUE(p->isBlendAdditive());
    ASSERT_NE(p->getTexture(), nullptr);
    EXPECT_EQ(p->getTexture()->getKey(), "effects/sprinkle.png");

    // Removal goes by the 0.5 s duration and not by the 1.5 s life: at 0.4 s the system is still a
    // child, at 0.4 + 0.2 = 0.6 s it is gone. p is not used after that, since the scene may have
    // held the last reference.
    p->setAutoRemoveOnFinish(true);
    scene->addChild(p);
    host.advance(0.4);
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    host.advance(0.2);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(StageContentTest, clippingNodeRunsItsStencilWithItAndReleasesAReplacedOne)
{
    ClippingNode* clip = ClippingNode::create(Node::create());
    clip->setAlphaThreshold(0.05f);
    clip->setInverted(true);
    scene->addChild(clip);
    host.step();
    ASSERT_NE(clip->getStencil(), nullptr);
    EXPECT_TRUE(clip->getStencil()->isRunning());

    // The Handle keeps the old stencil alive past its replacement, so it can still be queried. A
    // count of 1 then means that the clipping node has given up its own reference.
    Handle<Node> old(clip->getStencil());
    bool moved = false;
    Sprite* shape = Sprite::createRectangle(Rgb{}, Size(10, 10));
    // A probe for time updates: moved turns true only if actions run on a node that was set
    // through setStencil and not added with addChild. The lambda captures moved by reference, so
    // the variable has to outlive the action.
    shape->runAction(Sequence::create({Delay::create(0.1f), Call::create([&moved] { moved = true; })}));
    clip->setStencil(shape);
    EXPECT_FALSE(old->isRunning());
    EXPECT_EQ(old->referenceCount(), 1u);
    EXPECT_TRUE(shape->isRunning());
    host.advance(0.2);
    EXPECT_TRUE(moved);
    EXPECT_FLOAT_EQ(clip->getAlphaThreshold(), 0.05f);
    EXPECT_TRUE(clip->isInverted());

    // Taken before the removal, which could otherwise drop the last reference to a node the next
    // lines still use. The stencil must stop running together with its clipping node.
    Handle<ClippingNode> keep(clip);
    clip->removeFromParent();
    EXPECT_FALSE(shape->isRunning());
    clip->setStencil(nullptr);
    EXPECT_EQ(clip->getStencil(), nullptr);
}

TEST_F(StageContentTest, colourLayerFillsTheWindowWithItsColour)
{
    // Without a size the layer takes that of the window, and the alpha of its colour becomes the
    // node's opacity.
    ColorLayer* layer = ColorLayer::create(Rgba{0, 0, 0, 180});
    EXPECT_EQ(layer->getContentSize(), Size(640, 1136));
    EXPECT_EQ(layer->getOpacity(), 180);
    EXPECT_EQ(layer->getFillColor(), (Rgba{0, 0, 0, 180}));
    ColorLayer* small = ColorLayer::create(Rgba{255, 0, 0, 255}, 10, 20);
    EXPECT_EQ(small->getContentSize(), Size(10, 20));
    EXPECT_EQ(small->getColor(), (Rgb{255, 0, 0}));
}

// The files the stage reads itself (a sprite sheet, a particle file, the settings store's file) are
// read without recursion: one nested past any stack reads as unreadable, as a broken one does.
TEST_F(StageContentTest, aDeeplyNestedStageFileReadsAsUnreadableWithoutExhaustingTheStack)
{
    // The brackets balance, so it is the depth that makes these files unreadable and not a syntax
    // error.
    const std::string deep = "{\"frames\": " + std::string(300000, '[') + std::string(300000, ']') + "}";
    files.writeAsset("deep/sheet.plist", deep);
    files.writeAsset("deep/particles.plist", std::string(300000, '[') + std::string(300000, ']'));
    files.write("writable/settings.json", "{\"launches\": " + std::string(300000, '[') + std::string(300000, ']') + "}");
    EXPECT_FALSE(SpriteFrameCache::getInstance().addFramesFromSheet("deep/sheet.plist"));
    EXPECT_EQ(ParticleSystem::create("deep/particles.plist"), nullptr);
    SettingsStore& settings = SettingsStore::getInstance();
    settings.reload();
    // The 7 can only be the default passed in, as the file holds no number.
    EXPECT_EQ(settings.getInt("launches", 7), 7);
    settings.reload();
}
