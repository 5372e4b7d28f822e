// Answers of the game server, and the master configuration stored from one, handed to the code that
// takes them, with no network: the rest of the input after the first byte is the answer's JSON text,
// and the first byte chooses the consumer (low three bits) and a variant (the bits above).
//   0  the level catalogue configured from a stored configuration that no validator has seen
//   1  the level catalogue taking a downloaded configuration through its validator, then the level
//      files it asks for
//   2  the data store merging a sync answer over local data with keys written meanwhile
//   3  the session taking a sign-in answer (user, server time, purchase count, gift)
//   4  the session taking a downloaded master configuration over a stored one, the catalogue behind it
//   5  the session reading its stored configuration file, the catalogue configured from it
//   6  a purchase record event with the answer as its payload
//   7  a sync answer merged over the player's level progress, the catalogue read after it
// Whatever the answer, what was saved before it (progress, the stored configuration, the session's
// user) must still be there when the answer is refused.
#include "data/KVDataManager.h"
#include "data/KVDataManagerFactory.h"
#include "data/KVJsonValueFormatter.h"
#include "economy/KVEconomy.h"
#include "fuzz/KVFuzzSupport.h"
#include "garden/KVGarden.h"
#include "level/KVLevelId.h"
#include "level/KVLevelManager.h"
#include "level/KVMasterConfigSource.h"
#include "native/Store/KVStoreManager.h"
#include "network/KVGameServerSessionManager.h"
#include "network/KVHttpClient.h"
#include "network/KVHttpRequest.h"
#include "network/KVHttpResponse.h"
#include "utility/KVConfigToken.h"
#include "utility/KVEventDispatcher.h"
#include "utility/KVFileUtil.h"
#include "utility/KVSha1ContentProtector.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using korvane::data::DataManager;
using korvane::data::Value;
using korvane::level::LevelId;
using korvane::level::LevelManager;
namespace network = korvane::network;
namespace utility = korvane::utility;

constexpr const char* kSalt = "fuzzing-master-salt-01";
constexpr const char* kPackage = "com.example.fuzzgame";
constexpr size_t kMaxAnswer = 4096;
// Bounds of the walks after a configuration, so that a long catalogue keeps each input quick.
constexpr int kMaxWorlds = 6;
constexpr int kMaxLevels = 12;

std::string g_directory;

Value parse(const std::string& text)
{
    return korvane::data::JsonValueFormatter().parseString(text);
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool writeFile(const std::string& path, const std::string& text)
{
    return korvane::fuzz::writeScratch(path, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "serveranswer: %s\n", what);
    std::abort();
}

class FakeSource : public korvane::level::MasterConfigSource
{
public:
    const Value& getCurrentMasterJson() const override { return config; }
    void addMasterConfigValidator(Validator validator) override { validators.push_back(std::move(validator)); }
    bool didConfigureFromFilesystem() const override { return fromFilesystem; }

    bool receive(const Value& answer)
    {
        std::string error;
        for (auto& validator : validators)
            if (!validator(answer, error))
                return false;
        config = answer;
        utility::EventDispatcher::getInstance()->notify(kEventKeyMasterConfigReceived);
        return true;
    }

    Value config;
    std::vector<Validator> validators;
    bool fromFilesystem = false;
};

// Keeps the level-file requests, which the target answers itself.
class FuzzLevelManager : public LevelManager
{
public:
    struct Request
    {
        std::string url;
        Completion completion;
    };
    std::vector<Request> requests;

protected:
    void requestLevelData(const std::string& url, Completion completion) override
    {
        requests.push_back({url, completion});
    }
    std::string getAppVersion() const override { return "1.0"; }
};

class FuzzSession : public network::GameServerSessionManager
{
public:
    std::string gameServerPackageName() const override { return kPackage; }
    void answerSignIn(network::HttpResponse* response) { connectToGameServerCompleted(response); }
    void answerMasterConfig(network::HttpResponse* response) { receiveMasterConfigCompleted(response); }
};

class FuzzStore : public DataManager
{
public:
    Value& root() { return getDataValue(); }
};

DataManager* sharedStore()
{
    return DataManager::getInstance();
}

utility::ConfigToken<utility::FileUtil> fileToken()
{
    return utility::FileUtil::getInstance()->configure(g_directory);
}

utility::ConfigToken<network::HttpClient> httpToken()
{
    return utility::ConfigToken<network::HttpClient>::valid();
}

utility::ConfigToken<DataManager> dataToken()
{
    return utility::ConfigToken<DataManager>::valid();
}

// Progress the player had before the answer: a level and a world that no configuration of the
// target names, and what was earned on the first level.
void saveProgress()
{
    DataManager* store = sharedStore();
    store->clear();
    store->setValue("level_progress/90-7/stars_earned", Value(2));
    store->setValue("level_progress/90-7/is_unlocked", Value(true));
    store->setValue("world_progress/90/status", Value(1));
    store->setValue("level_progress/0-0/stars_earned", Value(3));
}

void checkProgressKept()
{
    DataManager* store = sharedStore();
    if (store->getValue("level_progress").exists("") || store->getValue("world_progress").exists(""))
        fail("progress holds a member without a name");
    if (store->getValue("level_progress/90-7/stars_earned").getType() != Value::kInt ||
        store->getValue("level_progress/90-7/stars_earned").asInt() != 2)
        fail("level progress was lost");
    if (store->getValue("world_progress/90/status").getType() != Value::kInt ||
        store->getValue("world_progress/90/status").asInt() != 1)
        fail("world progress was lost");
    if (store->getValue("level_progress/0-0/stars_earned").getType() != Value::kInt ||
        store->getValue("level_progress/0-0/stars_earned").asInt() != 3)
        fail("stars were lost");
}

// Every query of the catalogue over what it indexed.
void walkCatalogue(LevelManager& levels)
{
    std::vector<int> worlds = levels.getWorlds();
    if (worlds.size() > kMaxWorlds)
        worlds.resize(kMaxWorlds);
    worlds.push_back(-1);
    for (int world : worlds)
    {
        (void)levels.isWorldLive(world);
        (void)levels.getWorldName(world);
        (void)levels.getNumberOfLevelsInWorld(world);
        (void)levels.getWorldStatus(world);
        (void)levels.getLevelNames(world);
        (void)levels.getLevelDescriptions(world);
        (void)levels.getUnlockedLevels(world);
        (void)levels.getFirstLevelInWorld(world);
        (void)levels.getLastLevelInWorld(world);
        std::vector<LevelId> ids = levels.getLevels(world);
        if (ids.size() > kMaxLevels)
            ids.resize(kMaxLevels);
        for (const LevelId& id : ids)
        {
            (void)levels.getNextLevel(id);
            (void)levels.isLevelUnlocked(id);
            (void)levels.isLevelSupported(id);
            (void)levels.getAbsoluteLevelNumber(id);
            (void)levels.getStarsAchieved(id);
            (void)levels.getCollectedResources(id);
            (void)levels.getLevelMetaData(id);
        }
    }
    (void)levels.getHighestUnlockedLevel();
    (void)levels.getHighestCompletedLevel();
    (void)levels.getLastSingleplayerWorldNumber(true);
    (void)levels.getLastSingleplayerWorldNumber(false);
    int visits = 0;
    auto bounded = [&visits](const Value&) { return ++visits < 64; };
    (void)levels.visitWorlds(bounded, -1, -1);
    visits = 0;
    (void)levels.visitLevels(bounded, LevelId(0, 0), LevelId());
}

// Answers every level-file request of a refresh: one with a level file, one with a failure, one
// with a success status around a body that is no level file.
void answerLevelRequests(FuzzLevelManager& levels)
{
    std::vector<FuzzLevelManager::Request> requests;
    requests.swap(levels.requests);
    size_t n = 0;
    for (auto& request : requests)
    {
        network::HttpRequest httpRequest;
        network::HttpResponse response(&httpRequest);
        const char* body = "{\"board\":{}}";
        switch (n++ % 3)
        {
        case 0:
            response.setSuccess(true);
            response.setStatusCode(200);
            break;
        case 1:
            response.setStatusCode(500);
            response.setErrorText("HTTP 500");
            break;
        default:
            response.setSuccess(true);
            response.setStatusCode(200);
            body = "<html>";
            break;
        }
        response.body().assign(body, body + std::strlen(body));
        request.completion(&response);
    }
}

void catalogueFromStored(const Value& answer)
{
    saveProgress();
    FakeSource source;
    source.config = answer;
    source.fromFilesystem = true;
    FuzzLevelManager levels;
    levels.setProtectionSalt(kSalt);
    levels.setMasterConfigSource(&source);
    (void)levels.configure(fileToken(), httpToken(), dataToken());
    walkCatalogue(levels);
    // The refresh walks the same unvalidated catalogue for the level files it names.
    levels.refreshAllLevelData(korvane::utility::CallbackFunction<void(int)>());
    for (int round = 0; round < 3 && !levels.requests.empty(); ++round)
        answerLevelRequests(levels);
    checkProgressKept();
}

void catalogueFromDownload(const Value& answer)
{
    saveProgress();
    FakeSource source;
    source.fromFilesystem = false;
    FuzzLevelManager levels;
    levels.setProtectionSalt(kSalt);
    levels.setMasterConfigSource(&source);
    (void)levels.configure(fileToken(), httpToken(), dataToken());
    std::string error;
    const bool valid = levels.verifyMasterJson(answer, error);
    if (valid != source.receive(answer))
        fail("the validator answered two ways");
    if (!valid && error.empty())
        fail("a refused configuration without a reason");
    if (valid)
    {
        levels.configureFromMasterJson(answer);
        for (int round = 0; round < 3 && !levels.requests.empty(); ++round)
            answerLevelRequests(levels);
    }
    walkCatalogue(levels);
    checkProgressKept();
}

void mergeSyncAnswer(const Value& answer, uint8_t variant)
{
    FuzzStore store;
    store.setProtectionSalt(kSalt);
    const std::string path = g_directory + "merge_data.json";
    store.setLocalDataFilePath(path);
    store.clear();
    store.setValue("coins", Value(10));
    store.setValue("inventory/hammer", Value(2));
    store.setValue("inventory/bomb", Value(1));
    store.setValue("settings/sound", Value(true));
    if (variant & 1)
    {
        // Loaded back, nothing is dirty: the answer may replace all of it.
        if (!store.flush(true))
            return;
        (void)store.configure(fileToken(), httpToken());
    }
    // Written while the exchange ran: the answer must not replace it.
    store.setValue("inventory/hammer", Value(5));
    store.mergeServerData(store.root(), answer);
    if (store.getValue("inventory/hammer").getType() != Value::kInt || store.getInt("inventory/hammer", 0) != 5)
        fail("a key written during the sync was overwritten");
    if (!(variant & 1) && (store.getValue("coins").getType() != Value::kInt || store.getInt("coins", 0) != 10))
        fail("a dirty key was overwritten");
    (void)store.getString("settings/sound", "");
    (void)store.getDouble("coins", 0.0);
    if (variant & 2)
    {
        Value copy = store.root();
        DataManager::overrideValueData(copy, answer);
    }
}

network::HttpResponse* bodyResponse(network::HttpResponse& response, const std::string& text, bool success)
{
    response.setSuccess(success);
    response.setStatusCode(success ? 200 : 500);
    response.body().assign(text.begin(), text.end());
    return &response;
}

void signInAnswer(const std::string& text, const Value& answer, uint8_t variant)
{
    FuzzSession session;
    network::HttpRequest first;
    network::HttpResponse good(&first);
    session.answerSignIn(
        bodyResponse(good, "{\"id\":17,\"authentication_token\":\"abc\",\"iap_count\":1}", true));
    if (!session.isConnectedToGameServer())
        fail("a good sign-in was refused");
    network::HttpRequest second;
    network::HttpResponse response(&second);
    session.answerSignIn(bodyResponse(response, text, !(variant & 1)));
    if (answer.getType() != Value::kMap || (variant & 1))
    {
        if (session.gameServerUserId() != "17" || session.gameServerAuthToken() != "17:abc")
            fail("a refused sign-in answer replaced the session");
    }
    (void)session.getPurchaseCount();
    (void)session.getServerAccountAgeInSeconds();
}

std::string storedMaster()
{
    return "{\"lastest_ios_version\":\"1.0\",\"lastest_android_version\":\"1.0\",\"min_ios_version\":\"1.0\","
           "\"min_android_version\":\"1.0\",\"force_update_ios\":false,\"force_update_android\":false,"
           "\"worlds\":[{\"name\":\"W\",\"world_number\":0,\"is_live\":true,\"is_free\":true,\"levels\":["
           "{\"id\":1,\"name\":\"L\",\"world_number\":0,\"level_number\":0,\"descriptor_file_url\":"
           "\"http://127.0.0.1:1/0-0.json\",\"v\":1,\"updated_at\":\"2026-01-01 00:00:00\"}]}]}";
}

void masterConfigAnswer(const std::string& text, uint8_t variant)
{
    saveProgress();
    (void)fileToken();
    FuzzSession session;
    session.setProtectionSalt(kSalt);
    std::string stored = storedMaster();
    utility::Sha1ContentProtector(kSalt).lock(stored);
    const std::string path = session.getMasterConfigPath();
    if (path.empty() || !writeFile(path, stored))
        return;
    if (!session.configure(fileToken(), httpToken(), std::string()).isValid())
        fail("the stored configuration was refused");
    FuzzLevelManager levels;
    levels.setProtectionSalt(kSalt);
    levels.setAutoRefreshLevelData(variant & 2);
    levels.setMasterConfigSource(&session);
    if (!levels.configure(fileToken(), httpToken(), dataToken()).isValid())
        fail("the catalogue refused the stored configuration");
    const Value before = session.getCurrentMasterJson();

    network::HttpRequest request;
    network::HttpResponse response(&request);
    session.answerMasterConfig(bodyResponse(response, text, !(variant & 1)));
    const Value& now = session.getCurrentMasterJson();
    if (now == before)
    {
        if (readFile(path) != stored)
            fail("a refused configuration changed the stored file");
    }
    else
    {
        std::string error;
        if (!levels.verifyMasterJson(now, error) ||
            !network::GameServerSessionManager::validateGameServerSessionMasterConfig(now, error))
            fail("an unvalidated configuration was taken");
        // What was stored is what the next start reads.
        FuzzSession next;
        next.setProtectionSalt(kSalt);
        if (!next.configure(fileToken(), httpToken(), std::string()).isValid() ||
            !korvane::fuzz::sameTree(now, next.getCurrentMasterJson()))
            fail("the stored configuration does not read back");
    }
    answerLevelRequests(levels);
    walkCatalogue(levels);
    checkProgressKept();
}

void storedMasterFile(const std::string& text, uint8_t variant)
{
    saveProgress();
    (void)fileToken();
    FuzzSession session;
    if (variant & 1)
        session.setProtectionSalt(kSalt);
    std::string stored = text;
    if (variant & 1)
        utility::Sha1ContentProtector(kSalt).lock(stored);
    const std::string path = session.getMasterConfigPath();
    if (path.empty() || !writeFile(path, stored))
        return;
    const bool configured = session.configure(fileToken(), httpToken(), std::string()).isValid();
    if (configured != session.didConfigureFromFilesystem())
        fail("the session's token and flag disagree");
    if (configured && session.getCurrentMasterJson().getType() != Value::kMap)
        fail("a stored configuration that is no object was taken");
    FuzzLevelManager levels;
    levels.setProtectionSalt(kSalt);
    levels.setMasterConfigSource(&session);
    (void)levels.configure(fileToken(), httpToken(), dataToken());
    walkCatalogue(levels);
    checkProgressKept();
}

void syncOverProgress(const Value& answer)
{
    saveProgress();
    FakeSource source;
    source.config = parse(storedMaster());
    source.fromFilesystem = true;
    FuzzLevelManager levels;
    levels.setProtectionSalt(kSalt);
    levels.setMasterConfigSource(&source);
    if (!levels.configure(fileToken(), httpToken(), dataToken()).isValid())
        fail("the catalogue refused a good configuration");
    auto* store = static_cast<FuzzStore*>(sharedStore());
    store->mergeServerData(store->root(), answer);
    walkCatalogue(levels);
    levels.refreshAllLevelData(korvane::utility::CallbackFunction<void(int)>());
    answerLevelRequests(levels);
    // Every progress key was written in this run and so is dirty: the answer cannot replace it.
    checkProgressKept();
}

void purchaseRecord(const Value& answer)
{
    // The session listens for purchases once configured; without a base URL the record is refused
    // with a log line, after the payload was read.
    FuzzSession session;
    (void)session.configure(fileToken(), httpToken(), std::string());
    const int32_t before = session.getPurchaseCount();
    utility::EventDispatcher::getInstance()->notify(korvane::native::StoreManager::kEventKeyPurchaseCompleted,
                                                    answer);
    if (session.getPurchaseCount() != before)
        fail("a purchase was counted that was never sent");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    korvane::fuzz::silenceLog();
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/kv_fuzz_answer_XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data()) == nullptr)
        std::abort();
    g_directory = std::string(buffer.data()) + "/";
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(g_directory, ignored);
    });
    utility::FileUtil::getInstance()->configure(g_directory);
    korvane::data::DataManagerFactory::setCreateFunc([] { return new FuzzStore(); });
    DataManager* store = sharedStore();
    store->setProtectionSalt(kSalt);
    store->setLocalDataFilePath(g_directory + "local_data.json");
    korvane::garden::Garden::init([](std::function<void(float)>) {}, [] {});
    korvane::economy::Economy::init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > kMaxAnswer + 1)
        return 0;
    const uint8_t consumer = data[0] & 7;
    const uint8_t variant = data[0] >> 3;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const Value answer = parse(text);
    switch (consumer)
    {
    case 0:
        catalogueFromStored(answer);
        break;
    case 1:
        catalogueFromDownload(answer);
        break;
    case 2:
        mergeSyncAnswer(answer, variant);
        break;
    case 3:
        signInAnswer(text, answer, variant);
        break;
    case 4:
        masterConfigAnswer(text, variant);
        break;
    case 5:
        storedMasterFile(text, variant);
        break;
    case 7:
        syncOverProgress(answer);
        break;
    default:
        purchaseRecord(answer);
        break;
    }
    return 0;
}
