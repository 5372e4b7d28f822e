// The one warning line of a failed game-server request: what the request was for, its method and
// URL (without the query, which may carry the session token and signatures, and without a user
// part) and the cause in a few words. No body, header or form value ever reaches the line.
#pragma once

#include "data/KVValue.h"

#include <string>

namespace korvane::network
{

class HttpRequest;
class HttpResponse;

class RequestFailure
{
public:
    // Why the transfer failed or its status was refused, in a few words ("HTTP status 500",
    // "connection refused", "timed out", ...); empty for a response that succeeded.
    static std::string transferCause(const HttpResponse& response);
    // Why a body that came with a successful status is not what the request wanted: "the answer is
    // empty", "the answer is not JSON: ... at byte N", "the answer is not a JSON object" (only when
    // an object is required); empty when it is.
    static std::string answerCause(const std::string& body, const data::Value& parsed, bool objectRequired);
    // The method and the loggable URL: "POST https://host/users.json".
    static std::string route(const HttpRequest& request);

    // Logs "WARNING: Game server request for <what> failed: <route>: <cause>".
    static void warn(const char* what, const HttpResponse& response, const std::string& cause);

    // The answer's body read as JSON when the request succeeded, else null; a failed transfer or
    // status, or a body that is not JSON (or not an object, when one is required), logs the one
    // warning and gives null.
    static data::Value readAnswer(const char* what, const HttpResponse& response, bool objectRequired);
    // For requests whose answer is only a yes or no: true when the request succeeded, else the
    // warning is logged and false.
    static bool succeeded(const char* what, const HttpResponse& response);
};

} // namespace korvane::network
