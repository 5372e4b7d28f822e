/*
 * Tests how images become textures, sheet frames and sprites, and how long the caches keep them. A
 * test writes small files, loads them through TextureCache or SpriteFrameCache, and then looks at
 * sizes, keys and identity. Asynchronous loads are answered only while the headless host runs
 * frames, so those tests start a load, check that nothing has happened yet, and then step the
 * host. The caches are singletons shared with the Director, whose reset also discards loads in
 * progress.
 */
#include "platform/stage/Director.h"
#include "platform/stage/HeadlessHost.h"
#include "platform/stage/Scene.h"
#include "platform/stage/Sprite.h"
#include "platform/stage/SpriteFrames.h"
#include "platform/stage/Texture.h"

#include "tests/platform/stage/StageTestFiles.h"

#include <gtest/gtest.h>

#include <thread>

using namespace stage;
using stage::test::TempAssets;

namespace {

// Fixture with a temporary asset folder, a headless host and the two caches. The member order
// matters: C++ destroys members in reverse, so the host goes before the folder and the saved file
// settings are dealt with.
class StageTextureTest : public ::testing::Test
{
protected:
    TempAssets files;
    HeadlessHost host;
    TextureCache& textures = TextureCache::getInstance();
    SpriteFrameCache& frames = SpriteFrameCache::getInstance();

    void SetUp() override
    {
        // Several tests add sprites to the running scene or run frames, so a scene has to be
        // running before the test body starts.
        Director::getInstance().runWithScene(Scene::create());
        files.writeAsset("ui/button.png", TempAssets::png(120, 40));
        files.writeAsset("ui/sheet.png", TempAssets::png(256, 128));
        // The sheet is JSON despite its extension. Its texture is named relative to the sheet's
        // own folder, so "sheet.png" becomes the cache key "ui/sheet.png".
        files.writeAsset("ui/sheet.plist", R"({"texture": "sheet.png", "frames": {
            "star.png": {"x": 0, "y": 0, "w": 32, "h": 30},
            "moon.png": {"x": 32, "y": 0, "w": 20, "h": 24, "rotated": true}}})");
    }
};

} // namespace

TEST_F(StageTextureTest, imagesAreMeasuredFromPngHeadersOrGetThePlaceholderSize)
{
    // Width and height come from the PNG header, which is all that TempAssets::png writes. Bytes
    // that are no PNG still succeed with the placeholder size, and so does a header with a zero
    // side: for 0 x 10 the height 10 is not kept either. Only empty data fails, and it leaves both
    // sides at 0.
    struct Case
    {
        std::string bytes;
        bool ok;
        int width;
        int height;
    } cases[] = {
        {TempAssets::png(300, 200), true, 300, 200},
        {"GIF89a not a png", true, Image::kPlaceholderSide, Image::kPlaceholderSide},
        {TempAssets::png(0, 10), true, Image::kPlaceholderSide, Image::kPlaceholderSide},
        {"", false, 0, 0},
    };
    for (const auto& c : cases)
    {
        // A new image for each row, so that the 0 x 0 expected after a failure cannot be hidden by
        // the size from the row before.
        Image image;
        const bool ok = image.initWithImageData(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size());
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(image.getWidth(), c.width);
        EXPECT_EQ(image.getHeight(), c.height);
    }
}

TEST_F(StageTextureTest, loadsSynchronouslyOnceAndFindsByKey)
{
    Texture2D* texture = textures.loadTexture("ui/button.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelsWide(), 120);
    EXPECT_EQ(texture->getPixelsHigh(), 40);
    EXPECT_EQ(texture->getKey(), "ui/button.png");
    // The same pointer shows that the second call was served from the cache and built no second
    // texture.
    EXPECT_EQ(textures.loadTexture("ui/button.png"), texture);
    EXPECT_EQ(textures.findTexture("ui/button.png"), texture);
    // A missing file gives null and leaves no entry behind, so a later lookup does not find a
    // failed texture.
    EXPECT_EQ(textures.loadTexture("ui/missing.png"), nullptr);
    EXPECT_EQ(textures.findTexture("ui/missing.png"), nullptr);

    // `texture` is not used after this point, since the cache may have held the last reference to
    // it.
    textures.removeTexture("ui/button.png");
    EXPECT_EQ(textures.findTexture("ui/button.png"), nullptr);
}

TEST_F(StageTextureTest, completesAsynchronousLoadsOnTheMainThreadInALaterFrame)
{
    const std::thread::id mainThread = std::this_thread::get_id();
    std::vector<std::string> calls;
    Texture2D* first = nullptr;
    textures.loadTextureAsync("ui/button.png", [&](Texture2D* t) {
        EXPECT_EQ(std::this_thread::get_id(), mainThread);
        // Set by the first callback and compared by the second. If the answers came in the wrong
        // order, `first` would still be null when the second one runs and its check would fail.
        first = t;
        calls.push_back("a");
    });
    // A second request for the same file shares the load and is answered after the first.
    textures.loadTextureAsync("ui/button.png", [&](Texture2D* t) {
        EXPECT_EQ(t, first);
        calls.push_back("b");
    });
    // A non-null marker that is never dereferenced. The failed load answers with null, so starting
    // from null would make "answered with nothing" look the same as "not answered yet".
    Texture2D* missing = reinterpret_cast<Texture2D*>(1);
    textures.loadTextureAsync("ui/nothing.png", [&](Texture2D* t) { missing = t; });
    EXPECT_TRUE(calls.empty());
    // Three requests but two loads: both requests for button.png share one, and the missing file
    // has its own.
    EXPECT_EQ(textures.getPendingLoadCount(), 2u);

    // Runs frames until the condition holds or the limit of 5 is reached. The condition covers
    // both files because they may finish in either order.
    ASSERT_TRUE(host.runUntil([&] { return calls.size() == 2 && missing == nullptr; }, 5.0));
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getPixelsWide(), 120);
    EXPECT_EQ(textures.findTexture("ui/button.png"), first);
    EXPECT_EQ(textures.getPendingLoadCount(), 0u);

    // Already cached: still answered in a later frame, never within the call.
    bool again = false;
    textures.loadTextureAsync("ui/button.png", [&](Texture2D* t) { again = t == first; });
    EXPECT_FALSE(again);
    ASSERT_TRUE(host.runUntil([&] { return again; }, 5.0));
}

TEST_F(StageTextureTest, countsEveryFileItStartsToRead)
{
    textures.loadTexture("ui/button.png");
    textures.loadTexture("ui/button.png");
    textures.loadTexture("ui/missing.png");
    // Counted so far: button.png once, as its second load is a cache hit, and missing.png once,
    // because an attempt counts even if it finds no file.
    EXPECT_EQ(textures.getFileLoadCount(), 2u) << "a cache hit reads nothing";
    int answered = 0;
    for (int i = 0; i < 3; ++i)
        textures.loadTextureAsync("ui/sheet.png", [&](Texture2D*) { ++answered; });
    // Checked before a frame has run. The three requests raise the count from 2 to 3, yet each
    // callback is still answered, as the wait below for `answered == 3` shows.
    EXPECT_EQ(textures.getFileLoadCount(), 3u) << "requests joining a load under way share its read";
    ASSERT_TRUE(host.runUntil([&] { return answered == 3; }, 5.0));
    textures.removeAll();
    // Emptying the cache also sets the counter back to 0.
    EXPECT_EQ(textures.getFileLoadCount(), 0u);
}

TEST_F(StageTextureTest, droppedCompletionsAreNotCalledButTheLoadStillFillsTheCache)
{
    bool called = false;
    textures.loadTextureAsync("ui/sheet.png", [&](Texture2D*) { called = true; });
    // Called while the load is still in progress. It forgets who asked, but not the load.
    textures.dropPendingCallbacks();
    // The callback can no longer signal the end, so the test waits for the count of pending loads
    // to fall to 0.
    ASSERT_TRUE(host.runUntil([&] { return textures.getPendingLoadCount() == 0; }, 5.0));
    EXPECT_FALSE(called);
    EXPECT_NE(textures.findTexture("ui/sheet.png"), nullptr);
}

TEST_F(StageTextureTest, aFreshStageForgetsLoadsStillUnderWay)
{
    bool called = false;
    textures.loadTextureAsync("ui/sheet.png", [&](Texture2D*) { called = true; });
    // Unlike dropPendingCallbacks, a reset forgets the load itself along with its callback.
    Director::getInstance().reset();
    Director::getInstance().runWithScene(Scene::create());
    // Gives the host frames in which a late answer would be delivered if the reset had left one
    // behind.
    host.advance(0.2);
    EXPECT_FALSE(called);
    EXPECT_EQ(textures.getPendingLoadCount(), 0u);
}

TEST_F(StageTextureTest, removesOnlyTexturesNobodyElseHolds)
{
    Sprite* sprite = Sprite::create("ui/button.png");
    ASSERT_NE(sprite, nullptr);
    // The scene now holds the sprite and the sprite holds its texture. The sheet texture loaded
    // next has no holder besides the cache.
    Director::getInstance().getRunningScene()->addChild(sprite);
    textures.loadTexture("ui/sheet.png");
    host.step();

    // Removes a texture only if the cache is its last holder: button.png is in use by the sprite
    // and stays, sheet.png goes.
    textures.removeUnusedTextures();
    EXPECT_NE(textures.findTexture("ui/button.png"), nullptr);
    EXPECT_EQ(textures.findTexture("ui/sheet.png"), nullptr);

    sprite->removeFromParent();
    // Runs a frame after the sprite is detached, so that the sprite and its hold on button.png are
    // gone before the second purge.
    host.step();
    textures.removeUnusedTextures();
    EXPECT_TRUE(textures.getKeys().empty());
}

TEST_F(StageTextureTest, addsRemovesAndPrunesTheFramesOfASheet)
{
    EXPECT_FALSE(frames.isSheetLoaded("ui/sheet.plist"));
    ASSERT_TRUE(frames.addFramesFromSheet("ui/sheet.plist"));
    EXPECT_TRUE(frames.isSheetLoaded("ui/sheet.plist"));
    SpriteFrame* star = frames.findFrame("star.png");
    ASSERT_NE(star, nullptr);
    // The rectangle is taken from the sheet as x, y, width, height, unscaled and with y not turned
    // over.
    EXPECT_EQ(star->getRect(), Rectangle(0, 0, 32, 30));
    // Adding the sheet also loaded its texture into the texture cache, and the frame points at
    // that shared object.
    EXPECT_EQ(star->getTexture(), textures.findTexture("ui/sheet.png"));
    ASSERT_NE(frames.findFrame("moon.png"), nullptr);
    EXPECT_TRUE(frames.findFrame("moon.png")->isRotated());

    frames.removeFramesOfSheet("ui/sheet.plist");
    EXPECT_FALSE(frames.isSheetLoaded("ui/sheet.plist"));
    EXPECT_EQ(frames.findFrame("star.png"), nullptr);

    // With a texture given, and pruning: a frame in use stays, the sheet with it.
    Texture2D* texture = textures.loadTexture("ui/button.png");
    // A texture passed in takes the place of the one the sheet names: star.png now belongs to
    // button.png's texture.
    ASSERT_TRUE(frames.addFramesFromSheet("ui/sheet.plist", texture));
    EXPECT_EQ(frames.findFrame("star.png")->getTexture(), texture);
    Sprite* sprite = Sprite::createWithFrameName("star.png");
    ASSERT_NE(sprite, nullptr);
    Director::getInstance().getRunningScene()->addChild(sprite);
    host.step();
    // star.png is held by the sprite and stays; moon.png has no user and goes. The sheet still
    // counts as loaded because one of its frames remains.
    frames.removeUnusedFrames();
    EXPECT_NE(frames.findFrame("star.png"), nullptr);
    EXPECT_EQ(frames.findFrame("moon.png"), nullptr);
    EXPECT_TRUE(frames.isSheetLoaded("ui/sheet.plist"));
}

TEST_F(StageTextureTest, rejectsBrokenSheetsAndGivesAbsentSheetTexturesAPlaceholder)
{
    files.writeAsset("bad.plist", "{\"frames\": [1, 2");
    files.writeAsset("noframes.plist", "{\"texture\": \"x.png\"}");
    files.writeAsset("lonely.plist", R"({"frames": {"lonely.png": {"x": 1, "y": 2, "w": 3, "h": 4}}})");
    // Three ways to fail: text that is not valid JSON, JSON without "frames", and no file at all.
    // A refused sheet is not remembered as loaded.
    EXPECT_FALSE(frames.addFramesFromSheet("bad.plist"));
    EXPECT_FALSE(frames.addFramesFromSheet("noframes.plist"));
    EXPECT_FALSE(frames.addFramesFromSheet("absent.plist"));
    EXPECT_FALSE(frames.isSheetLoaded("bad.plist"));

    // This sheet names no texture, so the name is derived from the sheet: lonely.plist gives
    // lonely.png. That file does not exist, and a placeholder texture is cached under the key
    // instead of the sheet being refused. The frame of the same name lives in the frame cache and
    // does not clash.
    ASSERT_TRUE(frames.addFramesFromSheet("lonely.plist"));
    Texture2D* placeholder = textures.findTexture("lonely.png");
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->getPixelsWide(), Image::kPlaceholderSide);
    EXPECT_EQ(frames.findFrame("lonely.png")->getTexture(), placeholder);
}

TEST_F(StageTextureTest, makesSpritesFromImagesFramesTexturesAndColoursButNotFromMissingOnes)
{
    frames.addFramesFromSheet("ui/sheet.plist");
    Sprite* fromFile = Sprite::create("ui/button.png");
    ASSERT_NE(fromFile, nullptr);
    EXPECT_EQ(fromFile->getContentSize(), Size(120, 40));
    EXPECT_EQ(fromFile->describeContent(), "ui/button.png");

    Sprite* fromFrame = Sprite::createWithFrameName("moon.png");
    ASSERT_NE(fromFrame, nullptr);
    // moon.png is marked as rotated, yet its size is the 20 x 24 written in the sheet, with the
    // sides not swapped.
    EXPECT_EQ(fromFrame->getContentSize(), Size(20, 24));
    EXPECT_EQ(fromFrame->describeContent(), "moon.png");
    fromFrame->setSpriteFrame("star.png");
    EXPECT_EQ(fromFrame->getContentSize(), Size(32, 30));
    EXPECT_EQ(fromFrame->getSpriteFrameName(), "star.png");
    // An unknown frame name changes nothing: the sprite goes on showing star.png.
    fromFrame->setSpriteFrame("unknown.png");
    EXPECT_EQ(fromFrame->getSpriteFrameName(), "star.png");

    Sprite* box = Sprite::createRectangle(Rgb{10, 20, 30}, Size(5, 6));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getColor(), (Rgb{10, 20, 30}));
    EXPECT_EQ(box->getContentSize(), Size(5, 6));
    // A plain coloured rectangle has no texture, so code that walks over sprites must expect null
    // here.
    EXPECT_EQ(box->getTexture(), nullptr);

    // The texture can be found because creating `fromFile` loaded it earlier in this test.
    EXPECT_NE(Sprite::createWithTexture(textures.findTexture("ui/button.png")), nullptr);
    EXPECT_EQ(Sprite::createWithFrameName("nope.png"), nullptr);
    EXPECT_EQ(Sprite::create("ui/nope.png"), nullptr);
    // Null input gives null back, so the result of a failed lookup can be passed straight on.
    EXPECT_EQ(Sprite::createWithFrame(nullptr), nullptr);
    EXPECT_EQ(Sprite::createWithTexture(nullptr), nullptr);
}

TEST_F(StageTextureTest, contentSizesFollowTheContentScaleFactor)
{
    // Set before the sprite is made, as its size is worked out from the pixels and this factor:
    // 120 / 2 = 60 and 40 / 2 = 20.
    Director::getInstance().setContentScaleFactor(2.0f);
    Sprite* sprite = Sprite::create("ui/button.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(60, 20));
}
