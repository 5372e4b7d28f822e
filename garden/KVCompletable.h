// Something that finishes once.
#pragma once

namespace korvane::garden {

class Completable
{
public:
    virtual ~Completable() = default;
    virtual bool isComplete() = 0;
};

} // namespace korvane::garden
