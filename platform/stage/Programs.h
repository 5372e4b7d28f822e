// GPU programs, headless: a program keeps its sources, its bound attributes and whether it was
// linked; the program cache holds programs by name; a program state holds uniform values, one
// shared state per program; a node can be given a program state. Also the GPU's compressed
// texture-format support, which the host sets (all off by default).
#pragma once

#include "platform/stage/Counted.h"
#include "platform/stage/Texture.h"

#include <map>
#include <string>
#include <vector>

namespace stage {

class Node;

// The standard vertex programs for position, texture coordinate and colour, with and without the
// model-view-projection matrix.
extern const char* const kPositionTextureColorVertex;
extern const char* const kPositionTextureColorVertexNoMvp;

class Program : public Counted
{
public:
    // Null when a source is empty.
    static Program* create(const std::string& vertexSource, const std::string& fragmentSource);
    Program() = default;
    bool init() { return true; }
    void bindAttributeLocation(const std::string& name, int location) { attributes_[name] = location; }
    const std::map<std::string, int>& getAttributes() const { return attributes_; }
    bool link() { linked_ = true; return true; }
    bool isLinked() const { return linked_; }
    void updateUniforms() { uniformsUpdated_ = true; }
    bool areUniformsUpdated() const { return uniformsUpdated_; }
    const std::string& getVertexSource() const { return vertex_; }
    const std::string& getFragmentSource() const { return fragment_; }

private:
    std::string vertex_;
    std::string fragment_;
    std::map<std::string, int> attributes_;
    bool linked_ = false;
    bool uniformsUpdated_ = false;
};

class ProgramState : public Counted
{
public:
    // The one state every node of that program shares (made on first use; held by the cache).
    static ProgramState* getShared(Program* program);
    ProgramState() = default;
    bool init() { return true; }
    Program* getProgram() const { return program_.get(); }
    void setUniformTexture(const std::string& name, Texture2D* texture);
    Texture2D* getUniformTexture(const std::string& name) const;
    void setUniformFloat(const std::string& name, float value) { floats_[name] = value; }
    float getUniformFloat(const std::string& name, float fallback = 0.0f) const;

private:
    friend class ProgramCache;
    Handle<Program> program_;
    std::map<std::string, Handle<Texture2D>> textures_;
    std::map<std::string, float> floats_;
};

class ProgramCache
{
public:
    static ProgramCache& getInstance();
    ~ProgramCache();
    Program* getProgram(const std::string& name) const;
    // Replaces what the name held.
    void addProgram(Program* program, const std::string& name);
    // Drops every program and shared state (as when the GPU context is lost).
    void removeAll();
    ProgramState* sharedStateFor(Program* program);
    std::size_t getProgramCount() const { return programs_.size(); }

private:
    ProgramCache() = default;
    std::map<std::string, Program*> programs_;
    std::map<Program*, ProgramState*> shared_;
};

// Compressed texture formats the GPU supports; the host sets them.
class GpuCapabilities
{
public:
    static GpuCapabilities& getInstance();
    void setSupport(bool s3tc, bool atitc, bool pvrtc);
    bool supportsS3TC() const { return s3tc_; }
    bool supportsATITC() const { return atitc_; }
    bool supportsPVRTC() const { return pvrtc_; }

private:
    GpuCapabilities() = default;
    bool s3tc_ = false;
    bool atitc_ = false;
    bool pvrtc_ = false;
};

} // namespace stage
