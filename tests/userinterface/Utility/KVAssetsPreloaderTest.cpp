// Preloading per screen: what a screen lists is loaded once, what the screen before listed and this
// one does not is released, and the effect groups follow along.
#include "platform/stage/AudioPlayer.h"
#include "platform/stage/SpriteFrames.h"
#include "platform/stage/Texture.h"
#include "tests/userinterface/KVRecordingScenes.h"

#include <algorithm>

namespace korvane::test {
namespace {

using userinterface::Scene;

// Tests call onLoad directly on scenes that only list assets, without showing them. What carries
// over between screens is held by the static preloader in Scene.
class AssetsPreloaderTest : public FreshUserInterface
{
protected:
    void SetUp() override
    {
        FreshUserInterface::SetUp();
        for (const char* name : {"t1.png", "t2.png", "t3.png", "x.png", "y.png"})
            assets.writeAsset(name, stage::test::TempAssets::png(32, 32));
        assets.writeAsset("sheet.plist", R"({"frames": {"star.png": {"x": 0, "y": 0, "w": 8, "h": 8}}})");
        // The fourth column is the preload group: a3 and c34 belong to group 3 and b4 to group 4.
        // The empty fields in the last row place its false in the unload column.
        assets.writeAsset("audioManifest.csv", "name,duration,interruptible,preload,group,random,music,unload\n"
                                               "a3,0.5,true,3\n"
                                               "b4,0.5,true,4\n"
                                               "c34,0.5,true,3,,,,false\n");
        userinterface::AudioManager::getInstance()->configure("audioManifest.csv", "ogg", "ogg");
        // Cleared after configuring, so the journal holds just the calls caused by the screens.
        stage::AudioPlayer::getInstance().clearJournal();
    }
    // Gives a scene its asset lists before onLoad reads them. A test passes only the lists it is
    // about, and the group stays at -1 otherwise.
    RecordingScene* screen(const std::string& name, std::vector<std::string> textures,
                           std::vector<userinterface::AtlasFiles> atlases = {}, int audioGroup = -1)
    {
        RecordingScene* scene = RecordingScene::create(name, journal);
        scene->textures = std::move(textures);
        scene->atlases = std::move(atlases);
        scene->audioGroup = audioGroup;
        return scene;
    }
    static std::vector<std::string> cached()
    {
        return stage::TextureCache::getInstance().getKeys();
    }
    stage::TextureCache& textures = stage::TextureCache::getInstance();
};

TEST_F(AssetsPreloaderTest, theNextScreenReleasesWhatOnlyThePreviousOneListed)
{
    screen("A", {"t1.png", "t2.png"})->onLoad();
    EXPECT_EQ(cached(), (std::vector<std::string>{"t1.png", "t2.png"}));
    // The address is kept to tell a texture that stayed from one released and read again, as both
    // would have the same key.
    stage::Texture2D* shared = textures.findTexture("t2.png");
    const std::size_t reads = textures.getFileLoadCount();

    // Compared with A's list, t1 is only in the old one and goes, t2 is in both and stays, and t3
    // is new and costs the single extra read.
    screen("B", {"t2.png", "t3.png"})->onLoad();
    EXPECT_EQ(cached(), (std::vector<std::string>{"t2.png", "t3.png"}));
    EXPECT_EQ(textures.findTexture("t2.png"), shared) << "kept, not loaded again";
    EXPECT_EQ(textures.getFileLoadCount(), reads + 1) << "only t3 was read";
    EXPECT_EQ(Scene::s_assetsPreloader.getLoadedTextures(), (std::vector<std::string>{"t2.png", "t3.png"}));
}

TEST_F(AssetsPreloaderTest, aLoadingSceneBetweenTwoScreensReleasesNothing)
{
    screen("A", {"t1.png"}, {}, 3)->onLoad();
    // Only the loading scene is loaded here; the screen it leads to is not. A's textures and group
    // 3 must remain recorded so the next real screen can be compared with them.
    userinterface::LoadingScene::create(RecordingScene::create("B", journal))->onLoad();
    EXPECT_EQ(cached(), (std::vector<std::string>{"t1.png"}));
    EXPECT_EQ(Scene::s_assetsPreloader.getPreviousAudioGroup(), 3);
}

TEST_F(AssetsPreloaderTest, theSameSheetWithAnotherTextureIsAnotherPairAndTakesThatTexture)
{
    screen("A", {}, {{"sheet.plist", "x.png"}})->onLoad();
    stage::SpriteFrameCache& frames = stage::SpriteFrameCache::getInstance();
    ASSERT_NE(frames.findFrame("star.png"), nullptr);
    EXPECT_EQ(frames.findFrame("star.png")->getTexture()->getKey(), "x.png");

    // Pairs are compared as a whole, so this one is new although the sheet is the same. Both pairs
    // define star.png, and releasing the old one must not take the frame from the new one.
    screen("B", {}, {{"sheet.plist", "y.png"}})->onLoad();
    ASSERT_NE(frames.findFrame("star.png"), nullptr) << "the new pair's frames survive the old pair's release";
    EXPECT_EQ(frames.findFrame("star.png")->getTexture()->getKey(), "y.png");
    EXPECT_EQ(textures.findTexture("x.png"), nullptr);
    EXPECT_EQ(Scene::s_assetsPreloader.getLoadedAtlases(),
              (std::vector<userinterface::AtlasFiles>{{"sheet.plist", "y.png"}}));

    // A screen that lists nothing still triggers the release of what the screen before it listed,
    // frames and texture alike.
    screen("C", {})->onLoad();
    EXPECT_EQ(frames.findFrame("star.png"), nullptr);
    EXPECT_EQ(textures.findTexture("y.png"), nullptr);
}

TEST_F(AssetsPreloaderTest, theNextGroupIsPreloadedBeforeThePreviousOneIsUnloaded)
{
    screen("A", {}, {}, 3)->onLoad();
    screen("B", {}, {}, 4)->onLoad();
    screen("C", {}, {}, 4)->onLoad();
    // Screen A loads both files of group 3. Screen B loads b4 first and only then unloads a3,
    // while c34 is passed over because its manifest row has unload set to false.
    EXPECT_EQ(stage::AudioPlayer::getInstance().getJournal(),
              (std::vector<std::string>{
                  "preloadEffect audio_android/a3.ogg", "preloadEffect audio_android/c34.ogg",
                  "preloadEffect audio_android/b4.ogg", "unloadEffect audio_android/a3.ogg",
                  // The same group again: loaded already, then unloaded as the previous one.
                  "unloadEffect audio_android/b4.ogg"}));
    EXPECT_TRUE(userinterface::AudioManager::getInstance()->isFileLoaded("audio_android/c34.ogg"))
        << "its row keeps it loaded";
}

} // namespace
} // namespace korvane::test
