/*
 * Queues deep links in arrival order and hands out one per call, removing it.
 * JavaCallbacks::pushDeepLink fills the queue. It has no lock, so pushes and pops must not overlap
 * across threads.
 */
#include "native/KVDeepLinkManager.h"

#include <mutex>

namespace korvane::native
{

DeepLinkManager* DeepLinkManager::getInstance()
{
    static std::once_flag once;
    static DeepLinkManager* instance = nullptr;
    std::call_once(once, [] { instance = new DeepLinkManager(); });
    return instance;
}

void DeepLinkManager::pushDeepLink(const std::string& link)
{
    if (link.empty())
        return;
    m_links.emplace_back(link);
}

data::Value DeepLinkManager::popDeepLink()
{
    if (m_links.empty())
        return data::Value();
    data::Value link = std::move(m_links.front());
    m_links.pop_front();
    return link;
}

} // namespace korvane::native
