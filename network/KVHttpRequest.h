// One HTTP request: built on the heap by the caller, handed to HttpClient::send, deleted by the client
// once its completion ran.
#pragma once

#include "utility/KVCallbackFunction.h"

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

    int32_t getId() const { return m_id; }

private:
    int32_t m_method = UNSET;
    std::string m_url;
    std::vector<char> m_body;
    std::string m_tag;
    Completion m_completion;
    std::vector<std::string> m_headers;
    int32_t m_id;
};

} // namespace korvane::network
