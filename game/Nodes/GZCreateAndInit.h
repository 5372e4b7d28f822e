// New, constructed, initialised and autoreleased; null (and deleted) when the initialisation fails.
#pragma once

#include <new>
#include <utility>

namespace korvane::glazons {

template <class T, class... Args>
T* createAndInit(Args&&... args)
{
    T* object = new (std::nothrow) T(std::forward<Args>(args)...);
    if (object == nullptr)
        return nullptr;
    if (!object->init())
    {
        delete object;
        return nullptr;
    }
    object->autorelease();
    return object;
}

} // namespace korvane::glazons
