// The asset downloader against the asset routes of the local game server: the expansion list, the
// manifests, version checks, the length check and the refusal of server-named paths.
#include "data/KVDataManager.h"
#include "data/KVJsonValueFormatter.h"
#include "data/KVValue.h"
#include "network/KVAssetDownloader.h"
#include "network/KVHttpClient.h"
#include "tests/support/KVGameServer.h"
#include "tests/support/KVLogCapture.h"
#include "utility/KVEventDispatcher.h"
#include "utility/KVEventListenerList.h"
#include "utility/KVFileUtil.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

using namespace korvane;
using data::Value;
using network::AssetDownloader;
using test::GameServer;

namespace
{

// The network state comes from the Java side, which these tests do not run.
class TestDownloader : public AssetDownloader
{
public:
    // Read again at each query, so a test can switch it before configure or between configure and
    // a download.
    bool online = true;

protected:
    bool isNetworkAvailable() const override { return online; }
};

// A file that cannot be opened reads as an empty string, so a missing file shows up as a failed
// comparison and not as an exception.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string json(const Value& value)
{
    return data::JsonValueFormatter().serializeToString(value);
}

Value parseJson(const std::string& text)
{
    return data::JsonValueFormatter().parseString(text);
}

// One event as the listener received it. The fixture keeps them in the order of arrival, which the
// progress checks rely on.
struct Event
{
    std::string name;
    Value payload;
};

// Each test gets a new directory, and the process-wide file, HTTP and data singletons are
// configured again for it. The server is shared by the whole suite, so its assets and its request
// log are reset before each test.
class AssetDownloaderTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { s_server = new GameServer(); }
    static void TearDownTestSuite()
    {
        delete s_server;
        s_server = nullptr;
    }

    void SetUp() override
    {
        // A skip leaves SetUp before the directory is made. The test body is then not run, but
        // TearDown still is, with an empty root.
        if (!s_server->running())
            GTEST_SKIP() << "the local game server could not be started (python3 is needed)";
        ASSERT_EQ(s_server->command("assetreset"), "OK");
        s_server->clearLog();
        // The writable directory sits one level down, so that a file written above it can be seen.
        char pattern[] = "/tmp/kv_assets_test_XXXXXX";
        // mkdtemp writes the final name into the buffer, which is why the pattern is a local array
        // and not a pointer to a literal.
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root = pattern;
        std::filesystem::create_directory(root + "/writable");
        // The order matters: the data manager is configured with the tokens of the file utility
        // and the HTTP client, so those two come first.
        fileToken = utility::FileUtil::getInstance()->configure(root + "/writable");
        httpToken = network::HttpClient::getInstance()->configure();
        network::HttpClient::getInstance()->setResposeCallbackDispatcher(nullptr);
        dataToken = data::DataManager::getInstance()->configure(fileToken, httpToken);
        assets = root + "/writable/Assets";
        for (const std::string* name :
             {&AssetDownloader::kEventKeyExpansionDownloadDidFinish, &AssetDownloader::kEventKeyExpansionDownloadDidFail,
              &AssetDownloader::kEventKeyExpansionProgressDidUpdate,
              &AssetDownloader::kEventKeyExpansionAssetMappingDidUpdate})
        {
            // The same listener is added once for each of the four names, so the events of all
            // kinds land in one list.
            utility::EventDispatcher::getInstance()->addListener(
                listeners.create([this](const std::string& event, const Value& payload) {
                    events.push_back({event, payload});
                }),
                *name);
        }
    }

    // Replies still under way are handled first, while the directory they may write to exists. The
    // error_code form of remove_all reports a failure without throwing.
    void TearDown() override
    {
        test::pumpHttpFor(20);
        std::error_code ignored;
        if (!root.empty())
            std::filesystem::remove_all(root, ignored);
    }

    void command(const std::string& line) { ASSERT_EQ(s_server->command(line), "OK") << line; }

    // Configures a downloader on the server's asset routes and waits for the manifests it asks for.
    void configure(TestDownloader& downloader, size_t manifests)
    {
        // The last two arguments are the codes for texture format and resolution: 0 is PNG and 1
        // is HD, which gives the /assets/PNG/HD/ in the paths the tests expect.
        ASSERT_TRUE(downloader.configure(fileToken, httpToken, dataToken, s_server->baseUrl() + "/assets", 0, 1)
                        .isValid());
        // The number is that of the expansions the downloader keeps, which can be smaller than
        // that of the expansions the server lists. The short pump afterwards leaves time for a
        // manifest too many to arrive.
        EXPECT_TRUE(test::pumpHttpUntil([&] { return downloader.getAssetManifests().size() == manifests; }));
        test::pumpHttpFor(20);
    }

    // Starts the download and waits for its end event.
    void download(TestDownloader& downloader, const std::string& expansion)
    {
        downloader.downloadExpansion(expansion);
        EXPECT_TRUE(test::pumpHttpUntil([&] { return endEvent() != nullptr; }));
    }

    // Gives the first end event in the list, or null while there is none. The pointer goes into
    // events and is no longer valid once that list grows or is cleared. A second download in one
    // test needs events cleared first, or the old end event would be found at once.
    const Event* endEvent() const
    {
        for (const Event& event : events)
            if (event.name == AssetDownloader::kEventKeyExpansionDownloadDidFinish ||
                event.name == AssetDownloader::kEventKeyExpansionDownloadDidFail)
                return &event;
        return nullptr;
    }

    std::vector<Value> payloadsOf(const std::string& name) const
    {
        std::vector<Value> found;
        for (const Event& event : events)
            if (event.name == name)
                found.push_back(event.payload);
        return found;
    }

    // Gives the paths asked for since the last clearLog, in the encoded form in which they were
    // sent. As a set it shows neither their order nor how often a path was requested.
    std::set<std::string> requestedPaths()
    {
        std::set<std::string> paths;
        Value log = s_server->requestLog();
        for (auto entry = log.vectorConstBegin(); entry != log.vectorConstEnd(); ++entry)
            paths.insert(entry->at("path").asString());
        return paths;
    }

    // Every regular file under the test's root, relative to it.
    std::set<std::string> filesUnderRoot() const
    {
        std::set<std::string> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
            if (entry.is_regular_file())
                files.insert(std::filesystem::relative(entry.path(), root).string());
        return files;
    }

    static GameServer* s_server;
    std::string root;
    std::string assets;
    // The tokens start out invalid and become usable only in SetUp, when the three singletons have
    // been configured.
    utility::ConfigToken<utility::FileUtil> fileToken = utility::ConfigToken<utility::FileUtil>::invalid();
    utility::ConfigToken<network::HttpClient> httpToken = utility::ConfigToken<network::HttpClient>::invalid();
    utility::ConfigToken<data::DataManager> dataToken = utility::ConfigToken<data::DataManager>::invalid();
    utility::EventListenerList listeners;
    std::vector<Event> events;
};

GameServer* AssetDownloaderTest::s_server = nullptr;

// The manifest names three assets. The picture's stored version equals the manifest's, the sound's
// is older, and the mapping file has none, so two of the three are fetched.
TEST_F(AssetDownloaderTest, downloadsOnlyTheAssetsWhoseStoredVersionIsNotTheManifests)
{
    command(R"(assetlist {"base": ["images", "sounds/fx"]})");
    command(R"(assetmanifest "base" {"/images/a.png": "1", "/sounds/fx/b ogg.ogg": "2", "/asset_mapping.json": 3})");
    command("asset \"/base/images/a.png\" ok new picture");
    command("asset \"/base/sounds/fx/b ogg.ogg\" ok new sound");
    command(R"(asset "/base/asset_mapping.json" ok {"hero.png": "images/a.png"})");
    data::DataManager* store = data::DataManager::getInstance();
    // a.png is current; the sound is stored in an older version.
    store->setValue(">images>a.png", Value("1"));
    // The version is stored under the asset's key with each slash turned into ">". The name of the
    // expansion is not part of it.
    store->setValue(">sounds>fx>b ogg.ogg", Value("1"));

    TestDownloader downloader;
    configure(downloader, 1);
    // The folders named in the expansion list are made by configure already, before any asset is
    // downloaded.
    EXPECT_TRUE(std::filesystem::is_directory(assets + "/base/sounds/fx"));
    EXPECT_TRUE(std::filesystem::is_directory(assets + "/base/images"));
    EXPECT_EQ(store->getValue(AssetDownloader::kDataKeyExpansionList), parseJson(R"({"base": ["images", "sounds/fx"]})"));
    EXPECT_EQ(store->getValue(AssetDownloader::kDataKeyExpansionManifests).at("base").size(), 3u);
    EXPECT_FALSE(downloader.isExpansionDownloaded("base"));

    // Drops the requests for the list and the manifest, so that the log holds the downloads alone.
    s_server->clearLog();
    download(downloader, "base");
    ASSERT_NE(endEvent(), nullptr);
    EXPECT_EQ(endEvent()->name, AssetDownloader::kEventKeyExpansionDownloadDidFinish);
    EXPECT_EQ(endEvent()->payload, Value("base"));
    EXPECT_TRUE(downloader.isExpansionDownloaded("base"));

    // Two downloads; the blank of the key travels as %20.
    EXPECT_EQ(requestedPaths(),
              (std::set<std::string>{"/assets/PNG/HD/base/sounds/fx/b%20ogg.ogg", "/assets/PNG/HD/base/asset_mapping.json"}));
    std::vector<Value> progress = payloadsOf(AssetDownloader::kEventKeyExpansionProgressDidUpdate);
    ASSERT_EQ(progress.size(), 2u);
    // The total counts the assets to fetch, not those in the manifest: the events read 1 of 2 and
    // 2 of 2, though the manifest has three entries.
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(progress[i].at("expansion").asString(), "base");
        EXPECT_EQ(progress[i].at("downloaded_assets").asInt(), i + 1);
        EXPECT_EQ(progress[i].at("total_assets").asInt(), 2);
    }
    std::vector<Value> mappings = payloadsOf(AssetDownloader::kEventKeyExpansionAssetMappingDidUpdate);
    ASSERT_EQ(mappings.size(), 1u);
    // The payload is the parsed content of the downloaded asset_mapping.json, not its path or its
    // text.
    EXPECT_EQ(mappings[0], parseJson(R"({"hero.png": "images/a.png"})"));

    EXPECT_EQ(readFile(assets + "/base/sounds/fx/b ogg.ogg"), "new sound");
    // The stored version alone decides: the picture was never written to disk here, and it is
    // still taken as current and not fetched.
    EXPECT_FALSE(std::filesystem::exists(assets + "/base/images/a.png"));
    EXPECT_EQ(store->getValue(">sounds>fx>b ogg.ogg"), Value("2"));
    // A number as version is kept as its text.
    EXPECT_EQ(store->getValue(">asset_mapping.json"), Value("3"));

    // Nothing left to fetch: no request, no event.
    events.clear();
    s_server->clearLog();
    test::LogCapture log;
    // Called directly, because the download() helper waits for an end event and none comes when
    // there is nothing to fetch.
    downloader.downloadExpansion("base");
    test::pumpHttpFor(50);
    EXPECT_TRUE(log.contains("All assets are stored and do not need updating"));
    EXPECT_TRUE(requestedPaths().empty());
    EXPECT_TRUE(events.empty());
}

TEST_F(AssetDownloaderTest, refusesABodyWhoseLengthIsNotTheAnnouncedOne)
{
    command(R"(assetlist {"broken": []})");
    // "twelve bytes" is 12 characters long. The good file announces that length, the others 999, 3
    // or none, so only the first one is accepted.
    command(R"(assetmanifest "broken" {"/good.txt": "1", "/long.txt": "1", "/short.txt": "1", "/unsized.txt": "1"})");
    command("asset \"/broken/good.txt\" ok twelve bytes");
    // Announced longer and shorter than sent; the body itself arrives whole.
    command("asset \"/broken/long.txt\" 999 twelve bytes");
    command("asset \"/broken/short.txt\" 3 twelve bytes");
    // No length at all: a body cut short could not be told from a whole one.
    command("asset \"/broken/unsized.txt\" none twelve bytes");

    TestDownloader downloader;
    configure(downloader, 1);
    test::LogCapture log;
    download(downloader, "broken");
    ASSERT_NE(endEvent(), nullptr);
    // One refused asset is enough for the whole expansion to end as failed, but the good file
    // fetched in the same run is kept, as the check below shows.
    EXPECT_EQ(endEvent()->name, AssetDownloader::kEventKeyExpansionDownloadDidFail);
    EXPECT_EQ(endEvent()->payload, Value("broken"));
    EXPECT_TRUE(log.contains("Invalid data length for /long.txt!"));
    EXPECT_TRUE(log.contains("Invalid data length for /short.txt!"));
    EXPECT_TRUE(log.contains("Invalid data length for /unsized.txt!"));

    EXPECT_EQ(readFile(assets + "/broken/good.txt"), "twelve bytes");
    data::DataManager* store = data::DataManager::getInstance();
    for (const char* refused : {"long.txt", "short.txt", "unsized.txt"})
    {
        EXPECT_FALSE(std::filesystem::exists(assets + "/broken/" + refused)) << refused;
        // No version may be stored for a refused file. With one stored, the next download would
        // take the asset as current and never fetch it again.
        EXPECT_FALSE(store->hasValue(std::string(">") + refused)) << refused;
    }
    // Progress counts the finished assets, whether they were accepted or refused: four assets give
    // four updates.
    EXPECT_EQ(payloadsOf(AssetDownloader::kEventKeyExpansionProgressDidUpdate).size(), 4u);
    // No temporary file is left behind.
    EXPECT_TRUE(std::filesystem::is_empty(root + "/writable/tmp"));
}

TEST_F(AssetDownloaderTest, refusesServerNamedPathsThatLeaveTheirFolder)
{
    // Joined to writable/Assets/hostile, the first key would lead to writable/outside.txt and the
    // second to outside.txt in the test's root. Both places are covered by the search of the root
    // below, so a file written there would be seen.
    const std::string hostileKeys[] = {
        "/../../outside.txt",
        "/../../../outside.txt",
        "/a/../../../outside.txt",
        "/..",
        "/.",
        "/a/./b.txt",
        "//outside.txt",
        "/a//b.txt",
        "/",
        "/a/",
        "outside.txt",
        "",
        "/a\\..\\..\\outside.txt",
        "/%2e%2e/outside.txt",
        "/semi;colon.txt",
        "/tab\t.txt",
        "/caf\xc3\xa9.txt",
        "/" + std::string(300, 'n') + ".txt",
    };
    Value manifest(Value::kMap);
    manifest["/fine.txt"] = Value("1");
    // A list is no version: refused too.
    manifest["/listed.txt"] = parseJson("[1]");
    // The keys all differ, so the manifest ends up with 20 entries: these 18, the plain one and
    // the one with a list as its version.
    for (const std::string& key : hostileKeys)
        manifest[key] = Value("1");
    // The two literals join into one command. Of the six expansions only "hostile" and "spa ce"
    // have a plain name. Among the subfolders of "hostile" only "ok" is one, and the number 7
    // under "spa ce" is no folder name and gives no directory.
    command(R"(assetlist {"hostile": ["ok", "../../outside", "a//b", "/abs", "", "x\\y"], "../evil": [], ".": [],)"
            R"( "a/b": [], "": [], "spa ce": [7]})");
    command("assetmanifest \"hostile\" " + json(manifest));
    command(R"(assetmanifest "spa ce" {"/x.txt": "1"})");
    command("asset \"/hostile/fine.txt\" ok fine");

    TestDownloader downloader;
    // Created before configure, since the expansions are refused there already. The same capture
    // later collects the refused assets.
    test::LogCapture log;
    configure(downloader, 2);
    // Only the plain names are kept and asked for.
    Value kept = downloader.getExpansionList();
    EXPECT_EQ(kept.size(), 2u);
    EXPECT_TRUE(kept.exists("hostile"));
    EXPECT_TRUE(kept.exists("spa ce"));
    for (const char* refused : {"../evil", ".", "a/b", ""})
        EXPECT_TRUE(log.contains(std::string("Refusing expansion ") + refused + ":")) << refused;
    EXPECT_TRUE(std::filesystem::is_directory(assets + "/hostile/ok"));

    s_server->clearLog();
    download(downloader, "hostile");
    ASSERT_NE(endEvent(), nullptr);
    // The refused keys count as failed downloads.
    EXPECT_EQ(endEvent()->name, AssetDownloader::kEventKeyExpansionDownloadDidFail);
    std::vector<Value> progress = payloadsOf(AssetDownloader::kEventKeyExpansionProgressDidUpdate);
    ASSERT_FALSE(progress.empty());
    // The counter reaches the size of the whole manifest, 20 of 20, although a single file was
    // requested: a refused key counts as done, so the download can still come to its end.
    EXPECT_EQ(progress.back().at("downloaded_assets").asInt(), static_cast<int>(manifest.size()));
    EXPECT_EQ(progress.back().at("total_assets").asInt(), static_cast<int>(manifest.size()));

    // Only the plain key was asked for and written; nothing is outside the assets folder.
    EXPECT_EQ(requestedPaths(), std::set<std::string>{"/assets/PNG/HD/hostile/fine.txt"});
    EXPECT_EQ(filesUnderRoot(), std::set<std::string>{"writable/Assets/hostile/fine.txt"});
    // Directories are checked as well as files, because a refused subfolder could leave an empty
    // directory that the file search would not show.
    std::set<std::string> directories;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        if (entry.is_directory())
            directories.insert(std::filesystem::relative(entry.path(), root).string());
    EXPECT_EQ(directories, (std::set<std::string>{"writable", "writable/tmp", "writable/Assets", "writable/Assets/hostile",
                                                  "writable/Assets/hostile/ok", "writable/Assets/spa ce"}));
    int refusals = 0;
    // rfind with position 0 tests for a line that starts with the text. The expected number is 19:
    // each of the 20 entries but /fine.txt.
    for (const test::LogLine& line : log.lines())
        refusals += line.text.rfind("Refusing asset ", 0) == 0 ? 1 : 0;
    EXPECT_EQ(refusals, static_cast<int>(manifest.size()) - 1);

    // An expansion name handed in directly is held to the same rule.
    events.clear();
    // The name is refused before a download starts, so not even the failure event is sent.
    downloader.downloadExpansion("../evil");
    EXPECT_TRUE(events.empty());
}

// The two downloaders know nothing of each other; the second finds the list and the manifests in
// the data manager, where the first one stored them.
TEST_F(AssetDownloaderTest, offlineTakesTheStoredListAndRefusesToDownload)
{
    command(R"(assetlist {"base": []})");
    command(R"(assetmanifest "base" {"/a.txt": "1"})");
    TestDownloader online;
    configure(online, 1);

    s_server->clearLog();
    TestDownloader offline;
    offline.online = false;
    // Offline, configure still succeeds, and the stored values are there as soon as it returns,
    // with no pumping in between.
    ASSERT_TRUE(offline.configure(fileToken, httpToken, dataToken, s_server->baseUrl() + "/assets", 0, 1).isValid());
    EXPECT_EQ(offline.getExpansionList(), online.getExpansionList());
    EXPECT_EQ(offline.getAssetManifests(), online.getAssetManifests());
    test::LogCapture log;
    offline.downloadExpansion("base");
    test::pumpHttpFor(50);
    EXPECT_TRUE(log.contains("Internet connection is needed to download an expansion"));
    EXPECT_TRUE(requestedPaths().empty());

    // An expansion missing from the list is refused with a log line, even with the network
    // available.
    online.downloadExpansion("missing");
    EXPECT_TRUE(log.contains("Cannot download expansion missing; it does not exist in the expansion list"));
    EXPECT_FALSE(online.isExpansionDownloaded("missing"));
}

// Needs no server and no directory, as the three checks are static functions of the text alone.
TEST(AssetDownloaderNamesTest, takesOnlyPlainNamesAndRelativePaths)
{
    // The columns follow three forms. An expansion is a single name, a subdirectory is a path
    // without a leading slash, and a key is a path with one. So "main" passes as the first two,
    // "images/hd" only as a subdirectory and "/main" only as a key. Dots are refused as a whole
    // segment, not at the start of a name: "..a" passes.
    const struct
    {
        // A std::string and not a character pointer, so that a text can hold a zero byte. The rows
        // with "\0" give their length, as the text would otherwise end at that byte.
        std::string text;
        bool expansion, subdirectory, key;
    } cases[] = {
        {"main", true, true, false},
        {"/main", false, false, true},
        {"Hd-2_x@2x+1.png", true, true, false},
        {"/images/hero pack/a.png", false, false, true},
        {"images/hd", false, true, false},
        {"", false, false, false},
        {"/", false, false, false},
        {"..", false, false, false},
        {".", false, false, false},
        {"/..", false, false, false},
        {"a/../b", false, false, false},
        {"/a/../b", false, false, false},
        {"/a//b", false, false, false},
        {"/a/", false, false, false},
        {"a\\b", false, false, false},
        {std::string("/a\0b", 4), false, false, false},
        {std::string("a\0b", 3), false, false, false},
        {"/a%2fb", false, false, false},
        {"/a:b", false, false, false},
        {"/a\nb", false, false, false},
        {"/caf\xc3\xa9", false, false, false},
        {"..a", true, true, false},
        {"/" + std::string(255, 'x'), false, false, true},
        {"/" + std::string(256, 'x'), false, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(AssetDownloader::isSafeExpansionName(c.text), c.expansion);
        EXPECT_EQ(AssetDownloader::isSafeSubdirectory(c.text), c.subdirectory);
        // The last two rows mark the limit on length: 255 characters after the slash pass, 256 do
        // not.
        EXPECT_EQ(AssetDownloader::isSafeAssetKey(c.text), c.key);
    }
}

TEST_F(AssetDownloaderTest, configureNeedsValidTokensAndABaseUrlWithoutTrailingSlash)
{
    TestDownloader downloader;
    using FileToken = utility::ConfigToken<utility::FileUtil>;
    using HttpToken = utility::ConfigToken<network::HttpClient>;
    using DataToken = utility::ConfigToken<data::DataManager>;
    // The valid row comes first and is applied to the same downloader as the refused ones. The URL
    // checks after the loop therefore also show that a refused configure does not replace the base
    // URL set before.
    const struct
    {
        bool file, http, data;
        std::string url;
        bool valid;
    } cases[] = {
        {true, true, true, "https://assets.example", true},
        {false, true, true, "https://assets.example", false},
        {true, false, true, "https://assets.example", false},
        {true, true, false, "https://assets.example", false},
        {true, true, true, "", false},
        {true, true, true, "https://assets.example/", false},
    };
    // Offline, so that configure sends no request to the made-up host.
    downloader.online = false;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.url);
        // A token built from true is valid and one from false is not, which lets each row spoil
        // one argument at a time. The codes 2 and 0 stand for S3TC and SD in the URLs below.
        EXPECT_EQ(downloader.configure(FileToken(c.file), HttpToken(c.http), DataToken(c.data), c.url, 2, 0).isValid(),
                  c.valid);
    }
    EXPECT_TRUE(std::filesystem::is_directory(assets));
    EXPECT_EQ(downloader.expansionUrl("base"), "https://assets.example/S3TC/SD/base");
    // In the URL a blank becomes %20 while the slashes stay as they are. The path on disk, checked
    // next, keeps the blank.
    EXPECT_EQ(downloader.assetUrlForKey("/a b/c d.png", "base"), "https://assets.example/S3TC/SD/base/a%20b/c%20d.png");
    EXPECT_EQ(downloader.assetPathForKey("/a b/c.png", "base"), assets + "/base/a b/c.png");
    EXPECT_EQ(downloader.expansionUrl("my pack"), "https://assets.example/S3TC/SD/my%20pack");
    EXPECT_EQ(AssetDownloader::safeAssetKey("/a/b/c.png"), ">a>b>c.png");

    // One number is looked up in two separate tables, one for texture formats and one for
    // resolutions: 0 is PNG in the first and SD in the second. The rows 4 and -1 lie outside both.
    const struct
    {
        int code;
        const char* format;
        const char* resolution;
    } names[] = {{0, "PNG", "SD"}, {1, "PVR", "HD"}, {2, "S3TC", ""}, {3, "ATITC", ""}, {4, "", ""}, {-1, "", ""}};
    for (const auto& n : names)
    {
        EXPECT_EQ(AssetDownloader::textureFormatName(n.code), n.format) << n.code;
        EXPECT_EQ(AssetDownloader::resolutionName(n.code), n.resolution) << n.code;
    }
}

} // namespace
