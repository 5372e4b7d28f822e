/*
 * Lifts a texture's colours toward white by the vertex colour and keeps the sampled alpha.
 * Construction registers the program through ShaderLoader under getName, and apply looks it up by
 * that same name and hands the node the program's shared state. The effect object holds no data of
 * its own, so further instances reuse the cached program.
 */
#include "userinterface/Utility/KVInvertedTintShader.h"

#include "platform/stage/Node.h"
#include "platform/stage/Programs.h"
#include "userinterface/Utility/KVShaderLoader.h"

namespace korvane::userinterface {

InvertedTintShader::InvertedTintShader()
{
    // Called from the constructor, so this class's own registration runs.
    InvertedTintShader::registerWithProgramCache();
}

const std::string& InvertedTintShader::getName() const
{
    static const std::string name = "KVInvertedTintShader";
    return name;
}

const std::string& InvertedTintShader::fragmentSource()
{
    // A channel of 0.4 with tint 0.5 and alpha 1 becomes 0.4 + 0.6 * 0.5 = 0.7. The factor texel.a
    // keeps fully transparent texels from being lifted at all.
    static const std::string source = std::string("#ifdef GL_ES\n"
                                                  "precision lowp float;\n"
                                                  "#endif\n"
                                                  "varying vec4 v_fragmentColor;\n"
                                                  "varying vec2 v_texCoord;\n"
                                                  "uniform sampler2D ") +
                                      kShaderTextureUniform +
                                      ";\n"
                                      "void main()\n"
                                      "{\n"
                                      "    vec4 texel = texture2D(" +
                                      kShaderTextureUniform +
                                      ", v_texCoord);\n"
                                      "    vec3 lifted = texel.rgb + (vec3(1.0) - texel.rgb) * v_fragmentColor.rgb * texel.a;\n"
                                      "    gl_FragColor = vec4(lifted, texel.a);\n"
                                      "}\n";
    return source;
}

void InvertedTintShader::registerWithProgramCache()
{
    // The varyings declared in the fragment text must match what this vertex program writes, or
    // the two will not link.
    ShaderLoader::getInstance()->loadShader(getName(), stage::kPositionTextureColorVertex, fragmentSource(), {});
}

void InvertedTintShader::apply(stage::Node* node)
{
    if (node == nullptr)
        return;
    stage::Program* program = stage::ProgramCache::getInstance().getProgram(getName());
    // The node then keeps the program state it had.
    if (program == nullptr)
        return;
    node->setProgramState(stage::ProgramState::getShared(program));
}

} // namespace korvane::userinterface
