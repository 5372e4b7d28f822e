/*
 * Keeps the fill in the node's own colour and opacity, splitting an Rgba on the way in and joining
 * it again on the way out.
 */
#include "platform/stage/ColorLayer.h"

#include "platform/stage/Director.h"

namespace stage {

ColorLayer* ColorLayer::create(const Rgba& colour)
{
    // The window size is read at creation, so the Director needs its size set before this call.
    const Size window = Director::getInstance().getWinSize();
    return create(colour, window.width, window.height);
}

ColorLayer* ColorLayer::create(const Rgba& colour, float width, float height)
{
    ColorLayer* layer = stage::create<ColorLayer>();
    if (layer == nullptr)
        return nullptr;
    layer->setFillColor(colour);
    layer->setContentSize(Size(width, height));
    return layer;
}

void ColorLayer::setFillColor(const Rgba& colour)
{
    setColor(Rgb{colour.r, colour.g, colour.b});
    setOpacity(colour.a);
}

Rgba ColorLayer::getFillColor() const
{
    return Rgba{getColor().r, getColor().g, getColor().b, getOpacity()};
}

} // namespace stage
