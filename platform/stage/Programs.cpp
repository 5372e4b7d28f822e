/*
 * Keeps shader sources, uniform values and the caches that share them, without calling the GPU. A
 * node usually gets its state through getShared, which asks the cache for the single state of that
 * program, and then holds its own reference to it. The cache owns one reference to each program
 * entry and each shared state until removeAll, which its destructor also runs.
 */
#include "platform/stage/Programs.h"

#include "platform/stage/Node.h"

namespace stage {

const char* const kPositionTextureColorVertex =
    "attribute vec4 a_position;\n"
    "attribute vec2 a_texCoord;\n"
    "attribute vec4 a_color;\n"
    "uniform mat4 u_mvpMatrix;\n"
    "varying vec4 v_fragmentColor;\n"
    "varying vec2 v_texCoord;\n"
    "void main()\n"
    "{\n"
    "    gl_Position = u_mvpMatrix * a_position;\n"
    "    v_fragmentColor = a_color;\n"
    "    v_texCoord = a_texCoord;\n"
    "}\n";

// Positions pass through unchanged, so the vertices must already be in clip space. The varyings
// match those of the program above, so one fragment source can pair with either.
const char* const kPositionTextureColorVertexNoMvp =
    "attribute vec4 a_position;\n"
    "attribute vec2 a_texCoord;\n"
    "attribute vec4 a_color;\n"
    "varying vec4 v_fragmentColor;\n"
    "varying vec2 v_texCoord;\n"
    "void main()\n"
    "{\n"
    "    gl_Position = a_position;\n"
    "    v_fragmentColor = a_color;\n"
    "    v_texCoord = a_texCoord;\n"
    "}\n";

// Only stores the texts: nothing is compiled, and the program starts unlinked with no attributes
// bound.
Program* Program::create(const std::string& vertexSource, const std::string& fragmentSource)
{
    if (vertexSource.empty() || fragmentSource.empty())
        return nullptr;
    Program* program = stage::create<Program>();
    if (program == nullptr)
        return nullptr;
    program->vertex_ = vertexSource;
    program->fragment_ = fragmentSource;
    return program;
}

ProgramState* ProgramState::getShared(Program* program) { return ProgramCache::getInstance().sharedStateFor(program); }

void ProgramState::setUniformTexture(const std::string& name, Texture2D* texture)
{
    textures_[name] = Handle<Texture2D>(texture);
}

Texture2D* ProgramState::getUniformTexture(const std::string& name) const
{
    auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : it->second.get();
}

// The fallback is returned only for a name that was not set; a stored 0 comes back as 0.
float ProgramState::getUniformFloat(const std::string& name, float fallback) const
{
    auto it = floats_.find(name);
    return it == floats_.end() ? fallback : it->second;
}

ProgramCache& ProgramCache::getInstance()
{
    static ProgramCache instance;
    return instance;
}

ProgramCache::~ProgramCache() { removeAll(); }

Program* ProgramCache::getProgram(const std::string& name) const
{
    auto it = programs_.find(name);
    return it == programs_.end() ? nullptr : it->second;
}

void ProgramCache::addProgram(Program* program, const std::string& name)
{
    if (program == nullptr)
        return;
    // Retained before the old entry is released, so adding the same program again under its own
    // name cannot destroy it in between.
    program->retain();
    auto it = programs_.find(name);
    if (it != programs_.end())
    {
        it->second->release();
        it->second = program;
    }
    else
        programs_[name] = program;
}

ProgramState* ProgramCache::sharedStateFor(Program* program)
{
    if (program == nullptr)
        return nullptr;
    auto it = shared_.find(program);
    if (it != shared_.end())
        return it->second;
    // The reference that comes with the new object stays with the cache: there is no retain here,
    // and removeAll releases it once. Callers who keep the state must retain it themselves.
    auto* state = new (std::nothrow) ProgramState();
    if (state == nullptr)
        return nullptr;
    state->program_ = Handle<Program>(program);
    shared_[program] = state;
    return state;
}

// Each map is emptied by the swap before its entries are released, so code run by a destructor
// finds no dying entries in it. A node still holding a state keeps that one, while the next
// request for the same program makes a new one.
void ProgramCache::removeAll()
{
    std::map<Program*, ProgramState*> shared;
    shared.swap(shared_);
    for (auto& entry : shared)
        entry.second->release();
    std::map<std::string, Program*> programs;
    programs.swap(programs_);
    for (auto& entry : programs)
        entry.second->release();
}

GpuCapabilities& GpuCapabilities::getInstance()
{
    static GpuCapabilities instance;
    return instance;
}

void GpuCapabilities::setSupport(bool s3tc, bool atitc, bool pvrtc)
{
    s3tc_ = s3tc;
    atitc_ = atitc;
    pvrtc_ = pvrtc;
}

// Takes the new reference before dropping the old, so setting the current state again is harmless;
// null just clears it.
void Node::setProgramState(ProgramState* state)
{
    if (state != nullptr)
        state->retain();
    if (programState_ != nullptr)
        programState_->release();
    programState_ = state;
}

// The field is typed as the base class, and the downcast needs the full ProgramState definition,
// which this file includes.
ProgramState* Node::getProgramState() const { return static_cast<ProgramState*>(programState_); }

} // namespace stage
