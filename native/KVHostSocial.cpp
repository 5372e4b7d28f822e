/*
 * Keeps the installed HostSocial in one process-wide atomic pointer, so setting and reading it
 * need no lock.
 */
#include "native/KVHostSocial.h"

#include <atomic>

namespace korvane::native
{

namespace
{

std::atomic<HostSocial*>& storedHost()
{
    static std::atomic<HostSocial*> host{nullptr};
    return host;
}

} // namespace

void setHostSocial(HostSocial* host)
{
    storedHost().store(host);
}

HostSocial* hostSocial()
{
    return storedHost().load();
}

} // namespace korvane::native
