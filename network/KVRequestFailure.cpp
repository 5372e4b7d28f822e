/*
 * Turns a finished response into a usable result or one logged warning. readAnswer checks the
 * transfer first and then the parsed body, while succeeded checks the transfer only. Both rely on
 * the rule that an empty cause means no failure, and pass any other cause to warn, which adds the
 * method and URL from route. The functions keep no state between calls.
 */
#include "network/KVRequestFailure.h"

#include "data/KVJsonValueFormatter.h"
#include "network/KVHttpRequest.h"
#include "network/KVHttpResponse.h"
#include "network/KVServerUrl.h"
#include "utility/KVLog.h"

#include <curl/curl.h>

namespace korvane::network
{

std::string RequestFailure::transferCause(const HttpResponse& response)
{
    if (response.isSuccess())
        return std::string();
    // The transfer library's own words are fixed texts per code: its error buffer may name more
    // than the route.
    const auto code = static_cast<CURLcode>(response.getTransferError());
    switch (code)
    {
    // Leaves two cases for the code after the switch: a status that was refused, so 404 gives
    // "HTTP status 404", or a transfer that never ran, whose status is still -1.
    case CURLE_OK:
        break;
    case CURLE_COULDNT_CONNECT:
        return "connection refused";
    case CURLE_COULDNT_RESOLVE_HOST:
        return "the host name cannot be resolved";
    case CURLE_OPERATION_TIMEDOUT:
        return "timed out";
    case CURLE_TOO_MANY_REDIRECTS:
        return "too many redirects (a redirect loop)";
    case CURLE_PARTIAL_FILE:
        return "the answer was cut short";
    case CURLE_GOT_NOTHING:
        return "the connection closed without an answer";
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
        return "the connection was reset";
    // HttpClient also sets this code itself when a body passes the request's limit.
    case CURLE_WRITE_ERROR:
        return "the answer is larger than the request takes";
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
        return std::string("TLS failure: ") + curl_easy_strerror(code);
    default:
        return std::string("the transfer failed: ") + curl_easy_strerror(code);
    }
    if (response.getStatusCode() >= 0)
        return "HTTP status " + std::to_string(response.getStatusCode());
    return "the request could not be made";
}

std::string RequestFailure::answerCause(const std::string& body, const data::Value& parsed, bool objectRequired)
{
    // A map passes in both modes and a null value in neither; any other type passes only when no
    // object is required.
    if (parsed.getType() == data::Value::kMap || (!objectRequired && parsed.getType() != data::Value::kNull))
        return std::string();
    std::string notJson;
    // Parses the body a second time, on the failure path only, to get the parser's reason; the
    // value is dropped.
    data::JsonValueFormatter().parseString(body, notJson);
    if (notJson == "empty")
        return "the answer is empty";
    if (!notJson.empty())
        return "the answer is " + notJson;
    // The parser named no error, so it is the type of the value that was refused.
    return "the answer is not a JSON object";
}

std::string RequestFailure::route(const HttpRequest& request)
{
    // Stays "?" for UNSET or any number outside the four methods.
    const char* method = "?";
    switch (request.getMethod())
    {
    case HttpRequest::GET:
        method = "GET";
        break;
    case HttpRequest::POST:
        method = "POST";
        break;
    case HttpRequest::PUT:
        method = "PUT";
        break;
    case HttpRequest::DELETE:
        method = "DELETE";
        break;
    default:
        break;
    }
    return std::string(method) + " " + ServerUrl::loggable(request.getUrl());
}

void RequestFailure::warn(const char* what, const HttpResponse& response, const std::string& cause)
{
    // The response does not own its request, so this must run before the client deletes it, as it
    // does inside a completion.
    const std::string where = response.getRequest() != nullptr ? route(*response.getRequest()) : std::string("?");
    utility::kvwarn("WARNING: Game server request for %s failed: %s: %s", what, where.c_str(), cause.c_str());
}

data::Value RequestFailure::readAnswer(const char* what, const HttpResponse& response, bool objectRequired)
{
    const std::string transfer = transferCause(response);
    // A refused status ends here, so an error page is not parsed even when it is JSON.
    if (!transfer.empty())
    {
        warn(what, response, transfer);
        return data::Value();
    }
    const std::string body = response.getBodyString();
    data::Value parsed = data::JsonValueFormatter().parseString(body);
    const std::string answer = answerCause(body, parsed, objectRequired);
    if (!answer.empty())
    {
        warn(what, response, answer);
        return data::Value();
    }
    return parsed;
}

bool RequestFailure::succeeded(const char* what, const HttpResponse& response)
{
    const std::string transfer = transferCause(response);
    // The body is not looked at, so a 204 without one counts as success here.
    if (transfer.empty())
        return true;
    warn(what, response, transfer);
    return false;
}

} // namespace korvane::network
