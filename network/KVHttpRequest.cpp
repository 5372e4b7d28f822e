/*
 * Numbers requests from an atomic counter, so requests built on several threads at once get
 * different ids.
 */
#include "network/KVHttpRequest.h"
#include "network/KVHttpResponse.h"

#include <atomic>

namespace korvane::network
{

namespace
{
std::atomic<int32_t> g_nextRequestId{0};
}

HttpRequest::HttpRequest() : m_id(g_nextRequestId.fetch_add(1) + 1) {}

HttpRequest::~HttpRequest() = default;

HttpResponse::~HttpResponse() = default;

} // namespace korvane::network
