/*
 * Carries each request to a worker and back: send queues a job, runTransfer performs it and puts
 * the response in a shared queue, the dispatcher, if one is set, is told, and
 * dispatchResponseCallbacks takes one response out and runs its completion. The queue, the
 * dispatcher and the file settings live outside the client, in one state under one mutex.
 * Dispatcher, observer and completion run with that mutex released, so they may call back into the
 * client. The time-outs and the verbose flag are atomics instead.
 */
#include "network/KVHttpClient.h"

#include "network/KVCURLRaii.h"
#include "network/KVHttpRequest.h"
#include "network/KVHttpResponse.h"
#include "platform/system/FrameNotes.h"
#include "utility/KVLog.h"
#include "utility/KVThreadPool.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <utility>

namespace korvane::network
{

namespace
{

// Module-wide state shared by the workers and the main thread, all under one mutex.
struct SharedState
{
    std::mutex mutex;
    // Set by the first send, even one with a null request; until then dispatchResponseCallbacks
    // returns at once.
    bool queueCreated = false;
    std::deque<HttpResponse*> finished;
    // Null once the client is destroyed; a worker that then finishes still queues its response but
    // calls no dispatcher.
    HttpClient* client = nullptr;
    HttpClient::Dispatcher dispatcher;
    std::string caFile;
    std::string cookieFile;
    bool plainHttpRedirects = false;
};

SharedState& shared()
{
    static SharedState* state = new SharedState(); // outlives every worker, even at process exit
    return *state;
}

// libcurl's write callback for the header lines, without a limit. It must return the full byte
// count, since libcurl takes any other number as a failed write.
size_t appendBytes(char* data, size_t size, size_t count, void* target)
{
    size_t bytes = size * count;
    auto* buffer = static_cast<std::vector<char>*>(target);
    buffer->insert(buffer->end(), data, data + bytes);
    return bytes;
}

// The body as it arrives, cut off at the request's limit: a short return makes the transfer fail
// at once, before the body can hold more than the limit.
struct BoundedBody
{
    std::vector<char>* bytes = nullptr;
    size_t limit = 0;
    bool exceeded = false;
};

size_t appendBoundedBytes(char* data, size_t size, size_t count, void* target)
{
    size_t bytes = size * count;
    auto* body = static_cast<BoundedBody*>(target);
    // The size is clamped to the limit first, so the unsigned subtraction cannot wrap. With a
    // limit of 100 and 90 bytes held, a chunk of 10 fits and one of 11 is refused whole.
    if (bytes > body->limit - std::min(body->limit, body->bytes->size()))
    {
        body->exceeded = true;
        return 0;
    }
    body->bytes->insert(body->bytes->end(), data, data + bytes);
    return bytes;
}

std::string withoutQuery(const std::string& url)
{
    // The query may carry the session token.
    return url.substr(0, url.find('?'));
}

} // namespace

HttpClient* HttpClient::getInstance()
{
    SharedState& state = shared();
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        if (state.client != nullptr)
            return state.client;
    }
    auto* client = new HttpClient();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.client = client;
    return client;
}

HttpClient::HttpClient() : m_pool(nullptr)
{
    // Once, before any worker makes a handle: libcurl's global set-up is not for racing threads.
    static const CURLcode globalInit = curl_global_init(CURL_GLOBAL_DEFAULT);
    (void)globalInit;
    m_pool = std::make_unique<korvane::utility::ThreadPool>(kWorkerCount);
}

HttpClient::~HttpClient()
{
    SharedState& state = shared();
    Dispatcher dispatcher;
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        if (state.client == this)
            state.client = nullptr;
        // Swapped into a local and destroyed after the lock is released, because whatever the
        // function captured may run its own destructor code, and that must not meet a held mutex.
        dispatcher.swap(state.dispatcher);
    }
    dispatcher = nullptr;
    // A worker at the end of runTransfer takes the shared mutex, so the pool is destroyed with it
    // released, and after the client pointer was cleared.
    m_pool.reset();
}

korvane::utility::ConfigToken<HttpClient> HttpClient::configure()
{
    return korvane::utility::ConfigToken<HttpClient>::valid();
}

void HttpClient::setResposeCallbackDispatcher(Dispatcher dispatcher)
{
    SharedState& state = shared();
    Dispatcher previous;
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        // The old dispatcher leaves through the local, so it too is destroyed outside the lock.
        previous.swap(state.dispatcher);
        state.dispatcher = std::move(dispatcher);
    }
}

void HttpClient::send(HttpRequest* request)
{
    SharedState& state = shared();
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        state.queueCreated = true;
    }
    if (request == nullptr)
        return;
    // The job holds a bare pointer: the request stays alive until dispatchResponseCallbacks
    // deletes it after its completion.
    m_pool->queueJob([this, request]() { runTransfer(request); });
}

void HttpClient::runTransfer(HttpRequest* request)
{
    SharedState& state = shared();
    TransferSettings settings;
    settings.connectTimeoutMilliseconds = m_connectTimeoutMilliseconds.load();
    settings.totalTimeoutMilliseconds = m_totalTimeoutMilliseconds.load();
    std::string caFile;
    std::string cookieFile;
    {
        // Copied out so that the transfer itself runs without the lock; a setting changed
        // meanwhile counts only for transfers that start later.
        std::lock_guard<std::mutex> lock(state.mutex);
        caFile = state.caFile;
        cookieFile = state.cookieFile;
        settings.plainHttpRedirects = state.plainHttpRedirects;
    }
    // These point into the two local strings, which must therefore live as long as the transfer.
    // An empty setting is passed as null.
    settings.caFile = caFile.empty() ? nullptr : caFile.c_str();
    settings.cookieFile = cookieFile.empty() ? nullptr : cookieFile.c_str();

    // libcurl requires at least CURL_ERROR_SIZE bytes here. Zeroing them makes a failure without a
    // message read as empty text, and keeps the last byte as terminator for the strncpy below.
    char errorBuffer[CURL_ERROR_SIZE > 256 ? CURL_ERROR_SIZE : 256];
    std::memset(errorBuffer, 0, sizeof(errorBuffer));

    auto* response = new HttpResponse(request);
    long status = -1;
    bool success = false;
    int32_t transferError = CURLE_OK;
    BoundedBody body;
    body.bytes = &response->body();
    body.limit = request->getMaxBodyBytes();
    {
        // The block ends the CURLRaii object, which was given pointers to the body, the headers
        // and the error buffer, before those are changed or handed on.
        CURLRaii curl;
        if (curl.init(request, settings, &appendBoundedBytes, &body, &appendBytes, &response->headers(),
                      errorBuffer) &&
            curl.setMethodOptions(request, settings))
        {
            success = curl.perform(&status);
            transferError = static_cast<int32_t>(curl.lastResult());
        }
        else if (request->getMethod() != HttpRequest::GET && request->getMethod() != HttpRequest::POST &&
                 request->getMethod() != HttpRequest::PUT && request->getMethod() != HttpRequest::DELETE)
        {
            // Reached when the set-up failed for a method outside the four, such as UNSET. The
            // transfer never ran, so the status stays -1 and the transfer error stays CURLE_OK.
            std::strncpy(errorBuffer, "HTTP method not set", sizeof(errorBuffer) - 1);
        }
    }
    if (body.exceeded)
    {
        success = false;
        std::snprintf(errorBuffer, sizeof(errorBuffer), "the answer's body is larger than the limit of %zu bytes",
                      body.limit);
        // What was received is cut off: no caller may take it for the answer.
        response->body().clear();
        // clear() alone keeps the capacity; this asks for the memory back while the response waits
        // in the queue.
        response->body().shrink_to_fit();
    }
    response->setStatusCode(static_cast<int32_t>(status));
    // The code for a refused write is set explicitly for a body over the limit;
    // RequestFailure::transferCause words it as an answer larger than the request takes.
    response->setTransferError(body.exceeded ? CURLE_WRITE_ERROR : transferError);
    response->setSuccess(success);
    if (!success)
        response->setErrorText(std::string(errorBuffer, strnlen(errorBuffer, sizeof(errorBuffer))));

    if (!success && m_verbose)
        korvane::utility::kvwarn("WARNING: HTTP Request to %s failed!",
                                 withoutQuery(request->getUrl()).c_str());

    Dispatcher dispatcher;
    bool clientAlive = false;
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        // Queued before the dispatcher is called, so the main thread finds it there. From the
        // unlock on, the main thread may complete and delete both the response and its request, so
        // neither is touched below, and the warning above reads the URL first.
        state.finished.push_back(response);
        clientAlive = state.client != nullptr;
        if (clientAlive)
            dispatcher = state.dispatcher;
    }
    // Completions belong to the main thread: without a dispatcher the response waits in the queue.
    if (clientAlive && dispatcher)
        dispatcher(this);
}

void HttpClient::dispatchResponseCallbacks()
{
    SharedState& state = shared();
    HttpResponse* response = nullptr;
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        if (!state.queueCreated || state.finished.empty())
            return;
        // Taken out under the lock but completed outside it, so a completion may send the next
        // request.
        response = state.finished.front();
        state.finished.pop_front();
    }
    HttpRequest* request = response->getRequest();
    if (platform::frames::listening())
    {
        // The path only: a query or the host may carry ids and keys.
        const std::string& url = request->getUrl();
        const std::size_t scheme = url.find("://");
        const std::size_t start = url.find('/', scheme == std::string::npos ? 0 : scheme + 3);
        const std::string path = start == std::string::npos ? "/" : url.substr(start, url.find_first_of("?#", start) - start);
        platform::frames::note("HTTP answer " + path);
    }
    if (m_observer)
        m_observer(*response);
    HttpRequest::Completion completion = request->getCompletion();
    completion(response);
    // Both objects end here, after the completion returned: a completion must copy what it wants
    // to keep and must not delete either one.
    delete request;
    delete response;
}

void HttpClient::setTimeouts(long connectMilliseconds, long totalMilliseconds)
{
    // Each value falls back on its own: setTimeouts(500, 0) gives 500 ms to connect and 60000 ms
    // in total. runTransfer loads both once at its start, so a running transfer keeps its old
    // ones.
    m_connectTimeoutMilliseconds = connectMilliseconds > 0 ? connectMilliseconds : kConnectTimeoutSeconds * 1000L;
    m_totalTimeoutMilliseconds = totalMilliseconds > 0 ? totalMilliseconds : kTotalTimeoutSeconds * 1000L;
}

void HttpClient::setSSLVerification(const std::string& caFile)
{
    SharedState& state = shared();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.caFile = caFile;
}

void HttpClient::enableCookies(const char* path)
{
    // Null keeps the file set earlier, while an empty path replaces it and reaches the transfer as
    // null.
    if (path == nullptr)
        return;
    SharedState& state = shared();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.cookieFile = path;
}

void HttpClient::setPlainHttpRedirectsAllowed(bool allowed)
{
    SharedState& state = shared();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.plainHttpRedirects = allowed;
}

void HttpClient::setResponseObserver(ResponseObserver observer)
{
    // Not under the mutex: set it on the thread that runs dispatchResponseCallbacks, which reads
    // it there.
    m_observer = std::move(observer);
}

size_t HttpClient::pendingResponseCount() const
{
    // Counts finished responses only, not requests still waiting for a worker or in transfer.
    SharedState& state = shared();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.finished.size();
}

} // namespace korvane::network
