// Cuts a sprite to the alpha of a mask texture. Every sprite drawn with it shares one program state,
// so the mask applied last is the one all of them draw with.
#pragma once

#include "userinterface/Utility/KVShader.h"

namespace stage {
class Sprite;
class Texture2D;
}

namespace korvane::userinterface {

class TextureMaskShader : public Shader
{
public:
    static constexpr const char* kMaskUniform = "u_mask";

    // Registers the program unless the cache has it already.
    TextureMaskShader();
    ~TextureMaskShader() override;
    TextureMaskShader(const TextureMaskShader&) = delete;
    TextureMaskShader& operator=(const TextureMaskShader&) = delete;

    const std::string& getName() const override;
    void registerWithProgramCache() override;
    // Nothing when either is null or while the cache has no program of this name. Keeps the mask.
    virtual void apply(stage::Sprite* sprite, stage::Texture2D* mask);

    stage::Texture2D* getMask() const { return m_mask; }
    static const std::string& fragmentSource();

private:
    stage::Texture2D* m_mask = nullptr;
};

} // namespace korvane::userinterface
