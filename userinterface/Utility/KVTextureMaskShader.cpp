/*
 * Multiplies a sprite's alpha by that of a mask texture. Construction registers the program; apply
 * finds it by name, takes a reference to the mask, puts the mask into the program's shared state
 * and gives that state to the sprite. The reference is held until another mask replaces it or the
 * effect is destroyed.
 */
#include "userinterface/Utility/KVTextureMaskShader.h"

#include "platform/stage/Programs.h"
#include "platform/stage/Sprite.h"
#include "platform/stage/Texture.h"
#include "userinterface/Utility/KVShaderLoader.h"

namespace korvane::userinterface {

TextureMaskShader::TextureMaskShader()
{
    // Called from the constructor, so this class's own registration runs.
    TextureMaskShader::registerWithProgramCache();
}

TextureMaskShader::~TextureMaskShader()
{
    if (m_mask != nullptr)
        m_mask->release();
}

const std::string& TextureMaskShader::getName() const
{
    static const std::string name = "KVTextureMask";
    return name;
}

const std::string& TextureMaskShader::fragmentSource()
{
    // Texel alpha 0.8 under mask alpha 0.5 gives 0.4, with the colour unchanged. The mask is
    // sampled at the sprite's own texture coordinates, so it has to be laid out like the sprite's
    // texture. The vertex colour is not used, so the node's tint has no effect.
    static const std::string source = std::string("#ifdef GL_ES\n"
                                                  "precision mediump float;\n"
                                                  "#endif\n"
                                                  "varying vec4 v_fragmentColor;\n"
                                                  "varying vec2 v_texCoord;\n"
                                                  "uniform sampler2D ") +
                                      kShaderTextureUniform +
                                      ";\n"
                                      "uniform sampler2D " +
                                      kMaskUniform +
                                      ";\n"
                                      "void main()\n"
                                      "{\n"
                                      "    vec4 texel = texture2D(" +
                                      kShaderTextureUniform +
                                      ", v_texCoord);\n"
                                      "    float mask = texture2D(" +
                                      kMaskUniform +
                                      ", v_texCoord).a;\n"
                                      "    gl_FragColor = vec4(texel.rgb, mask * texel.a);\n"
                                      "}\n";
    return source;
}

void TextureMaskShader::registerWithProgramCache()
{
    // This route supplies the vertex program without the model-view-projection matrix.
    ShaderLoader::getInstance()->loadFramentShader(getName(), fragmentSource(), {});
}

void TextureMaskShader::apply(stage::Sprite* sprite, stage::Texture2D* mask)
{
    if (sprite == nullptr || mask == nullptr)
        return;
    stage::Program* program = stage::ProgramCache::getInstance().getProgram(getName());
    if (program == nullptr)
        return;
    // Applying the held mask again takes no second reference, which keeps the single release in
    // the destructor balanced.
    if (mask != m_mask)
    {
        mask->retain();
        if (m_mask != nullptr)
            m_mask->release();
        m_mask = mask;
    }
    stage::ProgramState* state = stage::ProgramState::getShared(program);
    if (state == nullptr)
        return;
    // Set even when the mask is unchanged, because another instance may have put its own mask into
    // the shared state since.
    state->setUniformTexture(kMaskUniform, mask);
    sprite->setProgramState(state);
}

} // namespace korvane::userinterface
