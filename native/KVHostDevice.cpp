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

std::string& storedPackage()
{
    static std::string* name = new std::string();
    return *name;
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

void setHostPackageName(const std::string& name)
{
    std::lock_guard<std::mutex> lock(idMutex());
    storedPackage() = name;
}

std::string hostPackageName()
{
    std::lock_guard<std::mutex> lock(idMutex());
    return storedPackage();
}

} // namespace korvane::native
