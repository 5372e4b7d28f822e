/*
 * Turns shader text into a linked program in the engine's cache. The loaders form a chain: the
 * file version reads the source, the next supplies the vertex program, and loadShader builds and
 * registers. Callers get no result back and find out by looking the name up.
 */
#include "userinterface/Utility/KVShaderLoader.h"

#include "platform/stage/FileUtilities.h"
#include "platform/stage/Programs.h"

namespace korvane::userinterface {

ShaderLoader* ShaderLoader::getInstance()
{
    static ShaderLoader* instance = new ShaderLoader();
    return instance;
}

void ShaderLoader::loadFragmentShader(const std::string& name, const std::string& fragmentFilePath,
                                      const Attributes& attributes)
{
    // loadShader makes the same test, but testing here saves reading the file.
    if (stage::ProgramCache::getInstance().getProgram(name) != nullptr)
        return;
    std::string source = stage::FileUtilities::getInstance().getStringFromFile(fragmentFilePath);
    if (!source.empty())
        loadFramentShader(name, source, attributes);
}

void ShaderLoader::loadFramentShader(const std::string& name, const std::string& fragmentSource,
                                     const Attributes& attributes)
{
    loadShader(name, stage::kPositionTextureColorVertexNoMvp, fragmentSource, attributes);
}

void ShaderLoader::loadShader(const std::string& name, const std::string& vertexSource,
                              const std::string& fragmentSource, const Attributes& attributes)
{
    stage::ProgramCache& cache = stage::ProgramCache::getInstance();
    if (cache.getProgram(name) != nullptr)
        return;
    stage::Program* program = stage::Program::create(vertexSource, fragmentSource);
    if (program == nullptr)
        return;
    // Attribute bindings take effect at the next link, and uniform locations exist only after it,
    // so this order must stay.
    for (const auto& attribute : attributes)
        program->bindAttributeLocation(attribute.first, attribute.second);
    program->link();
    program->updateUniforms();
    cache.addProgram(program, name);
}

} // namespace korvane::userinterface
