/*
 * Keeps the values a host program supplies in place of the Java side. Device id and app identity
 * share one mutex, and their getters return copies, so no caller holds a reference into guarded
 * data. Until set, the texts are empty.
 */
#include "native/KVHostDevice.h"

#include <atomic>
#include <mutex>

namespace korvane::native
{

namespace
{

std::mutex& idMutex()
{
    // Allocated and not freed, like the other statics here, so code still running during process
    // exit finds it intact.
    static std::mutex* mutex = new std::mutex();
    return *mutex;
}

std::string& storedId()
{
    static std::string* id = new std::string();
    return *id;
}

struct AppIdentity
{
    std::string packageName;
    std::string version;
    std::string versionCode;
};

AppIdentity& storedIdentity()
{
    static AppIdentity* identity = new AppIdentity();
    return *identity;
}

} // namespace

void setHostDeviceId(const std::string& id)
{
    std::lock_guard<std::mutex> lock(idMutex());
    storedId() = id;
}

std::string hostDeviceId()
{
    std::lock_guard<std::mutex> lock(idMutex());
    return storedId();
}

void setHostAppIdentity(const std::string& packageName, const std::string& version, const std::string& versionCode)
{
    std::lock_guard<std::mutex> lock(idMutex());
    // The three texts change together under the lock, but each getter locks separately, so two
    // getter calls around a change can return parts of different identities.
    storedIdentity() = AppIdentity{packageName, version, versionCode};
}

std::string hostPackageName()
{
    std::lock_guard<std::mutex> lock(idMutex());
    return storedIdentity().packageName;
}

std::string hostAppVersion()
{
    std::lock_guard<std::mutex> lock(idMutex());
    return storedIdentity().version;
}

std::string hostAppVersionCode()
{
    std::lock_guard<std::mutex> lock(idMutex());
    return storedIdentity().versionCode;
}

namespace
{

// A single independent flag, so an atomic is enough without the mutex.
std::atomic<bool>& storedNetwork()
{
    static std::atomic<bool>* available = new std::atomic<bool>(false);
    return *available;
}

} // namespace

void setHostNetworkAvailable(bool available)
{
    storedNetwork() = available;
}

bool hostNetworkAvailable()
{
    return storedNetwork();
}

} // namespace korvane::native
