// Brightens a node toward white by its colour: black draws the texture unchanged, white draws white
// wherever the texture is opaque.
#pragma once

#include "userinterface/Utility/KVShader.h"

namespace stage {
class Node;
}

namespace korvane::userinterface {

class InvertedTintShader : public Shader
{
public:
    // Registers the program unless the cache has it already.
    InvertedTintShader();

    const std::string& getName() const override;
    void registerWithProgramCache() override;
    // Nothing for a null node or while the cache has no program of this name.
    virtual void apply(stage::Node* node);

    // The fragment program's text.
    static const std::string& fragmentSource();
};

} // namespace korvane::userinterface
