// The two effects and the shader loader over the engine's program cache.
#include "platform/stage/HeadlessHost.h"
#include "platform/stage/Node.h"
#include "platform/stage/Programs.h"
#include "platform/stage/Sprite.h"
#include "platform/stage/Texture.h"
#include "userinterface/Utility/KVInvertedTintShader.h"
#include "userinterface/Utility/KVShaderLoader.h"
#include "userinterface/Utility/KVTextureMaskShader.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

using namespace korvane::userinterface;

namespace
{

// Checks how the tint and mask effects share programs and state through the engine's program
// cache, and how the shader loader fills that cache. Constructing an effect puts its program in
// the cache under a name; applying it looks that program up and hands the node a program state
// shared with other nodes. The tests therefore compare pointers, to prove sharing, and reference
// counts, to prove who holds a mask. Each test gets a new host, so its counts of cached programs
// start from zero.
stage::Texture2D* makeTexture()
{
    auto* texture = stage::create<stage::Texture2D>();
    texture->initWithSize(4, 4);
    return texture;
}

class ShaderTest : public ::testing::Test
{
protected:
    // A fresh stage: its program cache starts empty.
    stage::HeadlessHost host;
    // Declared after the host because members are initialised in order: the reference must be
    // taken once the fresh stage exists.
    stage::ProgramCache& cache = stage::ProgramCache::getInstance();
};

TEST_F(ShaderTest, effectObjectsOfOneClassShareOneProgram)
{
    InvertedTintShader first;
    // Constructing the effect was enough to cache its program; nothing has been applied yet.
    stage::Program* program = cache.getProgram("KVInvertedTintShader");
    ASSERT_NE(program, nullptr);
    InvertedTintShader second;
    // The same pointer shows that the second object found the cached program instead of building a
    // new one.
    EXPECT_EQ(cache.getProgram("KVInvertedTintShader"), program);
    EXPECT_EQ(cache.getProgramCount(), 1u);
    EXPECT_EQ(second.getName(), "KVInvertedTintShader");
    EXPECT_TRUE(program->isLinked());
    EXPECT_TRUE(program->areUniformsUpdated());
    EXPECT_TRUE(program->getAttributes().empty());
    // The tint draws under the node's transform; the mask program uses the vertex program without it.
    EXPECT_EQ(program->getVertexSource(), stage::kPositionTextureColorVertex);

    TextureMaskShader mask;
    TextureMaskShader otherMask;
    // Four effect objects exist by now but only two programs: one for the tint class and one for
    // the mask class.
    EXPECT_EQ(cache.getProgramCount(), 2u);
    ASSERT_NE(cache.getProgram("KVTextureMask"), nullptr);
    EXPECT_EQ(cache.getProgram("KVTextureMask")->getVertexSource(), stage::kPositionTextureColorVertexNoMvp);
    EXPECT_NE(cache.getProgram("KVTextureMask")->getFragmentSource().find("u_mask"), std::string::npos);
}

TEST_F(ShaderTest, applyingGivesTheNodeTheProgramsSharedStateAndDoesNothingWithoutTheProgram)
{
    InvertedTintShader tint;
    stage::Handle<stage::Node> node(stage::Node::create());
    stage::Handle<stage::Node> other(stage::Node::create());
    tint.apply(node.get());
    tint.apply(other.get());
    ASSERT_NE(node->getProgramState(), nullptr);
    EXPECT_EQ(node->getProgramState()->getProgram(), cache.getProgram(tint.getName()));
    // One state serves both nodes, so a uniform changed through one of them changes for the other
    // as well.
    EXPECT_EQ(node->getProgramState(), other->getProgramState());
    // A null node is ignored; the check is that the call returns.
    tint.apply(nullptr);

    // As after the engine dropped its programs: a node keeps what it had, a new one gets nothing.
    stage::ProgramState* kept = node->getProgramState();
    // The effect object outlives its program here, so apply has to cope with a name the cache no
    // longer knows.
    cache.removeAll();
    stage::Handle<stage::Node> late(stage::Node::create());
    tint.apply(node.get());
    tint.apply(late.get());
    EXPECT_EQ(node->getProgramState(), kept);
    EXPECT_EQ(late->getProgramState(), nullptr);

    TextureMaskShader mask;
    // Emptied after the effect was constructed, since construction would put the program back.
    cache.removeAll();
    stage::Handle<stage::Sprite> sprite(stage::Sprite::create());
    stage::Handle<stage::Texture2D> texture(makeTexture());
    mask.apply(sprite.get(), texture.get());
    EXPECT_EQ(sprite->getProgramState(), nullptr);
    // Without a program the mask is not even remembered, so a failed apply takes no reference to
    // the texture.
    EXPECT_EQ(mask.getMask(), nullptr);
}

TEST_F(ShaderTest, theMaskIsKeptOnceAndTheLastMaskAppliedIsTheOneEverySpriteDrawsWith)
{
    stage::Handle<stage::Texture2D> firstMask(makeTexture());
    stage::Handle<stage::Texture2D> secondMask(makeTexture());
    stage::Handle<stage::Sprite> a(stage::Sprite::create());
    stage::Handle<stage::Sprite> b(stage::Sprite::create());
    host.step(); // the release pool lets go of the creations' references
    // The counts are compared as differences from this point, so the test does not depend on how
    // many references a new texture starts with.
    const unsigned firstBefore = firstMask->referenceCount();
    const unsigned secondBefore = secondMask->referenceCount();
    {
        TextureMaskShader shader;
        shader.apply(a.get(), firstMask.get());
        // The shader and the shared state hold the mask once each, however often it is applied.
        EXPECT_EQ(firstMask->referenceCount(), firstBefore + 2);
        shader.apply(a.get(), firstMask.get());
        EXPECT_EQ(firstMask->referenceCount(), firstBefore + 2);

        shader.apply(b.get(), secondMask.get());
        // Applying the second mask to b also changes what a draws with, because both sprites use
        // the one state.
        EXPECT_EQ(a->getProgramState(), b->getProgramState());
        ASSERT_NE(a->getProgramState(), nullptr);
        EXPECT_EQ(a->getProgramState()->getUniformTexture("u_mask"), secondMask.get());
        EXPECT_EQ(shader.getMask(), secondMask.get());
        // Both references to the first mask were given back on the switch: with a starting count
        // of 1 it went to 3 and is now 1 again.
        EXPECT_EQ(firstMask->referenceCount(), firstBefore);

        // If either argument is null the whole call is ignored. The first mask is not taken up
        // even though it is valid, so the second one stays in place.
        shader.apply(nullptr, firstMask.get());
        shader.apply(a.get(), nullptr);
        EXPECT_EQ(shader.getMask(), secondMask.get());
    }
    // The shader gave its reference back; the shared state still holds the mask it draws with.
    EXPECT_EQ(secondMask->referenceCount(), secondBefore + 1);
}

TEST_F(ShaderTest, theLoaderBindsAttributesOnceAndReadsFragmentProgramsFromFiles)
{
    ShaderLoader* loader = ShaderLoader::getInstance();
    // The map pairs an attribute name with its location, and the program must report exactly these
    // two pairs.
    loader->loadShader("custom", "vertex text", "fragment text", {{"a_position", 0}, {"a_extra", 5}});
    stage::Program* program = cache.getProgram("custom");
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(program->getAttributes(), (std::map<std::string, int>{{"a_position", 0}, {"a_extra", 5}}));
    EXPECT_TRUE(program->isLinked());
    // A name already cached keeps its program.
    loader->loadShader("custom", "other vertex", "other fragment", {});
    EXPECT_EQ(cache.getProgram("custom"), program);
    // The pointer alone would not show a program rebuilt in place, so the source is compared too.
    EXPECT_EQ(program->getFragmentSource(), "fragment text");
    // A program without source is not made.
    loader->loadShader("empty", "vertex text", "", {});
    EXPECT_EQ(cache.getProgram("empty"), nullptr);

    // mkdtemp writes the chosen name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/kv_shader_test_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    std::string folder = pattern;
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // loader reads it.
    std::ofstream(folder + "/glow.fsh") << "void main() {}\n";
    // Opening the stream is enough to create a file of zero length.
    std::ofstream(folder + "/empty.fsh");
    loader->loadFragmentShader("glow", folder + "/glow.fsh", {});
    loader->loadFragmentShader("blank", folder + "/empty.fsh", {});
    loader->loadFragmentShader("missing", folder + "/missing.fsh", {});
    ASSERT_NE(cache.getProgram("glow"), nullptr);
    EXPECT_EQ(cache.getProgram("glow")->getFragmentSource(), "void main() {}\n");
    // loadFragmentShader takes no vertex source; the program gets the vertex program without the
    // node's transform.
    EXPECT_EQ(cache.getProgram("glow")->getVertexSource(), stage::kPositionTextureColorVertexNoMvp);
    // An empty file and a missing file end alike: nothing is cached under the name.
    EXPECT_EQ(cache.getProgram("blank"), nullptr);
    EXPECT_EQ(cache.getProgram("missing"), nullptr);
    std::filesystem::remove_all(folder);
}

} // namespace
