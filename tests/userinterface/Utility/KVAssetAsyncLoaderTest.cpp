// Background loads for nodes that fill themselves in later: requests for one file share one engine
// load and are answered in order; callers whose owner went are skipped; a cleared queue still
// answers later requests.
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/stage/Director.h"
#include "platform/stage/Scene.h"
#include "platform/stage/SpriteFrames.h"
#include "platform/stage/Texture.h"
#include "tests/support/KVLogCapture.h"
#include "tests/userinterface/KVRecordingScenes.h"

#include <memory>

namespace korvane::test {
namespace {

using userinterface::AssetAsyncLoader;

// Puts small files into the temporary assets and collects the answers as text lines in calls, so a
// test can compare both their order and their number.
class AssetAsyncLoaderTest : public FreshUserInterface
{
protected:
    void SetUp() override
    {
        FreshUserInterface::SetUp();
        stage::Director::getInstance().runWithScene(stage::Scene::create());
        assets.writeAsset("far.png", stage::test::TempAssets::png(64, 32));
        assets.writeAsset("sheet.png", stage::test::TempAssets::png(64, 64));
        assets.writeAsset("sheet.plist", R"({"frames": {"cloud.png": {"x": 0, "y": 0, "w": 8, "h": 8}}})");
        assets.writeAsset("hero.json", R"({"animations": {"idle": 1.0}})");
    }
    // The callback is created through the given list and is valid only as long as that list lives.
    // Passing a separate list lets a test drop one caller and keep the others.
    AssetAsyncLoader::TextureCallback record(utility::CallbackList& owner, const std::string& name)
    {
        return owner.create<void(const std::string&, stage::Texture2D*)>(
            [this, name](const std::string& path, stage::Texture2D* texture) {
                calls.push_back(name + " " + path + (texture != nullptr ? " ok" : " none"));
            });
    }
    // Runs frames until n answers have come or 5 s are over. More than n also counts as done, so
    // the tests compare the whole list afterwards.
    bool answered(std::size_t n) { return host().runUntil([&] { return calls.size() >= n; }, 5.0); }

    AssetAsyncLoader& loader = *AssetAsyncLoader::getInstance();
    stage::TextureCache& textures = stage::TextureCache::getInstance();
    utility::CallbackList owner;
    std::vector<std::string> calls;
};

TEST_F(AssetAsyncLoaderTest, requestsForOneFileMakeOneLoadAndAreAnsweredInOrder)
{
    LogCapture log;
    for (const char* name : {"a", "b", "c"})
        loader.loadTexture("far.png", record(owner, name));
    // The count is already 1 before a frame has run: the first request starts the load and the
    // other two only join it.
    EXPECT_EQ(textures.getFileLoadCount(), 1u);
    std::size_t waiting = 0;
    // The comparison yields 0 or 1, so the sum is the number of matching lines. Three requests
    // give two, as the first waits for nobody.
    for (const LogLine& line : log.lines())
        waiting += line.text.find("Waiting for previous async request: far.png") != std::string::npos;
    EXPECT_EQ(waiting, 2u);
    ASSERT_TRUE(answered(3));
    EXPECT_EQ(calls, (std::vector<std::string>{"a far.png ok", "b far.png ok", "c far.png ok"}));
    EXPECT_EQ(textures.getFileLoadCount(), 1u);
    // Once answered, the file's queue is empty. Leftover entries would make a later request wait
    // for a load that is already over.
    EXPECT_EQ(loader.getWaitingCount("far.png"), 0u);
}

TEST_F(AssetAsyncLoaderTest, aCachedTextureIsAnsweredBeforeTheCallReturns)
{
    // A direct load puts the texture in the cache first. The result is then checked without
    // running a frame, which shows that the answer came inside the call.
    textures.loadTexture("far.png");
    loader.loadTexture("far.png", record(owner, "a"));
    EXPECT_EQ(calls, (std::vector<std::string>{"a far.png ok"}));
}

TEST_F(AssetAsyncLoaderTest, aCallerWhoseOwnerWentIsSkippedAndTheOthersAreAnswered)
{
    auto gone = std::make_unique<utility::CallbackList>();
    loader.loadTexture("far.png", record(owner, "a"));
    // The caller to be dropped stands between two others, so skipping it must neither end the
    // round of answers nor change their order.
    loader.loadTexture("far.png", record(*gone, "b"));
    loader.loadTexture("far.png", record(owner, "c"));
    // Destroying the list while the load is under way invalidates its callback before the answer
    // arrives.
    gone.reset();
    ASSERT_TRUE(answered(2));
    // A little more time lets a wrong extra answer show up before the list is compared.
    host().advance(0.1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a far.png ok", "c far.png ok"}));
}

TEST_F(AssetAsyncLoaderTest, aRequestAfterTheQueueWasClearedIsAnswered)
{
    loader.loadTexture("far.png", record(owner, "dropped"));
    // Clearing forgets the waiting callers while the load they started may still be running. The
    // next request for the same file must not be left waiting on that forgotten queue.
    loader.clearPendingQueue();
    loader.loadTexture("far.png", record(owner, "later"));
    ASSERT_TRUE(answered(1));
    host().advance(0.1);
    EXPECT_EQ(calls, (std::vector<std::string>{"later far.png ok"}));
}

TEST_F(AssetAsyncLoaderTest, anAtlasLoadsItsTextureOnceAndALoadedSheetAnswersAtOnce)
{
    std::vector<std::string> atlases;
    // The callbacks write to the local list by reference, so they have to be answered before the
    // test returns. The first is waited for and the second answers inside the call.
    auto recordAtlas = [&] {
        return owner.create<void(const std::string&, const std::string&)>(
            [&](const std::string& sheet, const std::string& texture) { atlases.push_back(sheet + " " + texture); });
    };
    loader.loadAtlas("sheet.plist", "sheet.png", recordAtlas());
    EXPECT_TRUE(atlases.empty());
    ASSERT_TRUE(host().runUntil([&] { return !atlases.empty(); }, 5.0));
    stage::SpriteFrame* frame = stage::SpriteFrameCache::getInstance().findFrame("cloud.png");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getTexture(), textures.findTexture("sheet.png"));

    // With the textures gone, only the sheet that is already loaded can explain an immediate
    // answer. The count checked below starts from zero again after this call.
    textures.removeAll();
    loader.loadAtlas("sheet.plist", "sheet.png", recordAtlas());
    EXPECT_EQ(atlases, (std::vector<std::string>{"sheet.plist sheet.png", "sheet.plist sheet.png"}));
    EXPECT_EQ(textures.getFileLoadCount(), 0u) << "the texture cache was not touched";
}

TEST_F(AssetAsyncLoaderTest, aSkeletonIsMadeOnceItsTextureIsThere)
{
    // The Handle keeps the skeleton after the callback returns, and its turning non-null is what
    // ends the wait below.
    stage::Handle<skeleton::SkeletonAnimation> made;
    loader.loadSpineAnimation("hero.json", "hero.atlas", "far.png",
                              owner.create<void(skeleton::SkeletonAnimation*)>(
                                  [&](skeleton::SkeletonAnimation* node) { made = node; }));
    ASSERT_TRUE(host().runUntil([&] { return static_cast<bool>(made); }, 5.0));
    // SetUp writes no hero.atlas. The test checks only that the name is handed on to the skeleton.
    EXPECT_EQ(made->getAtlasFile(), "hero.atlas");
    EXPECT_NE(textures.findTexture("far.png"), nullptr);
}

} // namespace
} // namespace korvane::test
