// What a frame animation drives: a node that shows one named sprite frame at a time.
#pragma once

#include <string>

namespace stage {

class FrameDisplay
{
public:
    virtual ~FrameDisplay() = default;
    virtual void setSpriteFrame(const std::string& frameName) = 0;
};

} // namespace stage
