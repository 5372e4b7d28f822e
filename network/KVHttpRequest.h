// One HTTP request: built on the heap by the caller, handed to HttpClient::send, deleted by the client
// once its completion ran.
#pragma once

#include "utility/KVCallbackFunction.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace korvane::network
{

class HttpResponse;

class HttpRequest
{
public:
    enum Method : int32_t
    {
        GET = 0,
        POST = 1,
        PUT = 2,
        DELETE = 3,
        UNSET = 4,
    };

    using Completion = korvane::utility::CallbackFunction<void(HttpResponse*)>;

    // The largest answer body a request takes unless it sets its own limit.
    static constexpr size_t kDefaultMaxBodyBytes = 32u * 1024u * 1024u;

    // Takes the next id of the program-wide counter: the first request has id 1.
    HttpRequest();
    virtual ~HttpRequest();
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    int32_t getMethod() const { return m_method; }
    void setMethod(int32_t method) { m_method = method; }

    // The full URL, query included.
    const std::string& getUrl() const { return m_url; }
    void setUrl(const std::string& url) { m_url = url; }

    // Sent as the body of POST and PUT.
    const std::vector<char>& getBody() const { return m_body; }
    void setBody(const std::vector<char>& body) { m_body = body; }
    void setBody(const std::string& body) { m_body.assign(body.begin(), body.end()); }

    const std::string& getTag() const { return m_tag; }
    void setTag(const std::string& tag) { m_tag = tag; }

    const Completion& getCompletion() const { return m_completion; }
    void setCompletion(const Completion& completion) { m_completion = completion; }

    // Complete header lines: name, colon, value.
    const std::vector<std::string>& getHeaders() const { return m_headers; }
    void setHeaders(const std::vector<std::string>& headers) { m_headers = headers; }
    void addHeader(const std::string& line) { m_headers.push_back(line); }

    // An answer whose body grows past this many bytes fails while it is received, so that no answer
    // can hold more memory than this.
    size_t getMaxBodyBytes() const { return m_maxBodyBytes; }
    void setMaxBodyBytes(size_t bytes) { m_maxBodyBytes = bytes; }

    int32_t getId() const { return m_id; }

private:
    int32_t m_method = UNSET;
    std::string m_url;
    std::vector<char> m_body;
    std::string m_tag;
    Completion m_completion;
    std::vector<std::string> m_headers;
    size_t m_maxBodyBytes = kDefaultMaxBodyBytes;
    int32_t m_id;
};

} // namespace korvane::network
