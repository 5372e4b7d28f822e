/*
 * Wraps one libcurl easy handle from creation to cleanup and turns a request into its options. The
 * order is init, then setMethodOptions, then perform, and a false from either of the first two
 * means the transfer is not fully set up. libcurl keeps the pointers to the error buffer, the
 * callback targets, the header list and the request body, so these have to live until the transfer
 * is over.
 */
#include "network/KVCURLRaii.h"

#include "network/KVHttpRequest.h"
#include "utility/KVLog.h"

namespace korvane::network
{

CURLRaii::CURLRaii() : m_curl(curl_easy_init()) {}

// The handle goes first, because it may refer to the header list for as long as it exists. Cleanup
// is also when libcurl writes the cookie jar.
CURLRaii::~CURLRaii()
{
    if (m_curl != nullptr)
        curl_easy_cleanup(m_curl);
    if (m_headers != nullptr)
        curl_slist_free_all(m_headers);
}

bool CURLRaii::init(HttpRequest* request, const TransferSettings& settings, DataFunction writeFunction,
                    void* writeTarget, DataFunction headerFunction, void* headerTarget, char* errorBuffer)
{
    if (m_curl == nullptr || request == nullptr)
        return false;
    auto ok = [](CURLcode code) { return code == CURLE_OK; };

    if (!ok(curl_easy_setopt(m_curl, CURLOPT_ERRORBUFFER, errorBuffer)))
        return false;
    if (!ok(curl_easy_setopt(m_curl, CURLOPT_TIMEOUT_MS, settings.totalTimeoutMilliseconds)))
        return false;
    if (!ok(curl_easy_setopt(m_curl, CURLOPT_CONNECTTIMEOUT_MS, settings.connectTimeoutMilliseconds)))
        return false;
    // Verification stays on whatever the settings: a test trusts its own authority through the CA file.
    if (!ok(curl_easy_setopt(m_curl, CURLOPT_SSL_VERIFYPEER, 1L)))
        return false;
    if (!ok(curl_easy_setopt(m_curl, CURLOPT_SSL_VERIFYHOST, 2L)))
        return false;
    if (settings.caFile != nullptr && !ok(curl_easy_setopt(m_curl, CURLOPT_CAINFO, settings.caFile)))
        return false;
    // Keeps libcurl from using signals for timeouts, which do not work with transfers on several
    // threads.
    if (!ok(curl_easy_setopt(m_curl, CURLOPT_NOSIGNAL, 1L)))
        return false;
    if (!request->getHeaders().empty())
    {
        for (const std::string& line : request->getHeaders())
        {
            // On failure curl_slist_append returns null and leaves the old list intact, so
            // m_headers is overwritten only on success and the destructor can still free what was
            // built.
            curl_slist* extended = curl_slist_append(m_headers, line.c_str());
            if (extended == nullptr)
                return false;
            m_headers = extended;
        }
        if (!ok(curl_easy_setopt(m_curl, CURLOPT_HTTPHEADER, m_headers)))
            return false;
    }
    if (settings.cookieFile != nullptr)
    {
        if (!ok(curl_easy_setopt(m_curl, CURLOPT_COOKIEFILE, settings.cookieFile)))
            return false;
        if (!ok(curl_easy_setopt(m_curl, CURLOPT_COOKIEJAR, settings.cookieFile)))
            return false;
    }
    if (!ok(curl_easy_setopt(m_curl, CURLOPT_URL, request->getUrl().c_str())))
        return false;
    // Only the web's own schemes: a URL from a server answer must not reach files or other protocols.
    if (!ok(curl_easy_setopt(m_curl, CURLOPT_PROTOCOLS_STR, "http,https")))
        return false;
    if (!ok(curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, writeFunction)))
        return false;
    if (!ok(curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, writeTarget)))
        return false;
    if (!ok(curl_easy_setopt(m_curl, CURLOPT_HEADERFUNCTION, headerFunction)))
        return false;
    if (!ok(curl_easy_setopt(m_curl, CURLOPT_HEADERDATA, headerTarget)))
        return false;
    return true;
}

// POST and PUT leave redirect following at libcurl's default, which is off, so a 302 answer to
// them ends the transfer and perform returns false with that status.
bool CURLRaii::setMethodOptions(HttpRequest* request, const TransferSettings& settings)
{
    auto ok = [](CURLcode code) { return code == CURLE_OK; };
    auto followRedirects = [&]()
    {
        // A followed redirect never downgrades to plain HTTP, unless a test build allows it.
        return ok(curl_easy_setopt(m_curl, CURLOPT_FOLLOWLOCATION, 1L)) &&
               ok(curl_easy_setopt(m_curl, CURLOPT_MAXREDIRS, settings.maxRedirects)) &&
               ok(curl_easy_setopt(m_curl, CURLOPT_REDIR_PROTOCOLS_STR,
                                   settings.plainHttpRedirects ? "http,https" : "https"));
    };
    auto postFields = [&]()
    {
        // The size is set explicitly, so a body that contains zero bytes is sent whole instead of
        // ending at the first one.
        const std::vector<char>& body = request->getBody();
        // An empty body still goes out as a body of length 0, never as a read from standard input.
        return ok(curl_easy_setopt(m_curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()))) &&
               ok(curl_easy_setopt(m_curl, CURLOPT_POSTFIELDS, body.empty() ? "" : body.data()));
    };
    switch (request->getMethod())
    {
    case HttpRequest::GET:
        return followRedirects();
    case HttpRequest::POST:
        return ok(curl_easy_setopt(m_curl, CURLOPT_POST, 1L)) && postFields();
    case HttpRequest::PUT:
        // postFields makes this a request with a body, and the custom verb only replaces the word
        // POST in it.
        return ok(curl_easy_setopt(m_curl, CURLOPT_CUSTOMREQUEST, "PUT")) && postFields();
    case HttpRequest::DELETE:
        return ok(curl_easy_setopt(m_curl, CURLOPT_CUSTOMREQUEST, "DELETE")) && followRedirects();
    default:
        return false;
    }
}

// A 404 is a completed transfer: lastResult is CURLE_OK, status becomes 404 and the result is
// false. When the transfer itself fails, status is left as the caller set it.
bool CURLRaii::perform(long* status)
{
    m_lastResult = curl_easy_perform(m_curl);
    if (m_lastResult != CURLE_OK)
        return false;
    long code = -1;
    CURLcode info = curl_easy_getinfo(m_curl, CURLINFO_RESPONSE_CODE, &code);
    if (info != CURLE_OK)
    {
        korvane::utility::kverror("Curl curl_easy_getinfo failed: %s", curl_easy_strerror(info));
        return false;
    }
    *status = code;
    return code >= 200 && code <= 299;
}

} // namespace korvane::network
