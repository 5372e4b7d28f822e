// Builds GPU programs from source text and registers each once in the engine's program cache under
// its name.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace korvane::userinterface {

class ShaderLoader
{
public:
    // Attribute names with the locations bound to them before linking.
    using Attributes = std::vector<std::pair<std::string, int>>;

    // Created on first use.
    static ShaderLoader* getInstance();

    // Reads the fragment program from a file through the engine's file utilities; a missing or empty
    // file loads nothing.
    virtual void loadFragmentShader(const std::string& name, const std::string& fragmentFilePath,
                                    const Attributes& attributes);
    // With the engine's standard position, texture coordinate and colour vertex program, without the
    // model-view-projection matrix.
    virtual void loadFramentShader(const std::string& name, const std::string& fragmentSource,
                                   const Attributes& attributes);
    // Does nothing when the cache already holds a program of that name.
    virtual void loadShader(const std::string& name, const std::string& vertexSource,
                            const std::string& fragmentSource, const Attributes& attributes);

    virtual ~ShaderLoader() = default;
    ShaderLoader(const ShaderLoader&) = delete;
    ShaderLoader& operator=(const ShaderLoader&) = delete;

protected:
    ShaderLoader() = default;
};

} // namespace korvane::userinterface
