/*
 * Runs the asset configuration against real files in a temporary directory and a headless screen,
 * and checks which resources it settles on. A test writes files or sets up a screen, calls the
 * configuration, then reads the outcome from the shared file utilities and director: search paths,
 * content scale, filename lookup. Those objects are program-wide, so the fixture sets a known
 * state before a test and puts it back afterwards. A screen and a design size must be in place
 * before a definition is chosen, and a mapping file must exist before it is installed.
 */
#include "platform/stage/Director.h"
#include "platform/stage/FileUtilities.h"
#include "platform/stage/HeadlessHost.h"
#include "platform/stage/Programs.h"
#include "tests/support/KVArchivePacker.h"
#include "tests/support/KVLogCapture.h"
#include "userinterface/Utility/KVAssetConfig.h"
#include "userinterface/Utility/KVFlatFileSystem.h"
#include "utility/KVEventDispatcher.h"
#include "utility/KVSha1ContentProtector.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace korvane::test {
namespace {

namespace fs = std::filesystem;

// The asset roots, GPU flags and content salt live in singletons that outlast a test, so what
// SetUp changes TearDown has to change back, or it would leak into the next test of the process.
class AssetConfigTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run side by side out of each other's directory.
        // Clearing first matters because ids are reused and an aborted run may have left files
        // there.
        m_root = fs::path(testing::TempDir()) / ("kv_asset_config_" + std::to_string(::getpid()));
        fs::remove_all(m_root);
        fs::create_directories(m_root);
        stage::FileUtilities& files = stage::FileUtilities::getInstance();
        // Read before the list is replaced below, since TearDown hands these roots back.
        m_savedRoots = files.getAssetRoots();
        files.reset();
        files.setAssetRoots({m_root.string()});
        stage::GpuCapabilities::getInstance().setSupport(false, false, false);
        config()->setContentProtectedSalt("test-content-salt");
    }

    void TearDown() override
    {
        stage::FileUtilities& files = stage::FileUtilities::getInstance();
        files.reset();
        files.setAssetRoots(m_savedRoots);
        stage::GpuCapabilities::getInstance().setSupport(false, false, false);
        config()->setContentProtectedSalt("");
        fs::remove_all(m_root);
    }

    static userinterface::AssetConfig* config() { return userinterface::AssetConfig::getInstance(); }

    // Binary mode keeps each byte as given, which matters for content whose trailer was computed
    // over exact bytes. The stream closes on return, so the file is complete before it is read. No
    // directories are created, so a name has to sit directly under the root.
    void write(const std::string& name, const std::string& content)
    {
        std::ofstream out(m_root / name, std::ios::binary);
        out << content;
    }

    // Works on a copy because lock changes its argument in place; the caller's plain content stays
    // available for comparison.
    std::string locked(const std::string& content, const std::string& salt)
    {
        std::string text = content;
        utility::Sha1ContentProtector(salt).lock(text);
        return text;
    }

    fs::path m_root;
    std::vector<std::string> m_savedRoots;
};

TEST_F(AssetConfigTest, protectedFilesGiveTheirContentOnlyWithTheTrailerOfTheSalt)
{
    const std::string content = "{\"goldenGlazons\": 10}";
    write("good.json", locked(content, "test-content-salt"));
    write("other_salt.json", locked(content, "another salt"));
    std::string tampered = locked(content, "test-content-salt");
    // Index 3 is the 'o' of "goldenGlazons". The length and the trailer stay as they were, so only
    // a recomputed hash can reveal the change.
    tampered[3] = 'X';
    write("tampered.json", tampered);
    // Ten characters are fewer than even the 20 raw bytes of a SHA-1 digest, so there is no room
    // for a trailer.
    write("short.json", "0123456789");
    write("salt_only.json", locked("", "test-content-salt"));
    // Forty characters are as long as a SHA-1 digest in hex, so this file is not rejected merely
    // for being short.
    write("unprotected.json", content + std::string(40, 'a'));

    EXPECT_EQ(config()->getContentProtectedFile("good.json"), content);
    EXPECT_EQ(config()->getContentProtectedFile("other_salt.json"), "");
    EXPECT_EQ(config()->getContentProtectedFile("tampered.json"), "");
    EXPECT_EQ(config()->getContentProtectedFile("short.json"), "");
    EXPECT_EQ(config()->getContentProtectedFile("missing.json"), "");
    // Exactly a trailer: an empty content, which callers cannot tell from a failed check.
    EXPECT_EQ(config()->getContentProtectedFile("salt_only.json"), "");
    EXPECT_EQ(config()->getContentProtectedFile("unprotected.json"), "");
}

TEST_F(AssetConfigTest, screenHeightAgainstTheDesignHeightChoosesTheDefinitionAndSearchPaths)
{
    struct Case
    {
        float width, height;
        bool hd;
    };
    // 1920 / 1136 is about 1.69, 1280 / 1136 about 1.13; 1704 / 1136 is exactly 1.5.
    const Case cases[] = {{1080, 1920, true}, {720, 1280, false}, {958, 1704, false}};
    for (const Case& c : cases)
    {
        stage::HeadlessHost host(stage::Size(c.width, c.height));
        stage::Director::getInstance().getView()->setDesignResolutionSize(640, 1136, stage::View::kPolicyFixedHeight);
        // Set anew on each pass, so that the expected list starts with exactly one entry. The
        // selection appends its directories after the existing ones, and paths read back with a
        // trailing slash.
        stage::FileUtilities::getInstance().setSearchPaths({"first"});
        EXPECT_EQ(config()->needsHdAssets(), c.hd) << c.height;
        config()->selectResourcesForDevice(false);
        EXPECT_EQ(config()->getSelectedResolution(), c.hd ? 1 : 0);
        EXPECT_EQ(stage::Director::getInstance().getContentScaleFactor(), c.hd ? 2.0f : 1.0f);
        const std::vector<std::string> expected = {"first/", c.hd ? "res/HD/" : "res/SD/", "ccs/common/"};
        EXPECT_EQ(stage::FileUtilities::getInstance().getSearchPaths(), expected);
    }
}

TEST_F(AssetConfigTest, theSupportedTextureFormatPicksItsMappingFileWhichIsInstalledAsTheLookup)
{
    stage::HeadlessHost host;
    struct Case
    {
        bool s3tc, atitc, pvrtc;
        int format;
        const char* path;
    };
    // Each row drops the best format of the row before, which shows the precedence: s3tc, then
    // atitc, then pvrtc. The format numbers do not follow that order, and 0 with an empty path
    // stands for no supported format.
    const Case cases[] = {
        {true, true, true, 2, "s3tc.asset_mapping.json"},
        {false, true, true, 3, "atitc.asset_mapping.json"},
        {false, false, true, 1, "pvrtc.asset_mapping.json"},
        {false, false, false, 0, ""},
    };
    for (const Case& c : cases)
    {
        stage::GpuCapabilities::getInstance().setSupport(c.s3tc, c.atitc, c.pvrtc);
        // No mapping file exists yet, so with false the path is chosen from the GPU flags alone.
        config()->selectResourcesForDevice(false);
        EXPECT_EQ(config()->getSelectedTextureFormat(), c.format);
        EXPECT_EQ(config()->getAssetMappingPath(), c.path);
    }

    // Has to be written before the selection below, which loads it. The number 7 is there to show
    // that a value that is no string arrives in the lookup as text.
    write("s3tc.asset_mapping.json", "{\"tiles.png\": \"tiles.dds\", \"level\": 7}");
    stage::GpuCapabilities::getInstance().setSupport(true, false, false);
    // Passing true also installs the mapping as the filename lookup.
    config()->selectResourcesForDevice(true);
    auto lookup = stage::FileUtilities::getInstance().getFilenameLookupDictionary();
    EXPECT_EQ(lookup["tiles.png"], "tiles.dds");
    EXPECT_EQ(lookup["level"], "7");

    // The downloader's event adds to the mapping; the whole mapping is installed again.
    data::Value update(data::Value::kMap);
    // The update names only hud.png; tiles.png must survive it, so the event has to merge and not
    // replace.
    update["hud.png"] = "hud_v2.png";
    utility::EventDispatcher::getInstance()->notify(userinterface::AssetMapping::kEventKeyExpansionAssetMappingDidUpdate,
                                                    update);
    // The earlier lookup is a copy and does not follow the update, so it is fetched again.
    lookup = stage::FileUtilities::getInstance().getFilenameLookupDictionary();
    EXPECT_EQ(lookup["hud.png"], "hud_v2.png");
    EXPECT_EQ(lookup["tiles.png"], "tiles.dds");
}

TEST_F(AssetConfigTest, mappingFilesThatAreNoObjectChangeNothingAndAnEmptyMappingIsRefused)
{
    // Valid JSON of the wrong kind, whereas the next file ends before its value and cannot be
    // parsed.
    write("array.json", "[1, 2]");
    write("broken.json", "{\"a\": ");
    userinterface::AssetMapping mapping;
    LogCapture log;
    mapping.addAssetMapping(std::string("array.json"));
    mapping.addAssetMapping(std::string("broken.json"));
    mapping.addAssetMapping(std::string("missing.json"));
    // Loading leaves the mapping empty without this message; it appears only once the empty
    // mapping is saved.
    EXPECT_TRUE(mapping.getMapping().empty());
    EXPECT_FALSE(log.contains("Invalid asset mapping file"));
    mapping.saveAssetMapping();
    EXPECT_TRUE(log.contains("Invalid asset mapping file"));
}

// No expansion file is the usual case: an information line, no error; a file that is there but is
// no archive is the archive reader's error.
TEST_F(AssetConfigTest, aMissingExpansionArchiveAddsNoFileSystemAndIsNoError)
{
    // Compared with the later count, so the test does not depend on how many file systems are
    // already registered.
    const std::size_t before = stage::FileUtilities::getInstance().getFileSystemCount();
    LogCapture log;
    config()->addExpansionFile("main");
    EXPECT_TRUE(log.contains("Attempting to add expansion: main"));
    EXPECT_TRUE(log.contains("No expansion file: "));
    EXPECT_FALSE(log.contains("Added File System"));
    for (const LogLine& line : log.lines())
        EXPECT_LT(line.priority, platform::log::kError) << line.text;
    EXPECT_EQ(stage::FileUtilities::getInstance().getFileSystemCount(), before);
}

// The device's answers as the Java side would give them.
class DeviceAssetConfig : public userinterface::AssetConfig
{
public:
    DeviceAssetConfig(std::string suggestion, bool tablet) : m_suggestion(std::move(suggestion)), m_tablet(tablet) {}

protected:
    // Together with the tablet answer below, this replaces what the device would report, so a case
    // can pose as a phone or a tablet without one.
    std::string suggestedResolution() const override { return m_suggestion; }
    bool isDeviceConsideredTablet() const override { return m_tablet; }

private:
    std::string m_suggestion;
    bool m_tablet;
};

TEST_F(AssetConfigTest, aTabletMeasuresItsLargerSideAndOnlyAnExactSdSuggestionForcesStandardDefinition)
{
    struct Case
    {
        float width, height;
        const char* suggestion;
        bool tablet;
        bool hd;
    };
    // The first two rows share a screen: the tablet's 2048 / 1136 is about 1.80 and gives HD, the
    // phone's height 1536 / 1136 about 1.35 and does not. The other rows have a ratio of about
    // 1.69, so only the suggestion can bring them down to SD.
    const Case cases[] = {
        {2048, 1536, "", true, true},    // 2048 / 1136
        {2048, 1536, "", false, false},  // 1536 / 1136 on a phone
        {1080, 1920, "SD", false, false},
        {1080, 1920, "sd", false, true}, // the suggestion is case-sensitive
        {1080, 1920, "SD", true, false},
    };
    for (const Case& c : cases)
    {
        stage::HeadlessHost host(stage::Size(c.width, c.height));
        stage::Director::getInstance().getView()->setDesignResolutionSize(640, 1136, stage::View::kPolicyFixedHeight);
        stage::FileUtilities::getInstance().setSearchPaths({});
        // A local object that hides the fixture's config() helper; the singleton could not give
        // the device answers of the case.
        DeviceAssetConfig config(c.suggestion, c.tablet);
        EXPECT_EQ(config.needsHdAssets(), c.hd) << c.width << "x" << c.height << " " << c.suggestion;
        config.selectResourcesForDevice(false);
        std::vector<std::string> expected = {c.hd ? "res/HD/" : "res/SD/"};
        // The tablet directory goes between the definition's directory and the common one.
        if (c.tablet)
            expected.push_back("ccs/tablet/");
        expected.push_back("ccs/common/");
        EXPECT_EQ(stage::FileUtilities::getInstance().getSearchPaths(), expected);
    }
}

TEST_F(AssetConfigTest, aFileInsideTheExpansionArchiveIsFoundThroughTheEngineFileLookup)
{
    ArchivePacker packer;
    packer.addPlain("ui/world/map.json", "{\"pages\": 8}");
    // One entry is stored plain and one compressed, so both read paths are covered. The same
    // arguments produce the same text again for the comparison below.
    packer.addLz4("ui/world/long.txt", makeCompressibleText(5000, 3));
    const std::string archive = (m_root / "main.obb").string();
    ASSERT_TRUE(packer.write(archive));
    auto fileSystem = std::make_shared<userinterface::FlatFileSystem>(archive);
    ASSERT_TRUE(fileSystem->isOpen());
    stage::FileUtilities::getInstance().addFileSystem(fileSystem);
    EXPECT_EQ(stage::FileUtilities::getInstance().getStringFromFile("ui/world/map.json"), "{\"pages\": 8}");
    EXPECT_EQ(stage::FileUtilities::getInstance().getStringFromFile("ui/world/long.txt"), makeCompressibleText(5000, 3));
    EXPECT_EQ(stage::FileUtilities::getInstance().getFileSize("ui/world/map.json"), 12);
    EXPECT_FALSE(stage::FileUtilities::getInstance().isFileExist("ui/world/missing.json"));

    // A damaged archive is not added.
    std::ofstream(m_root / "broken.obb") << "not an archive";
    // The temporary stream above is closed at the end of its statement, so the text is on disk
    // before the constructor reads it. Failure shows through isOpen.
    userinterface::FlatFileSystem broken((m_root / "broken.obb").string());
    EXPECT_FALSE(broken.isOpen());
}

} // namespace
} // namespace korvane::test
