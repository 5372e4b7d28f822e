// The answer to one HttpRequest, made by the worker that ran the transfer and deleted by the client
// right after the request's completion ran.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace korvane::network
{

class HttpRequest;

class HttpResponse
{
public:
    explicit HttpResponse(HttpRequest* request) : m_request(request) {}
    virtual ~HttpResponse();
    HttpResponse(const HttpResponse&) = delete;
    HttpResponse& operator=(const HttpResponse&) = delete;

    // The request answered (not owned).
    HttpRequest* getRequest() const { return m_request; }

    // True only when the transfer completed with a status from 200 to 299.
    bool isSuccess() const { return m_success; }
    void setSuccess(bool success) { m_success = success; }

    // Every byte of the body, in order (the error page of an HTTP error status too).
    const std::vector<char>& getBody() const { return m_body; }
    std::vector<char>& body() { return m_body; }
    std::string getBodyString() const { return std::string(m_body.begin(), m_body.end()); }

    // The raw header lines as received, status lines of followed redirects included.
    const std::vector<char>& getHeaders() const { return m_headers; }
    std::vector<char>& headers() { return m_headers; }

    // The HTTP status, or -1 when the transfer never produced one.
    int32_t getStatusCode() const { return m_statusCode; }
    void setStatusCode(int32_t status) { m_statusCode = status; }

    // The transfer library's result code (CURLcode): 0 for a transfer that completed, whatever its
    // status; else why it did not (no connection, a TLS failure, a time-out, a body over the limit).
    int32_t getTransferError() const { return m_transferError; }
    void setTransferError(int32_t code) { m_transferError = code; }

    // The transfer library's message when the transfer failed, else empty.
    const std::string& getErrorText() const { return m_errorText; }
    void setErrorText(const std::string& text) { m_errorText = text; }

private:
    HttpRequest* m_request;
    bool m_success = false;
    std::vector<char> m_body;
    std::vector<char> m_headers;
    int32_t m_statusCode = -1;
    int32_t m_transferError = 0;
    std::string m_errorText;
};

} // namespace korvane::network
