/*
 * Defines the sampler name that fragment sources splice into their text.
 */
#include "userinterface/Utility/KVShader.h"

namespace korvane::userinterface {

const char* const kShaderTextureUniform = "u_texture";

} // namespace korvane::userinterface
