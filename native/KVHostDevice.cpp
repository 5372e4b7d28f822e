#include "native/KVHostDevice.h"

#include <mutex>

namespace korvane::native
{

namespace
{

std::mutex& idMutex()
{
    static std::mutex* mutex = new std::mutex();
    return *mutex;
}

std::string& storedId()
{
    static std::string* id = new std::string();
    return *id;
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

} // namespace korvane::native
