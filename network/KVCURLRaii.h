// One libcurl easy handle with its header list, used by one worker for one transfer.
#pragma once

#include <curl/curl.h>

#include <cstddef>

namespace korvane::network
{

class HttpRequest;

// The transfer settings shared by every request, read once per transfer.
struct TransferSettings
{
    long connectTimeoutMilliseconds = 30000;
    long totalTimeoutMilliseconds = 60000;
    const char* caFile = nullptr;     // null: libcurl's own trust store
    const char* cookieFile = nullptr; // null: no cookies
    bool plainHttpRedirects = false;  // redirects to plain HTTP (test builds only)
    long maxRedirects = 10;           // a longer chain, or a loop, fails the request
};

class CURLRaii
{
public:
    using DataFunction = size_t (*)(char* data, size_t size, size_t count, void* target);

    CURLRaii();
    ~CURLRaii();
    CURLRaii(const CURLRaii&) = delete;
    CURLRaii& operator=(const CURLRaii&) = delete;

    // Applies the options of every method; false when the handle is missing or an option is refused.
    bool init(HttpRequest* request, const TransferSettings& settings, DataFunction writeFunction,
              void* writeTarget, DataFunction headerFunction, void* headerTarget, char* errorBuffer);
    // The options of the request's own method; false when one is refused or the method is unset.
    bool setMethodOptions(HttpRequest* request, const TransferSettings& settings);
    // Runs the transfer; true for a completed transfer with a status from 200 to 299.
    bool perform(long* status);
    // The result of the last perform (CURLE_OK before any).
    CURLcode lastResult() const { return m_lastResult; }

    CURL* handle() const { return m_curl; }

private:
    CURL* m_curl = nullptr;
    curl_slist* m_headers = nullptr;
    CURLcode m_lastResult = CURLE_OK;
};

} // namespace korvane::network
