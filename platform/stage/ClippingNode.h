// A node whose children are drawn only where its stencil is.
#pragma once

#include "platform/stage/Node.h"

namespace stage {

// The stencil is held, not a child; it enters and leaves the stage with the clipping node.
class ClippingNode : public Node
{
public:
    static ClippingNode* create(Node* stencil = nullptr);
    ClippingNode() = default;
    ~ClippingNode() override;
    bool init() override { return true; }
    // Replaces the stencil (null for none).
    void setStencil(Node* stencil);
    Node* getStencil() const { return stencil_; }
    // Pixels of the stencil with an alpha above the threshold clip; 1 uses the stencil's shape.
    void setAlphaThreshold(float threshold) { alphaThreshold_ = threshold; }
    float getAlphaThreshold() const { return alphaThreshold_; }
    void setInverted(bool inverted) { inverted_ = inverted; }
    bool isInverted() const { return inverted_; }

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    const char* className() const override { return "ClippingNode"; }

private:
    Node* stencil_ = nullptr;
    float alphaThreshold_ = 1.0f;
    bool inverted_ = false;
};

} // namespace stage
