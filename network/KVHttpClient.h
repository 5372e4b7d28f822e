// Runs every HTTP and HTTPS request of the program on four worker threads and completes each finished
// response on the main thread, one per dispatchResponseCallbacks call, in the order they finished.
#pragma once

#include "utility/KVConfigToken.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>

namespace korvane::utility
{
class ThreadPool;
}

namespace korvane::network
{

class HttpRequest;
class HttpResponse;

class HttpClient
{
public:
    using Dispatcher = std::function<void(HttpClient*)>;
    // Sees every response on the main thread just before its completion runs.
    using ResponseObserver = std::function<void(const HttpResponse&)>;

    static HttpClient* getInstance();

    virtual korvane::utility::ConfigToken<HttpClient> configure();
    virtual ~HttpClient();

    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Called once per finished response, on the worker that finished it; start-up installs one that
    // posts dispatchResponseCallbacks to the main thread. Without one, finished responses wait in the
    // queue for the main thread's next dispatchResponseCallbacks.
    void setResposeCallbackDispatcher(Dispatcher dispatcher);

    // Takes the request (the caller must not touch it afterwards) and returns at once; null does nothing.
    void send(HttpRequest* request);

    // Completes the oldest finished response: runs its request's completion (nothing when the owner is
    // gone), then deletes the request and the response. One response per call.
    void dispatchResponseCallbacks();

    // The CA file trusted for HTTPS; empty uses libcurl's own trust store. Verification stays on.
    void setSSLVerification(const std::string& caFile);
    // Reads and stores cookies in that file; null does nothing.
    void enableCookies(const char* path);

    // The connect and total time-outs of every later transfer (30 s and 60 s unless set); a value
    // that is not positive restores its default. Tests shorten them to see a slow answer time out.
    void setTimeouts(long connectMilliseconds, long totalMilliseconds);

    // Only decides whether a failed request is logged.
    void setVerbose(bool verbose) { m_verbose = verbose; }
    bool isVerbose() const { return m_verbose; }

    // Whether GET and DELETE follow a redirect to plain HTTP. Off: only HTTPS redirects are followed.
    // Test builds turn it on to redirect within the local plain-HTTP server.
    void setPlainHttpRedirectsAllowed(bool allowed);

    // Finished responses not yet completed.
    size_t pendingResponseCount() const;

    // A tool that must say why a service failed (the service's own answer is only a yes or no) looks
    // at the responses through this; an empty function removes it.
    void setResponseObserver(ResponseObserver observer);

private:
    HttpClient();

    void runTransfer(HttpRequest* request);

    static constexpr int kConnectTimeoutSeconds = 30;
    static constexpr int kTotalTimeoutSeconds = 60;
    static constexpr int kWorkerCount = 4;

    std::atomic<bool> m_verbose{false};
    std::atomic<long> m_connectTimeoutMilliseconds{kConnectTimeoutSeconds * 1000L};
    std::atomic<long> m_totalTimeoutMilliseconds{kTotalTimeoutSeconds * 1000L};
    ResponseObserver m_observer;
    std::unique_ptr<korvane::utility::ThreadPool> m_pool;
};

} // namespace korvane::network
