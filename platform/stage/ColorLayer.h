// A rectangle filled with one colour; the colour's alpha is the node's opacity.
#pragma once

#include "platform/stage/Node.h"

namespace stage {

class ColorLayer : public Node
{
public:
    // The size of the window.
    static ColorLayer* create(const Rgba& colour);
    static ColorLayer* create(const Rgba& colour, float width, float height);
    ColorLayer() = default;
    bool init() override { return true; }
    void setFillColor(const Rgba& colour);
    Rgba getFillColor() const;
    const char* className() const override { return "ColorLayer"; }
};

} // namespace stage
