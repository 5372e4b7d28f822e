#include "network/KVRequestFailure.h"

#include "data/KVJsonValueFormatter.h"
#include "network/KVHttpRequest.h"
#include "network/KVHttpResponse.h"
#include "tests/support/KVLogCapture.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

namespace korvane::network {
namespace {

TEST(RequestFailureTest, theCauseOfAFailedTransferIsNamedInAFewFixedWords)
{
    struct Case
    {
        int transferError;
        int status;
        bool success;
        const char* cause;
    } cases[] = {
        {CURLE_OK, 200, true, ""},
        {CURLE_OK, 404, false, "HTTP status 404"},
        {CURLE_OK, 302, false, "HTTP status 302"},
        {CURLE_OK, -1, false, "the request could not be made"},
        {CURLE_COULDNT_CONNECT, -1, false, "connection refused"},
        {CURLE_COULDNT_RESOLVE_HOST, -1, false, "the host name cannot be resolved"},
        {CURLE_OPERATION_TIMEDOUT, -1, false, "timed out"},
        {CURLE_TOO_MANY_REDIRECTS, 302, false, "too many redirects (a redirect loop)"},
        {CURLE_PARTIAL_FILE, 200, false, "the answer was cut short"},
        {CURLE_GOT_NOTHING, -1, false, "the connection closed without an answer"},
        {CURLE_RECV_ERROR, -1, false, "the connection was reset"},
        {CURLE_WRITE_ERROR, 200, false, "the answer is larger than the request takes"},
        {CURLE_PEER_FAILED_VERIFICATION, -1, false, "TLS failure: "},
        {CURLE_UNSUPPORTED_PROTOCOL, -1, false, "the transfer failed: "},
    };
    for (const Case& c : cases)
    {
        HttpRequest request;
        HttpResponse response(&request);
        response.setTransferError(c.transferError);
        response.setStatusCode(c.status);
        response.setSuccess(c.success);
        // The library's error buffer may name more than the route: it never reaches the cause.
        response.setErrorText("Failed to connect to host?auth_token=secret");
        const std::string cause = RequestFailure::transferCause(response);
        EXPECT_EQ(cause.rfind(c.cause, 0), 0u) << c.transferError << ": " << cause;
        EXPECT_EQ(cause.empty(), *c.cause == '\0');
        EXPECT_EQ(cause.find("secret"), std::string::npos);
    }
}

TEST(RequestFailureTest, aWarningNamesTheMethodAndTheUrlWithoutItsQuery)
{
    HttpRequest request;
    request.setMethod(HttpRequest::GET);
    request.setUrl("https://user:pw@127.0.0.1:8443/games/p/synced_data.json?auth_token=17%3Asecret");
    EXPECT_EQ(RequestFailure::route(request), "GET https://127.0.0.1:8443/games/p/synced_data.json");

    HttpResponse response(&request);
    response.setStatusCode(200);
    response.setSuccess(true);
    const std::string body = "{\"data\": ";
    response.body().assign(body.begin(), body.end());
    test::LogCapture log;
    EXPECT_EQ(RequestFailure::readAnswer("the synced data", response, false), data::Value());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].text, "WARNING: Game server request for the synced data failed: GET "
                                   "https://127.0.0.1:8443/games/p/synced_data.json: the answer is not JSON: "
                                   "Invalid value. at byte 9\n");
    EXPECT_FALSE(log.contains("secret"));
    EXPECT_FALSE(log.contains("pw@"));

    // A good answer passes without a line; a JSON value that is no object passes unless one is needed.
    const std::string array = "[1]";
    response.body().assign(array.begin(), array.end());
    log.clear();
    EXPECT_EQ(RequestFailure::readAnswer("a list", response, false).size(), 1u);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(RequestFailure::readAnswer("an object", response, true), data::Value());
    EXPECT_TRUE(log.contains("for an object failed: GET https://127.0.0.1:8443/games/p/synced_data.json: the "
                             "answer is not a JSON object"));
}

} // namespace
} // namespace korvane::network
