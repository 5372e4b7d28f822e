// The base of the effects that draw nodes with a program of their own: each registers its program in
// the engine's program cache under its name when it is made.
#pragma once

#include <string>

namespace korvane::userinterface {

class Shader
{
public:
    virtual ~Shader() = default;
    // The program's name in the cache.
    virtual const std::string& getName() const = 0;
    virtual void registerWithProgramCache() = 0;
};

// The texture unit 0 sampler of the fragment programs of these effects.
extern const char* const kShaderTextureUniform;

} // namespace korvane::userinterface
