/*
 * Runs one level against a game server, before and after the play itself. prepare() checks the
 * settings, picks the data folder and the device id, sets up the HTTP client, the store, the
 * session and the level manager in that order, then signs in, takes the master configuration,
 * refreshes the level files and returns the one to play. record() completes the level result that
 * the recorder filled during the play, sends it and waits for the answer. Each wait goes through
 * pumpUntil, which completes responses on the calling thread, so the callbacks run inside the
 * waits and write to locals of the waiting function. record() needs a prepare() that succeeded, as
 * it uses the session and the level id set there.
 */
#include "tools/glazons-level/KVLevelRunnerServer.h"

#include "collapse/KVLevelResultInterpreter.h"
#include "data/KVDataManager.h"
#include "data/KVJsonValueFormatter.h"
#include "game/GZAppSettings.h"
#include "game/GZHostAppVersion.h"
#include "level/KVLevelFinishStatus.h"
#include "level/KVLevelId.h"
#include "level/KVLevelManager.h"
#include "level/KVLevelResult.h"
#include "network/KVGameServerSessionManager.h"
#include "native/KVHostDevice.h"
#include "network/KVHttpClient.h"
#include "network/KVHttpRequest.h"
#include "network/KVHttpResponse.h"
#include "utility/KVCallbackList.h"
#include "utility/KVEventDispatcher.h"
#include "utility/KVEventListenerList.h"
#include "utility/KVFileUtil.h"

#include <algorithm>
#include <chrono>
#include <curl/curl.h>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

namespace korvane::levelrunner {

namespace {

constexpr const char* kEnvPackage = "GLAZONS_PACKAGE";
constexpr const char* kEnvSignInPrefix = "GLAZONS_SIGN_IN_PREFIX";
constexpr const char* kEnvSignInConstant = "GLAZONS_SIGN_IN_CONSTANT";
constexpr const char* kEnvMasterSalt = "GLAZONS_MASTER_SALT";
constexpr const char* kEnvLevelSalt = "GLAZONS_LEVEL_SALT";
constexpr const char* kEnvDataSalt = "GLAZONS_DATA_SALT";

// An unset variable and one set to nothing both give an empty string, so the check for missing
// settings in prepareLevel treats them alike.
std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : std::string();
}

// The package name comes from the app's Java side, which does not run here.
class RunnerSession : public network::GameServerSessionManager
{
public:
    explicit RunnerSession(std::string package) : m_package(std::move(package)) {}
    std::string gameServerPackageName() const override { return m_package; }

private:
    std::string m_package;
};

// World 2, level 15 gives "2-15", the form used in the error messages and for the next level in
// the outcome.
std::string levelText(const level::LevelId& id)
{
    return std::to_string(id.getWorldNumber()) + "-" + std::to_string(id.getLevelNumber());
}

// Without this file in the folder the next run draws a new id, and so signs in as another device.
constexpr const char* kDeviceIdFile = "device_id";

// Takes exactly 32 lower-case hexadecimal digits. A text of 31 digits, an upper-case letter or a
// trailing carriage return fails, and folderDeviceId then replaces the stored text with a new id.
bool isDeviceId(const std::string& text)
{
    return text.size() == 32 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// The data folder's own device id: read from it, or made and written there the first time.
std::string folderDeviceId(const std::string& directory, std::string& error)
{
    const std::string path = directory + "/" + kDeviceIdFile;
    std::ifstream in(path);
    std::string id;
    // A file that cannot be opened leaves id empty, which fails isDeviceId below and takes the
    // same way as a damaged one.
    if (in)
        std::getline(in, id);
    if (isDeviceId(id))
        return id;
    std::random_device entropy;
    static const char kDigits[] = "0123456789abcdef";
    id.clear();
    // Each draw gives one digit: a draw of 27 leaves 11 after the modulo, which is 'b'.
    for (int i = 0; i < 32; ++i)
        id += kDigits[entropy() % 16];
    std::ofstream out(path, std::ios::trunc);
    out << id << "\n";
    // Flushed before the stream is tested, since a full disk may show only when the buffer is
    // written out. Otherwise an id could be returned as kept that never reached the file, and the
    // next run would be another player.
    out.flush();
    if (!out)
    {
        error = "the device id could not be written to " + path;
        return std::string();
    }
    return id;
}

// The last answer to one kind of request, kept to say why a service failed.
struct Answer
{
    // Sets a request that was never answered apart from one that ended with an error; causeOf has
    // to test it first, because the default transferError of 0 reads as a good transfer.
    bool seen = false;
    int status = -1;
    int transferError = 0;
    std::string errorText;
    std::string body;
};

// Gathers libcurl's certificate and handshake codes under one wording in causeOf. A code that is
// not listed falls through to causeOf's later tests and is told as a time-out or a plain transfer
// failure.
bool isTlsFailure(int code)
{
    switch (code)
    {
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CLIENTCERT:
        return true;
    default:
        return false;
    }
}

// Why a request of the kind failed, from its last answer, in a few words.
std::string causeOf(const Answer& answer)
{
    // The tests go from the transport up to the content, as each is meaningful only when those
    // before it passed: a broken transfer has no status worth telling, and a refused request no
    // body in the expected form.
    if (!answer.seen)
        return "no answer";
    if (answer.transferError == CURLE_COULDNT_CONNECT)
        return "connection refused (" + answer.errorText + ")";
    if (isTlsFailure(answer.transferError))
        return "TLS failure: " + answer.errorText;
    if (answer.transferError == CURLE_OPERATION_TIMEDOUT)
        return "timed out (" + answer.errorText + ")";
    // Takes any libcurl code not named above, so the status and the body are looked at only after
    // a complete transfer.
    if (answer.transferError != CURLE_OK)
        return "the transfer failed: " + answer.errorText;
    if (answer.status < 200 || answer.status > 299)
    {
        std::string text = "HTTP status " + std::to_string(answer.status);
        // A refusal may carry its reason in the body: status 422 with {"error": "bad key"} gives
        // HTTP status 422 ("bad key"). The type is tested before the member is read, as the body
        // may just as well be no JSON object.
        data::Value error = data::JsonValueFormatter().parseString(answer.body);
        if (error.getType() == data::Value::kMap && error.at("error").getType() == data::Value::kString)
            text += " (\"" + error.at("error").asString() + "\")";
        return text;
    }
    data::Value parsed = data::JsonValueFormatter().parseString(answer.body);
    if (parsed.getType() == data::Value::kNull)
        return "the answer is not JSON";
    if (parsed.getType() != data::Value::kMap)
        return "the answer is not a JSON object";
    // Reached when the transfer, the status and the JSON form were all good and the request's
    // callback still reported failure; the reason then lies in the content, which is not examined
    // here.
    return "the answer was not accepted";
}

} // namespace

// The header declares the array without a size, so code that walks it has to stop at the closing
// nullptr.
const char* const kServerSettingNames[] = {kEnvPackage,    kEnvSignInPrefix, kEnvSignInConstant,
                                           kEnvMasterSalt, kEnvLevelSalt,    kEnvDataSalt,
                                           nullptr};

// The state of one run, together with the hooks it puts into process-wide objects: the response
// observer, the device id, the send function and the configuration source. A second run alive at
// the same time would replace these hooks, and the first destructor to run would clear them for
// both.
class ServerRun::Impl
{
public:
    explicit Impl(const ServerOptions& options) : options(options) {}

    ~Impl()
    {
        // The observer and the configuration source lead back into this object, whose members go
        // right after this body, so the hooks are taken out here. A folder named by --data-dir
        // stays, even one that this run made; only the temporary one is removed.
        network::HttpClient::getInstance()->setResponseObserver(network::HttpClient::ResponseObserver());
        native::setHostDeviceId(std::string());
        native::setHostAppIdentity(std::string(), std::string(), std::string());
        collapse::LevelResultInterpreter::setSendFunction(collapse::LevelResultInterpreter::SendFunction());
        level::LevelManager::getInstance()->setMasterConfigSource(nullptr);
        discardTemporaryDir();
    }

    // A --data-dir folder that this run made, removed when the run does not get to play: a refused
    // run leaves no folder behind.
    void discardCreatedDataDir()
    {
        // Empty when the folder was there before, when no --data-dir was given and after an
        // earlier call, so only what this run made is removed.
        if (createdDir.empty())
            return;
        // A run may be refused before the store was set up; the store is then left alone.
        if (storeConfigured)
            data::DataManager::getInstance()->flush(true);
        // With an error_code a failed removal is passed over instead of thrown, so the error that
        // refused the run is still the one the caller sees.
        std::error_code ignored;
        std::filesystem::remove_all(createdDir, ignored);
        createdDir.clear();
    }

    // May run twice, once through ServerRun::discardTemporaryDir and again from the destructor;
    // the cleared path makes the second call do nothing.
    void discardTemporaryDir()
    {
        if (!temporaryDir.empty())
        {
            // The store writes behind this thread's back; its last write must land before the
            // directory goes, or the write would leave a stray directory behind.
            if (storeConfigured)
                data::DataManager::getInstance()->flush(true);
            std::error_code ignored;
            std::filesystem::remove_all(temporaryDir, ignored);
            temporaryDir.clear();
        }
    }

    // Completes the HTTP client's responses on this thread until the condition holds or the time-out
    // has passed; false on the time-out.
    bool pumpUntil(const std::function<bool()>& condition)
    {
        network::HttpClient* client = network::HttpClient::getInstance();
        // The steady clock does not follow changes of the system time, so setting the clock during
        // a wait neither shortens nor stretches it. The time-out holds for each wait by itself:
        // with 20 s, the three waits of prepareLevel can add up to 60 s.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.timeoutSeconds);
        // Tested ahead of the deadline, so an answer completed in the last round still counts, and
        // a condition that already holds returns without pumping.
        while (!condition())
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            // The callbacks run inside the dispatch, on this thread, so the flags that the
            // conditions read need no lock. Sleeping only when nothing is pending keeps the loop
            // from spinning without slowing a row of waiting responses.
            if (client->pendingResponseCount() > 0)
                client->dispatchResponseCallbacks();
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    // Keeps the last answer of the sign-in, the configuration and the level result.
    void observe(const network::HttpResponse& response)
    {
        const std::string& url = response.getRequest()->getUrl();
        // The query is cut off so that the path alone is compared; without a '?' find gives npos
        // and substr keeps the whole URL.
        std::string path = url.substr(0, url.find('?'));
        // The first two kinds are compared as whole paths. That needs options.url without its
        // trailing slash and the package in place, which prepareLevel sees to before it sets the
        // observer. The result's path is known only by its ending, whose length is the 19 in the
        // test.
        const char* kind = nullptr;
        if (path == options.url + "/users.json")
            kind = "signin";
        else if (path == options.url + "/games/" + package + ".json")
            kind = "master";
        else if (path.size() > 19 && path.compare(path.size() - 19, 19, "/level_results.json") == 0)
            kind = "result";
        if (kind == nullptr)
            return;
        // Each field is overwritten, so when a kind of request is answered more than once the
        // error message explains the latest answer.
        Answer& answer = answers[kind];
        answer.seen = true;
        answer.status = response.getStatusCode();
        answer.transferError = response.getTransferError();
        answer.errorText = response.getErrorText();
        const std::vector<char>& body = response.getBody();
        // A body of 100000 bytes keeps its first 65536, a shorter one is kept whole.
        answer.body.assign(body.begin(), body.begin() + static_cast<long>(std::min<size_t>(body.size(), 65536)));
    }

    // Passes the play's events to the level result while they happen; record() adds the level, the
    // status and the score afterwards.
    class ResultRecorder : public PlayRecorder
    {
    public:
        explicit ResultRecorder(level::LevelResult& result) : m_result(result) {}
        void levelStarted() override { m_result.levelStarted(); }
        void playedMove() override { m_result.playedMove(); }
        void boardScrambled() override { m_result.boardScrambed(); }
        void levelFinished() override { m_result.levelFinished(); }

    private:
        level::LevelResult& m_result;
    };

    // A copy of the caller's options, since prepareLevel strips the slashes at the end of the URL
    // in place.
    ServerOptions options;
    std::string package;
    std::string deviceId;
    // By kind: "signin", "master" and "result". Looking up a kind that was never observed makes an
    // entry with seen false, which causeOf words as "no answer".
    std::map<std::string, Answer> answers;
    // Declared before recorder, which is built on a reference to it: members are made in the order
    // of their declaration.
    level::LevelResult result;
    ResultRecorder recorder{result};
    // Set only when no --data-dir was given, createdDir only when one was, so at most one of the
    // two is in use.
    std::string temporaryDir;
    // The outermost folder that making the --data-dir created; empty when it was there before.
    std::string createdDir;
    bool storeConfigured = false;
    // Made in prepareLevel, when the package is known. The level manager is handed a plain pointer
    // to it, so it must stay until the destructor has cleared the configuration source.
    std::unique_ptr<RunnerSession> session;
    utility::CallbackList callbacks;
    utility::EventListenerList listeners;
    level::LevelId id;
};

ServerRun::ServerRun(const ServerOptions& options) : m_impl(std::make_unique<Impl>(options)) {}

// Defined here and not in the header because unique_ptr can delete an Impl only where the class is
// complete.
ServerRun::~ServerRun() = default;

void ServerRun::discardTemporaryDir()
{
    m_impl->discardTemporaryDir();
}

// Gives the many early returns of prepareLevel one common end: anything but a map is a refusal,
// and the folder made for the run goes. The temporary folder is left to the destructor or to
// discardTemporaryDir.
data::Value ServerRun::prepare()
{
    data::Value level = prepareLevel();
    if (level.getType() != data::Value::kMap)
        m_impl->discardCreatedDataDir();
    return level;
}

// Each refusal sets m_error and returns a null value; a wait that ran out also sets m_timedOut.
// Everything that can be checked locally is checked before the first request goes out.
data::Value ServerRun::prepareLevel()
{
    Impl& run = *m_impl;
    ServerOptions& options = run.options;

    // The app's settings file, when one is named, gives what the environment gives otherwise; the
    // store's salt is then bound to the device as the app binds it.
    glazons::AppSettings settings;
    const bool fromFile = !options.settingsFile.empty();
    if (fromFile && !settings.load(options.settingsFile))
    {
        m_error = "the settings file " + options.settingsFile + " cannot be read or is no JSON object";
        return data::Value();
    }
    // A named file replaces the environment altogether: a setting that the file lacks is reported
    // as missing, even when the environment has it.
    auto setting = [&](const char* environmentName, const char* fileName) {
        return fromFile ? settings.get(fileName) : environment(environmentName);
    };
    // A package given in the options wins over both sources.
    std::string package = options.package.empty() ? setting(kEnvPackage, glazons::AppSettings::kPackageName)
                                                  : options.package;
    run.package = package;
    std::string prefix = setting(kEnvSignInPrefix, glazons::AppSettings::kSignInPrefix);
    std::string constant = setting(kEnvSignInConstant, glazons::AppSettings::kSignInConstant);
    std::string masterSalt = setting(kEnvMasterSalt, glazons::AppSettings::kSessionSalt);
    std::string levelSalt = setting(kEnvLevelSalt, glazons::AppSettings::kLevelFileSalt);
    std::string dataSalt = setting(kEnvDataSalt, glazons::AppSettings::kDataStoreSalt);
    std::string missing;
    // Pairs each value with the name under which the user has to supply it, a key of the file or a
    // variable. The names of all empty ones are gathered into one message, such as
    // "GLAZONS_PACKAGE, GLAZONS_LEVEL_SALT"; the values do not enter it.
    const std::pair<const char*, const std::string*> required[] = {
        {fromFile ? glazons::AppSettings::kPackageName : kEnvPackage, &package},
        {fromFile ? glazons::AppSettings::kSignInPrefix : kEnvSignInPrefix, &prefix},
        {fromFile ? glazons::AppSettings::kSignInConstant : kEnvSignInConstant, &constant},
        {fromFile ? glazons::AppSettings::kSessionSalt : kEnvMasterSalt, &masterSalt},
        {fromFile ? glazons::AppSettings::kLevelFileSalt : kEnvLevelSalt, &levelSalt},
        {fromFile ? glazons::AppSettings::kDataStoreSalt : kEnvDataSalt, &dataSalt}};
    for (const auto& entry : required)
        if (entry.second->empty())
            missing += std::string(missing.empty() ? "" : ", ") + entry.first;
    if (!missing.empty())
    {
        m_error = std::string("the game-server settings are missing from ") +
                  (fromFile ? "the settings file: " : "the environment: ") + missing;
        return data::Value();
    }
    // rfind from position 0 can match only at the very start, which makes this a test of the
    // prefix.
    if (options.url.rfind("http://", 0) != 0 && options.url.rfind("https://", 0) != 0)
    {
        m_error = "--server needs an http:// or https:// URL";
        return data::Value();
    }
    // The paths are appended with a slash of their own, and observe compares against this form; a
    // URL ending in "//" loses both.
    while (!options.url.empty() && options.url.back() == '/')
        options.url.pop_back();

    std::string directory = options.dataDir;
    if (directory.empty())
    {
        // mkdtemp writes the name it chose over the X's, so the pattern has to be a writable array
        // and not a string literal.
        char pattern[] = "/tmp/glazons-level-XXXXXX";
        if (::mkdtemp(pattern) == nullptr)
        {
            m_error = "no temporary directory could be made";
            return data::Value();
        }
        directory = run.temporaryDir = pattern;
    }
    else
    {
        std::error_code failed;
        // Before anything is made, the walk goes up from the asked folder to the outermost part
        // that does not exist yet. With /data there and /data/a/b asked for, it passes /data/a/b
        // and /data/a and ends with /data/a, so a refused run can remove both. The comparison with
        // parent_path stops at the root, which is its own parent.
        std::filesystem::path outermost;
        for (std::filesystem::path missing = std::filesystem::absolute(directory, failed);
             !missing.empty() && !std::filesystem::exists(missing, failed) && missing != missing.parent_path();
             missing = missing.parent_path())
            outermost = missing;
        std::filesystem::create_directories(directory, failed);
        // Noted before the folder itself is tested, so that parts made by a creation that stopped
        // half-way are removed too.
        if (!outermost.empty() && std::filesystem::is_directory(outermost, failed))
            run.createdDir = outermost.string();
        if (!std::filesystem::is_directory(directory))
        {
            m_error = "--data-dir " + directory + " is not a usable directory";
            return data::Value();
        }
    }

    std::string idError;
    // A folder that has no id yet and cannot be written is refused here, before any request is
    // sent.
    run.deviceId = folderDeviceId(directory, idError);
    if (run.deviceId.empty())
    {
        m_error = idError;
        return data::Value();
    }
    // The app's Java side would give the device's own id and the app's version; the runner is the
    // device here, and reports the version the headless app reports.
    native::setHostDeviceId(run.deviceId);
    native::setHostAppIdentity(package, glazons::HostAppVersion::kVersion,
                               glazons::HostAppVersion::kVersionCode);

    // The tokens that configure returns are handed to the store, the session and the level
    // manager, which fixes the order of the set-up: files, HTTP, store, session, levels.
    auto fileToken = utility::FileUtil::getInstance()->configure(directory);
    network::HttpClient* http = network::HttpClient::getInstance();
    http->setResponseObserver([&run](const network::HttpResponse& response) { run.observe(response); });
    auto httpToken = http->configure();
    // Responses are completed by this thread's pumping, never behind its back.
    http->setResposeCallbackDispatcher(nullptr);
    if (!options.caFile.empty())
        http->setSSLVerification(options.caFile);

    // The salt differs with the source of the settings, even when both hold the same text: the
    // file's has the device id appended, the environment's is used as it is. A data folder written
    // one way is therefore read under another salt the other way.
    data::DataManager* store = data::DataManager::getInstance();
    // As the app does, the settings file's store salt is bound to the device.
    store->setProtectionSalt(fromFile ? dataSalt + run.deviceId : dataSalt);
    auto dataToken = store->configure(fileToken, httpToken);
    run.storeConfigured = true;

    // Kept in the Impl and not as a local, because the level manager gets its address below and
    // record() sends through it later.
    run.session = std::make_unique<RunnerSession>(package);
    network::GameServerSessionManager& session = *run.session;
    session.setProtectionSalt(masterSalt);
    session.setSignInSigning(prefix, constant);
    // A stored configuration from an earlier run is used until the server's arrives.
    session.configure(fileToken, httpToken, options.url);

    level::LevelManager* levels = level::LevelManager::getInstance();
    levels->setProtectionSalt(levelSalt);
    // The runner refreshes once itself and waits for it.
    levels->setAutoRefreshLevelData(false);
    levels->setMasterConfigSource(&session);
    levels->configure(fileToken, httpToken, dataToken);

    std::string where = " at " + options.url;
    // Written by the callbacks while pumpUntil runs, and reset before each further request. They
    // belong to this call, so responses must not be dispatched any more once a time-out has ended
    // it.
    bool done = false;
    bool ok = false;
    if (!session.connectToGameServer(run.callbacks.create<void(bool)>([&](bool result) {
            done = true;
            ok = result;
        })))
    {
        m_error = "could not send the sign-in to the game server" + where;
        return data::Value();
    }
    if (!run.pumpUntil([&] { return done; }))
    {
        m_timedOut = true;
        m_error = "the game server" + where + " did not answer the sign-in within " +
                  std::to_string(options.timeoutSeconds) + " s";
        return data::Value();
    }
    if (!ok)
    {
        // Only a 401 or 403 that the server itself sent brings the hint about the signing
        // settings; a refused connection or a status of 500 is told by its cause alone.
        const Answer& answer = run.answers["signin"];
        m_error = "could not sign in to the game server" + where + ": " + causeOf(answer);
        // The server answers a sign-in whose key it cannot reproduce with a refusal.
        if (answer.seen && answer.transferError == 0 && (answer.status == 401 || answer.status == 403))
            m_error += ": the server refused the sign-in's signature (see " + std::string(kEnvSignInPrefix) + " and " +
                       kEnvSignInConstant + ")";
        return data::Value();
    }
    // A callback that reports success is not enough; the session must also be connected and know
    // its user.
    if (!session.isConnectedToGameServer() || session.gameServerUserId().empty())
    {
        m_error = "could not sign in to the game server" + where + ": the sign-in answer holds no user id or token";
        return data::Value();
    }

    done = false;
    ok = false;
    // The configuration handed to the callback is not used here: the level manager was given the
    // session as its source.
    session.receiveMasterConfig(run.callbacks.create<void(bool, const data::Value&)>([&](bool result, const data::Value&) {
        done = true;
        ok = result;
    }));
    if (!run.pumpUntil([&] { return done; }))
    {
        m_timedOut = true;
        m_error = "the game server" + where + " did not send the master configuration within " +
                  std::to_string(options.timeoutSeconds) + " s";
        return data::Value();
    }
    if (!ok)
    {
        m_error = "the game server" + where + " sent no valid master configuration: " + causeOf(run.answers["master"]);
        return data::Value();
    }

    // The refresh tells its counts by an event and its end by the callback. The listener is added
    // before the refresh starts, or the counts in the outcome could stay at zero.
    auto listener = run.listeners.create([this](const std::string&, const data::Value& payload) {
        m_outcome.downloaded = payload.at(level::LevelManager::kEventParamDownloaded).asInt();
        m_outcome.failed = payload.at(level::LevelManager::kEventParamFailed).asInt();
    });
    utility::EventDispatcher::getInstance()->addListener(listener,
                                                         level::LevelManager::kEventKeyRefreshAllLevelDataCompleted);
    done = false;
    int refreshed = 0;
    levels->refreshAllLevelData(run.callbacks.create<void(int)>([&](int count) {
        done = true;
        refreshed = count;
    }));
    if (!run.pumpUntil([&] { return done; }))
    {
        m_timedOut = true;
        m_error = "the level files did not arrive within " + std::to_string(options.timeoutSeconds) + " s";
        return data::Value();
    }
    // Zero is let through, and downloads that failed are merely counted: the run goes on as long
    // as the level to play is in the cache, which the checks below find out.
    if (refreshed < 0)
    {
        m_error = "the master configuration could not be read as a level catalogue";
        return data::Value();
    }

    run.id = level::LevelId(options.world, options.levelNumber);
    // Tells a level that the server does not offer from one whose file did not arrive; each has
    // its own message.
    if (levels->getLevelMetaData(run.id).getType() == data::Value::kNull)
    {
        m_error = "level " + levelText(run.id) + " is not in the game server's catalogue";
        return data::Value();
    }
    data::Value file = levels->getLevelData(run.id);
    if (file.getType() != data::Value::kMap || file.at("level").getType() != data::Value::kMap)
    {
        m_error = "level " + levelText(run.id) + " has no good level file in the cache (its download failed)";
        return data::Value();
    }
    return file;
}

// To be called once the play has ended. The result already holds what the recorder told it; the
// rest is added here, then it is saved, sent and waited for.
bool ServerRun::record(const RunSummary& summary)
{
    Impl& run = *m_impl;
    level::LevelManager* levels = level::LevelManager::getInstance();

    level::LevelResult& result = run.result;
    result.setLevelId(run.id);
    // The goal is tested first, so a play that reaches it with its last move is won although the
    // limit is reached as well. A run that merely ran out of plays is recorded as quit.
    if (summary.goalReached)
        result.setLevelFinishStatus(level::kLevelFinishStatusWon);
    else if (summary.limitReached || summary.noMoveLeft)
        result.setLevelFinishStatus(level::kLevelFinishStatusLost);
    else
        result.setLevelFinishStatus(level::kLevelFinishStatusQuit);
    result.setScore(summary.score);
    result.setStarsAchieved(summary.stars);
    // Without a limit movesLeft is -1, which is no count to record.
    if (summary.hasLimit)
        result.setLimitRemaining(summary.movesLeft);

    // The interpreter's completion only traces; the runner also waits for the server's answer.
    bool done = false;
    bool posted = false;
    // The function refers to locals of record(), so no other level result may be saved through the
    // interpreter after the return; the Impl's destructor takes it out.
    collapse::LevelResultInterpreter::setSendFunction(
        [&](const level::LevelResult& record, utility::CallbackFunction<void(bool)> completion) {
            run.session->getLevelService().sendLevelResult(
                record, run.callbacks.create<void(bool)>([&done, &posted, completion](bool ok) {
                    // The interpreter's own completion is still called, so its part ends as it
                    // would without the runner in between.
                    done = true;
                    posted = ok;
                    completion(ok);
                }));
        });
    collapse::LevelResultInterpreter interpreter;
    interpreter.saveLevelResult(result);

    // Asked after the save, which records the progress; asked before, it would show the next level
    // as it stood without this play.
    level::LevelId next = levels->getNextLevel(run.id);
    if (!next.isNull())
    {
        m_outcome.nextLevel = levelText(next);
        m_outcome.nextUnlocked = levels->isLevelUnlocked(next);
    }
    // Written out ahead of the wait, so the progress is in the data folder even when the server
    // refuses the result or does not answer.
    data::DataManager::getInstance()->flush(true);

    if (!run.pumpUntil([&] { return done; }))
    {
        m_timedOut = true;
        m_error = "the game server did not answer the level result within " +
                  std::to_string(run.options.timeoutSeconds) + " s";
        return false;
    }
    // Set only once an answer came; after a time-out it keeps its default of false.
    m_outcome.posted = posted;
    if (!posted)
    {
        m_error = "the game server did not accept the level result: " + causeOf(run.answers["result"]);
        return false;
    }
    return true;
}

// Points into the Impl, so it must not be used after the ServerRun is gone.
PlayRecorder* ServerRun::recorder()
{
    return &m_impl->recorder;
}

// Empty until prepare() has read or made the id.
const std::string& ServerRun::deviceId() const
{
    return m_impl->deviceId;
}

std::string outcomeText(const ServerOutcome& outcome)
{
    std::string text = "level files: " + std::to_string(outcome.downloaded) + " downloaded, " +
                       std::to_string(outcome.failed) + " failed\n";
    if (outcome.nextLevel.empty())
        text += "next level: none\n";
    else
        text += "next level " + outcome.nextLevel + ": " + (outcome.nextUnlocked ? "unlocked" : "locked") + "\n";
    text += std::string("result posted: ") + (outcome.posted ? "yes" : "no") + "\n";
    return text;
}

// The summary's JSON is parsed back and extended, so both forms of the report share one source.
// The names added here must differ from those of summaryJson, or they would replace its values.
// next_level is an empty string when there is none.
std::string outcomeJson(const RunSummary& summary, const ServerOutcome& outcome)
{
    data::JsonValueFormatter json;
    data::Value value = json.parseString(summaryJson(summary));
    value["downloaded"] = outcome.downloaded;
    value["failed"] = outcome.failed;
    value["next_level"] = outcome.nextLevel;
    value["next_unlocked"] = outcome.nextUnlocked;
    value["result_posted"] = outcome.posted;
    return json.serializeToString(value);
}

} // namespace korvane::levelrunner
