// The deep links the app was opened with, kept first in, first out until the game asks for them.
#pragma once

#include "data/KVValue.h"

#include <deque>
#include <string>

namespace korvane::native
{

class DeepLinkManager
{
public:
    static DeepLinkManager* getInstance();

    DeepLinkManager() = default;
    virtual ~DeepLinkManager() = default;

    // An empty link is ignored.
    void pushDeepLink(const std::string& link);
    // The oldest link as a text value, or null when none waits.
    data::Value popDeepLink();

private:
    std::deque<data::Value> m_links;
};

} // namespace korvane::native
