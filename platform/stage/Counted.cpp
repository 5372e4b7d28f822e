/*
 * Counts references and defers releases through a shared pool. An object starts with one
 * reference; autorelease gives that one to the pool without raising the count, so the object
 * outlives drain only if somebody retained it.
 */
#include "platform/stage/Counted.h"

#include "platform/stage/Log.h"

#include <algorithm>

namespace stage {

Counted::~Counted() { live_.fetch_sub(1, std::memory_order_relaxed); }

void Counted::release()
{
    // The count is unsigned, so decrementing it at zero would wrap round.
    if (count_ == 0)
    {
        logWarning("release of an object that has no reference left");
        return;
    }
    if (--count_ == 0)
        delete this;
}

Counted* Counted::autorelease()
{
    ReleasePool::instance().add(this);
    return this;
}

ReleasePool& ReleasePool::instance()
{
    // Never destroyed: objects released during static destruction must still find their pool.
    static ReleasePool* pool = new ReleasePool;
    return *pool;
}

void ReleasePool::add(Counted* object)
{
    if (object != nullptr)
        objects_.push_back(object);
}

void ReleasePool::drain()
{
    while (!objects_.empty())
    {
        std::vector<Counted*> batch;
        // Swapping first lets destructors pool more objects without disturbing the loop over the
        // batch.
        batch.swap(objects_);
        for (Counted* object : batch)
            object->release();
    }
}

bool ReleasePool::contains(const Counted* object) const
{
    return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

} // namespace stage
