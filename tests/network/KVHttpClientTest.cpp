/*
 * Drives the HTTP client over real connections to a local server and checks what reaches the
 * completion callbacks. A request is created on the heap and handed to the client, a worker
 * carries out the transfer, and the finished response waits in a queue until a dispatch call runs
 * its completion on the calling thread. Each dispatch handles one response, so tests pair every
 * send with a dispatch. The client is a shared instance whose settings outlast a test, which is
 * why the fixture resets them and empties the queue.
 */
#include "network/KVHttpClient.h"
#include "network/KVHttpRequest.h"
#include "network/KVHttpResponse.h"
#include "tests/support/KVLogCapture.h"
#include "tests/support/KVTestServer.h"
#include "utility/KVCallbackList.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

using korvane::network::HttpClient;
using korvane::network::HttpRequest;
using korvane::network::HttpResponse;
using korvane::test::TestServer;
using korvane::utility::CallbackList;

namespace
{

// A copy of what the completion saw. The values are copied because the request is deleted by the
// dispatch that runs the completion, so pointers into it could not be read afterwards.
struct Answer
{
    // Tells a completion that did not run from one that reported a failure, since success is false
    // in both cases.
    bool called = false;
    bool success = false;
    int status = 0;
    std::string body;
    std::string headers;
    std::string error;
    int requestId = 0;
    std::thread::id thread;
};

// A request that reports its own deletion.
class TrackedRequest : public HttpRequest
{
public:
    // The counter belongs to the test and must outlive the request.
    explicit TrackedRequest(std::atomic<int>* deleted) : m_deleted(deleted) {}
    // Runs when the client deletes the request through its base class, which is how a test can
    // count the requests freed.
    ~TrackedRequest() override { ++*m_deleted; }

private:
    std::atomic<int>* m_deleted;
};

// Fixture with one server for the whole suite and a fresh callback list per test. Its helpers
// split a request into creating, waiting and dispatching, so a test can look at the state in
// between.
class HttpClientTest : public ::testing::Test
{
protected:
    // Started once, as every test can use the same server; the pointer is static because it is
    // shared by fixture objects that exist one after another.
    static void SetUpTestSuite() { s_server = new TestServer(); }
    static void TearDownTestSuite()
    {
        delete s_server;
        s_server = nullptr;
    }

    void SetUp() override
    {
        // The skip leaves SetUp before the client is fetched, so client stays null and TearDown
        // has to test for that.
        if (!s_server->running())
            GTEST_SKIP() << "the local test server could not be started (python3 and openssl are needed)";
        client = HttpClient::getInstance();
        // With no dispatcher, finished responses stay queued until the test itself dispatches
        // them, which makes the moment of each completion predictable.
        client->setResposeCallbackDispatcher(nullptr);
        // The test server's certificate is signed by its own authority, so HTTPS requests succeed
        // only while this file is the one trusted.
        client->setSSLVerification(s_server->caFile());
        client->setPlainHttpRedirectsAllowed(true);
        client->setVerbose(false);
    }

    void TearDown() override
    {
        if (client != nullptr)
        {
            // Removed before draining, so that a test's dispatcher is not left on the shared
            // client. A response left in the queue would satisfy the next test's wait and be
            // dispatched in place of its own.
            client->setResposeCallbackDispatcher(nullptr);
            while (client->pendingResponseCount() > 0)
                client->dispatchResponseCallbacks();
        }
    }

    // Returns a request that is not yet sent; ownership passes to the client with send. The answer
    // is written during dispatch, so it has to stay alive and at the same address until then.
    HttpRequest* makeRequest(int method, const std::string& url, Answer* answer)
    {
        auto* request = new HttpRequest();
        request->setMethod(method);
        request->setUrl(url);
        request->setCompletion(callbacks.create<void(HttpResponse*)>(
            [answer](HttpResponse* response)
            {
                answer->called = true;
                answer->success = response->isSuccess();
                answer->status = response->getStatusCode();
                answer->body = response->getBodyString();
                // The headers are a range of characters, joined here into one string so that tests
                // can search it.
                answer->headers.assign(response->getHeaders().begin(), response->getHeaders().end());
                answer->error = response->getErrorText();
                answer->requestId = response->getRequest()->getId();
                answer->thread = std::this_thread::get_id();
            }));
        return request;
    }

    // Waits (without dispatching) until that many finished responses are queued.
    bool waitForQueued(size_t count)
    {
        // A steady clock is used so that a change of the system time cannot shorten or stretch the
        // 30 seconds.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // Satisfied by at least that many responses; older ones still in the queue count too.
        while (client->pendingResponseCount() < count)
        {
            if (std::chrono::steady_clock::now() > until)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    // Performs one whole exchange. The queue must be empty beforehand, because the dispatch takes
    // the response that finished first, which could otherwise belong to another request.
    Answer run(int method, const std::string& url, const std::string& body = "",
               const std::vector<std::string>& headers = {})
    {
        Answer answer;
        HttpRequest* request = makeRequest(method, url, &answer);
        request->setBody(body);
        request->setHeaders(headers);
        client->send(request);
        EXPECT_TRUE(waitForQueued(1)) << url;
        client->dispatchResponseCallbacks();
        EXPECT_TRUE(answer.called) << url;
        return answer;
    }

    static TestServer* s_server;
    HttpClient* client = nullptr;
    // Owns the completions. A completion whose list has been destroyed is skipped, so this list
    // has to live until the responses are dispatched.
    CallbackList callbacks;
};

TestServer* HttpClientTest::s_server = nullptr;

TEST_F(HttpClientTest, reportsStatusBodyAndErrorTextForEachKindOfAnswer)
{
    // A port on which nothing listens, so the connection itself is refused and no HTTP answer
    // exists.
    const std::string refused =
        "http://127.0.0.1:" + std::to_string(TestServer::unusedPort()) + "/status/200";
    // The cases separate two kinds of failure. An HTTP answer such as 404 keeps its status and
    // body and has no error text, while a transfer that yields no answer has status -1 and an
    // error text. Redirects are followed for GET and DELETE; POST and PUT get the 302 or 303
    // itself as their result.
    struct Case
    {
        const char* what;
        int method;
        std::string url;
        bool success;
        int status;
        const char* body; // expected within the body
        bool errorText;   // a transfer error text is expected
    } cases[] = {
        {"plain success", HttpRequest::GET, s_server->httpUrl("/status/200"), true, 200, "status 200", false},
        {"other 2xx", HttpRequest::GET, s_server->httpUrl("/status/204"), true, 204, "", false},
        {"not found", HttpRequest::GET, s_server->httpUrl("/status/404"), false, 404, "status 404", false},
        {"server error", HttpRequest::POST, s_server->httpUrl("/status/500"), false, 500, "status 500",
         false},
        {"refused port", HttpRequest::GET, refused, false, -1, "", true},
        {"dropped connection", HttpRequest::GET, s_server->httpUrl("/drop"), false, -1, "", true},
        {"https with the test CA", HttpRequest::GET, s_server->httpsUrl("/status/200"), true, 200,
         "status 200", false},
        {"GET follows a redirect", HttpRequest::GET, s_server->httpUrl("/redirect/302?to=/status/201"), true,
         201, "status 201", false},
        {"DELETE follows a redirect", HttpRequest::DELETE, s_server->httpsUrl("/redirect/307?to=/echo"), true,
         200, "DELETE", false},
        {"POST does not follow a redirect", HttpRequest::POST,
         s_server->httpUrl("/redirect/302?to=/status/200"), false, 302, "moved", false},
        {"PUT does not follow a redirect", HttpRequest::PUT,
         s_server->httpsUrl("/redirect/303?to=/status/200"), false, 303, "moved", false},
        {"unset method makes no transfer", HttpRequest::UNSET, s_server->httpUrl("/status/200"), false, -1,
         "", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Answer answer = run(c.method, c.url);
        EXPECT_EQ(answer.success, c.success);
        EXPECT_EQ(answer.status, c.status);
        // An empty expected text is found in any body, so such cases say nothing about the
        // content.
        EXPECT_NE(answer.body.find(c.body), std::string::npos) << answer.body;
        EXPECT_EQ(!answer.error.empty(), c.errorText) << answer.error;
    }
}

TEST_F(HttpClientTest, refusesAServerCertificateThatNoTrustedAuthoritySigned)
{
    // Replaces the test authority that SetUp installed, so the server's certificate no longer
    // leads to a trusted one.
    client->setSSLVerification("");
    Answer answer = run(HttpRequest::GET, s_server->httpsUrl("/status/200"));
    EXPECT_FALSE(answer.success);
    // The failed handshake comes before any HTTP exchange, hence no status and, below, no body.
    EXPECT_EQ(answer.status, -1);
    EXPECT_FALSE(answer.error.empty());
    EXPECT_TRUE(answer.body.empty());
}

TEST_F(HttpClientTest, followsRedirectsOnlyToHttpsUnlessPlainHttpIsAllowed)
{
    client->setPlainHttpRedirectsAllowed(false);
    // The request starts on HTTPS and is sent on to plain HTTP. It must fail, and the target's
    // body must not come through.
    Answer toPlain =
        run(HttpRequest::GET, s_server->httpsUrl("/redirect/302?to=" + s_server->httpUrl("/status/200")));
    EXPECT_FALSE(toPlain.success);
    EXPECT_FALSE(toPlain.error.empty());
    EXPECT_EQ(toPlain.body.find("status 200"), std::string::npos);

    // The scheme of the target decides, not a downgrade: a redirect from plain HTTP to plain HTTP
    // is refused as well.
    Answer withinPlain = run(HttpRequest::DELETE, s_server->httpUrl("/redirect/302?to=/status/200"));
    EXPECT_FALSE(withinPlain.success);

    // The other direction is allowed, even though the first request goes over plain HTTP.
    Answer toSecure =
        run(HttpRequest::GET, s_server->httpUrl("/redirect/302?to=" + s_server->httpsUrl("/status/200")));
    EXPECT_TRUE(toSecure.success) << toSecure.error;
    EXPECT_EQ(toSecure.status, 200);
    // The headers hold the redirect's status line and the final one, in order.
    size_t first = toSecure.headers.find("HTTP/1.1 302");
    size_t last = toSecure.headers.find("HTTP/1.1 200");
    EXPECT_NE(first, std::string::npos);
    EXPECT_NE(last, std::string::npos);
    EXPECT_LT(first, last);
}

TEST_F(HttpClientTest, sendsMethodHeadersAndBodyAsGiven)
{
    // The echo answers with the method, the path, the headers, an empty line and the body.
    // Searching with rfind at position 0 pins the method and path to the very start, and the two
    // line breaks before "a=1" pin the body to its place behind the headers.
    Answer put = run(HttpRequest::PUT, s_server->httpUrl("/echo"), "a=1&b=%20",
                     {"X-Test-One: first", "Content-type: application/json; charset=utf-8"});
    ASSERT_TRUE(put.success) << put.error;
    EXPECT_EQ(put.body.rfind("PUT\n/echo\n", 0), 0u) << put.body;
    EXPECT_NE(put.body.find("X-Test-One: first"), std::string::npos);
    EXPECT_NE(put.body.find("Content-type: application/json; charset=utf-8"), std::string::npos);
    EXPECT_NE(put.body.find("\n\na=1&b=%20"), std::string::npos);
    EXPECT_NE(put.headers.find("X-Echo-Method: PUT"), std::string::npos);

    // A POST without a body still has to announce a length of 0, so that the server knows there is
    // nothing to wait for.
    Answer emptyPost = run(HttpRequest::POST, s_server->httpUrl("/echo"));
    ASSERT_TRUE(emptyPost.success) << emptyPost.error;
    EXPECT_EQ(emptyPost.body.rfind("POST\n", 0), 0u);
    EXPECT_NE(emptyPost.body.find("Content-Length: 0"), std::string::npos) << emptyPost.body;
}

TEST_F(HttpClientTest, deliversALargeBodyByteForByte)
{
    // 3 MiB and 17 bytes, 3145745 in all: large enough to arrive in many pieces, and not a round
    // size, so a lost last piece would show.
    const size_t size = 3 * 1024 * 1024 + 17;
    Answer answer = run(HttpRequest::GET, s_server->httpsUrl("/bytes/" + std::to_string(size)));
    ASSERT_TRUE(answer.success) << answer.error;
    ASSERT_EQ(answer.body.size(), size);
    // The server sends i % 256 at position i. The step of 4099 is 16 * 256 + 3, so the expected
    // value moves on by 3 with each sample (0, 3, 6), and shifted or repeated blocks do not match
    // by chance. An assertion ends the loop at the first wrong byte.
    for (size_t i = 0; i < size; i += 4099)
        ASSERT_EQ(static_cast<unsigned char>(answer.body[i]), i % 256) << i;
}

// A redirect chain is followed for at most ten hops; a longer one, or a loop, fails the request.
TEST_F(HttpClientTest, followsAtMostTenRedirectsAndEndsALoopAsAFailure)
{
    // Ten hops are still within the limit; the eleventh in the case below is the first one too
    // many.
    Answer ten = run(HttpRequest::GET, s_server->httpUrl("/hops/10"));
    EXPECT_TRUE(ten.success) << ten.error;
    EXPECT_EQ(ten.body, "arrived");

    for (const char* path : {"/hops/11", "/loop"})
    {
        SCOPED_TRACE(path);
        Answer answer = run(HttpRequest::GET, s_server->httpsUrl(path));
        EXPECT_FALSE(answer.success);
        EXPECT_FALSE(answer.error.empty());
        // The final page must not be delivered along with the failure.
        EXPECT_NE(answer.body, "arrived");
    }
}

// The body limit is checked while the answer arrives: a gigabyte answer fails after the limit, and
// the process never holds more than about the limit for it.
TEST_F(HttpClientTest, anAnswerLargerThanTheRequestsLimitFailsWhileItArrives)
{
    // The first two cases mark the edge: a body of 1000 bytes passes a limit of 1000, one of 1001
    // does not.
    struct Case
    {
        const char* name;
        std::string path;
        size_t limit; // 0: the default
        bool success;
    };
    const Case cases[] = {
        {"at the limit", "/bytes/1000", 1000, true},
        {"one byte over", "/bytes/1001", 1000, false},
        {"a gigabyte under the default limit", "/stream/1073741824", 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // ru_maxrss is the highest memory use of the process so far and does not fall again, so
        // the difference taken later is the growth of that peak during the request.
        rusage before{};
        getrusage(RUSAGE_SELF, &before);
        Answer answer;
        HttpRequest* request = makeRequest(HttpRequest::GET, s_server->httpUrl(c.path), &answer);
        if (c.limit != 0)
            request->setMaxBodyBytes(c.limit);
        // Read before send, because the client owns the request from then on and has deleted it by
        // the time the value is needed.
        const size_t limit = request->getMaxBodyBytes();
        client->send(request);
        ASSERT_TRUE(waitForQueued(1));
        client->dispatchResponseCallbacks();
        ASSERT_TRUE(answer.called);
        EXPECT_EQ(answer.success, c.success) << answer.error;
        if (c.success)
        {
            EXPECT_EQ(answer.body.size(), limit);
            continue;
        }
        // The text names the limit in force, which for the third case also shows that the default
        // was applied.
        EXPECT_NE(answer.error.find("larger than the limit of " + std::to_string(limit) + " bytes"), std::string::npos)
            << answer.error;
        // The part that had arrived before the limit was passed is dropped, not handed over as a
        // short body.
        EXPECT_TRUE(answer.body.empty());
        rusage after{};
        // With the default limit of 32 MiB the allowed growth is 4 * 32768 + 65536 = 196608 KiB,
        // or 192 MiB, far below the gigabyte on offer. For a limit of 1000 the division gives 0
        // and only the 64 MiB of slack remain.
        getrusage(RUSAGE_SELF, &after);
        // ru_maxrss is in KiB; the body's buffer may double once past the limit.
        EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 4 * static_cast<long>(limit / 1024) + 64 * 1024);
    }
    EXPECT_EQ(HttpRequest().getMaxBodyBytes(), 32u * 1024u * 1024u);
}

TEST_F(HttpClientTest, completesResponsesInTheOrderTheyFinished)
{
    std::vector<int> order;
    std::vector<int> ids;
    // The server holds back the answer behind each gate until it is released, which lets the test
    // decide the order in which the requests finish.
    const char* gates[] = {"order-1", "order-2", "order-3"};
    for (int i = 0; i < 3; ++i)
    {
        auto* request = new HttpRequest();
        request->setMethod(HttpRequest::GET);
        request->setUrl(s_server->httpUrl(std::string("/gate/") + gates[i]));
        // Taken before send hands the request over.
        ids.push_back(request->getId());
        request->setCompletion(
            callbacks.create<void(HttpResponse*)>([&order, i](HttpResponse*) { order.push_back(i + 1); }));
        client->send(request);
    }
    // Ids rise by one from request to request, in the order of creation and regardless of which
    // finishes first.
    EXPECT_EQ(ids[1], ids[0] + 1);
    EXPECT_EQ(ids[2], ids[1] + 1);

    // Each release waits for its response to be queued before the next one. Released together, the
    // three could finish in any order and the expected 3, 1, 2 would be a matter of luck.
    s_server->release("order-3");
    ASSERT_TRUE(waitForQueued(1));
    s_server->release("order-1");
    ASSERT_TRUE(waitForQueued(2));
    s_server->release("order-2");
    ASSERT_TRUE(waitForQueued(3));
    for (int i = 0; i < 3; ++i)
    {
        // The size is checked after every call, so a dispatch that ran two completions would fail
        // here although the final order were right.
        client->dispatchResponseCallbacks();
        EXPECT_EQ(order.size(), static_cast<size_t>(i + 1)) << "one response per call";
    }
    EXPECT_EQ(order, (std::vector<int>{3, 1, 2}));
}

TEST_F(HttpClientTest, skipsTheCompletionOfAGoneOwnerAndStillFreesTheRequest)
{
    std::atomic<int> deleted{0};
    bool called = false;
    // Held by pointer so that it can be destroyed in the middle of the test, while the request is
    // still under way.
    auto owner = std::make_unique<CallbackList>();
    auto* request = new TrackedRequest(&deleted);
    request->setMethod(HttpRequest::GET);
    request->setUrl(s_server->httpUrl("/gate/gone-owner"));
    request->setCompletion(owner->create<void(HttpResponse*)>([&called](HttpResponse*) { called = true; }));
    client->send(request);
    // The gate is still closed, so the owner is gone before a response exists. The completion must
    // then be skipped, not called into the destroyed list.
    owner.reset();
    s_server->release("gone-owner");
    ASSERT_TRUE(waitForQueued(1));
    client->dispatchResponseCallbacks();
    EXPECT_FALSE(called);
    // The client deletes the request even though its completion was skipped.
    EXPECT_EQ(deleted.load(), 1);

    // An empty completion is the same: nothing is called, everything is freed.
    auto* silent = new TrackedRequest(&deleted);
    silent->setMethod(HttpRequest::POST);
    silent->setUrl(s_server->httpUrl("/status/200"));
    client->send(silent);
    ASSERT_TRUE(waitForQueued(1));
    client->dispatchResponseCallbacks();
    EXPECT_EQ(deleted.load(), 2);
}

TEST_F(HttpClientTest, keepsResponsesQueuedForTheMainThreadWithoutADispatcher)
{
    // A null request is ignored and leaves nothing in the queue.
    client->send(nullptr);
    EXPECT_EQ(client->pendingResponseCount(), 0u);
    client->dispatchResponseCallbacks(); // nothing queued: nothing happens

    Answer answer;
    client->send(makeRequest(HttpRequest::GET, s_server->httpUrl("/status/200"), &answer));
    ASSERT_TRUE(waitForQueued(1));
    // The transfer is over and its response queued, yet the completion has not run; only the
    // dispatch below runs it, on this thread.
    EXPECT_FALSE(answer.called);
    client->dispatchResponseCallbacks();
    EXPECT_TRUE(answer.called);
    EXPECT_EQ(answer.thread, std::this_thread::get_id());
}

TEST_F(HttpClientTest, callsTheDispatcherOncePerFinishedResponseFromTheWorker)
{
    // Shared with the dispatcher, which a worker may still be leaving when the test ends.
    struct Seen
    {
        // Atomic, because the workers write these while the test thread reads them.
        std::atomic<int> posts{0};
        std::atomic<bool> onCallerThread{false};
    };
    // The lambda holds its own reference, so the counters stay valid for a late worker even after
    // the test has returned.
    auto seen = std::make_shared<Seen>();
    const std::thread::id caller = std::this_thread::get_id();
    HttpClient* expected = client;
    client->setResposeCallbackDispatcher(
        [seen, caller, expected](HttpClient* given)
        {
            // Recorded here and checked later on the test thread, since the dispatcher itself runs
            // on a worker.
            if (std::this_thread::get_id() == caller)
                seen->onCallerThread = true;
            if (given == expected)
                ++seen->posts;
        });
    Answer first;
    Answer second;
    client->send(makeRequest(HttpRequest::GET, s_server->httpUrl("/status/200"), &first));
    client->send(makeRequest(HttpRequest::GET, s_server->httpsUrl("/status/200"), &second));
    // Waits for the dispatcher's calls and not for queued responses, as the calls are what is
    // being counted.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (seen->posts.load() < 2 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(seen->posts.load(), 2);
    EXPECT_FALSE(seen->onCallerThread.load());
    // The posted dispatches, run here as the main thread would run them.
    client->dispatchResponseCallbacks();
    // One call per response: a single dispatch would leave the second answer uncalled.
    client->dispatchResponseCallbacks();
    EXPECT_TRUE(first.called);
    EXPECT_TRUE(second.called);
}

TEST_F(HttpClientTest, logsAFailedRequestWithoutItsQueryOnlyWhenVerbose)
{
    korvane::test::LogCapture log;
    run(HttpRequest::GET, s_server->httpUrl("/status/404?auth_token=secret"));
    // Verbose is off from SetUp, so the failure is reported to the completion alone and not
    // logged.
    EXPECT_FALSE(log.contains("WARNING: HTTP Request to"));

    client->setVerbose(true);
    run(HttpRequest::GET, s_server->httpUrl("/status/404?auth_token=secret"));
    client->setVerbose(false);
    // The logged address ends before the question mark, which keeps the query and the token in it
    // out of the log. The check below searches everything captured for the token's value.
    EXPECT_TRUE(log.contains("WARNING: HTTP Request to " + s_server->httpUrl("/status/404") + " failed!"));
    EXPECT_FALSE(log.contains("secret"));
}

TEST_F(HttpClientTest, storesAndSendsCookiesThroughTheCookieFile)
{
    // mkstemp writes the unique name over the six X's, so this has to be a writable array and not
    // a pointer to a literal. It also creates the file; only the name is needed afterwards.
    char path[] = "/tmp/kv_cookies_XXXXXX";
    int fd = ::mkstemp(path);
    ASSERT_GE(fd, 0);
    ::close(fd);
    client->enableCookies(nullptr); // ignored
    client->enableCookies(path);
    Answer set = run(HttpRequest::GET, s_server->httpUrl("/cookie/set?session=abc123"));
    ASSERT_TRUE(set.success);
    // A separate request that sets no cookie itself. The echoed header shows that the client kept
    // the one it received and sent it back.
    Answer echo = run(HttpRequest::GET, s_server->httpUrl("/echo"));
    EXPECT_NE(echo.body.find("Cookie: session=abc123"), std::string::npos) << echo.body;
    std::remove(path);
}

TEST_F(HttpClientTest, runsTwoHundredParallelRequestsToCompletion)
{
    const int count = 200;
    // Sized in full before the first send, because each completion keeps a pointer to its element;
    // growing the vector later would move the elements.
    std::vector<Answer> answers(count);
    std::set<int> ids;
    for (int i = 0; i < count; ++i)
    {
        std::string path = "/echo?n=" + std::to_string(i);
        // Mixes methods and schemes: request 0 is a GET over HTTPS, 1 a POST over HTTP, 2 a GET
        // over HTTP and 3 a POST over HTTPS.
        HttpRequest* request =
            makeRequest(i % 2 == 0 ? HttpRequest::GET : HttpRequest::POST,
                        i % 3 == 0 ? s_server->httpsUrl(path) : s_server->httpUrl(path), &answers[i]);
        request->setBody("body " + std::to_string(i));
        ids.insert(request->getId());
        client->send(request);
    }
    // A set drops duplicates, so a full count means that no two requests share an id.
    EXPECT_EQ(ids.size(), static_cast<size_t>(count));
    int completed = 0;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (completed < count && std::chrono::steady_clock::now() < until)
    {
        // Only this thread dispatches, so a response seen here cannot be taken by anyone else, and
        // each dispatch can be counted as one completion.
        if (client->pendingResponseCount() == 0)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        client->dispatchResponseCallbacks();
        ++completed;
    }
    // Must hold before the answers are read, and must stop the test otherwise, because the
    // remaining ones would be unfilled.
    ASSERT_EQ(completed, count);
    for (int i = 0; i < count; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_TRUE(answers[i].success) << answers[i].error;
        // The line break closes the number; without it, the text for request 1 would also match an
        // answer meant for request 10. This shows that each answer reached its own request.
        EXPECT_NE(answers[i].body.find("/echo?n=" + std::to_string(i) + "\n"), std::string::npos);
        // Odd numbers are the POSTs. The GETs were given a body too, but nothing is claimed about
        // whether it is sent.
        if (i % 2 == 1)
        {
            EXPECT_NE(answers[i].body.find("\n\nbody " + std::to_string(i)), std::string::npos);
        }
    }
}

} // namespace
