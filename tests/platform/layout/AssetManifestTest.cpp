// The stand-in assets against their manifest: the files in assets/files are those the generator
// writes, and every layout loads with every node the screens look up by name, of the class they
// expect (a missing name would be a null dereference in a screen later).
#include "platform/files/FileLookup.h"
#include "platform/layout/Loader.h"
#include "platform/layout/ObjectFactory.h"
#include "platform/skeleton/SkeletonData.h"
#include "platform/stage/Button.h"
#include "platform/stage/ColorLayer.h"
#include "platform/stage/HeadlessHost.h"
#include "platform/stage/ParticleSystem.h"
#include "platform/stage/ScrollView.h"
#include "platform/stage/Sprite.h"
#include "platform/stage/SpriteFrames.h"
#include "platform/stage/Texture.h"
#include "platform/stage/Widgets.h"
#include "tests/support/KVLogCapture.h"
#include "tools/assetgen/AssetGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

const std::string kRoot = std::string(KV_TEST_SOURCE_DIR) + "/assets/";

std::string readFile(const std::string& path)
{
    return platform::files::contentAsText(path);
}

using IsClass = std::function<bool(const stage::Node*)>;

template <class T>
IsClass is()
{
    return [](const stage::Node* node) { return dynamic_cast<const T*>(node) != nullptr; };
}

// The class each engine reader builds.
IsClass classOfReader(const std::string& reader)
{
    static const std::vector<std::pair<std::string, IsClass>> kReaders = {
        {"NodeReader", is<stage::Node>()},
        {"WidgetReader", is<stage::Widget>()},
        {"SpriteReader", is<stage::Sprite>()},
        {"ButtonReader", is<stage::Button>()},
        {"TextReader", is<stage::Text>()},
        {"TextBMFontReader", is<stage::TextBMFont>()},
        {"ImageViewReader", is<stage::ImageView>()},
        {"LayoutReader", is<stage::Layout>()},
        {"ScrollViewReader", is<stage::ScrollView>()},
        {"ListViewReader", is<stage::ListView>()},
        {"LoadingBarReader", is<stage::LoadingBar>()},
        {"TextFieldReader", is<stage::TextField>()},
        {"CheckBoxReader", is<stage::CheckBox>()},
        {"ColorLayerReader", is<stage::ColorLayer>()},
        {"ParticleReader", is<stage::ParticleSystem>()},
    };
    for (const auto& [name, test] : kReaders)
        if (name == reader)
            return test;
    return nullptr;
}

// The screens' typed depth-first search: the root's direct child of the name when it is of the
// class, else the same search below each child in order.
const stage::Node* findChild(const std::string& name, const stage::Node* root, const IsClass& isClass)
{
    if (root == nullptr)
        return nullptr;
    const stage::Node* direct = root->getChildByName(name);
    if (direct != nullptr && isClass(direct))
        return direct;
    for (const stage::Node* child : root->getChildren())
        if (const stage::Node* found = findChild(name, child, isClass))
            return found;
    return nullptr;
}

class AssetManifestTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        savedRoots_ = platform::files::searchRoots();
        platform::files::setSearchRoots({kRoot + "files"});
        layout::ObjectFactory::getInstance().reset();
        std::string text = readFile(kRoot + "manifest.json");
        manifest_.Parse(text.data(), text.size());
        ASSERT_TRUE(manifest_.IsObject()) << "assets/manifest.json is not a JSON object";
        // The app's own readers stand in as the engine readers their classes build on.
        for (const auto& alias : section("appReaders").GetObject())
        {
            std::string base = alias.value.GetString();
            appReaders_.emplace_back(alias.name.GetString(), base);
            layout::ObjectFactory::getInstance().registerType(
                {alias.name.GetString(), [base] { return layout::ObjectFactory::getInstance().findReader(base); }});
        }
    }
    void TearDown() override
    {
        layout::ObjectFactory::getInstance().reset();
        stage::SpriteFrameCache::getInstance().removeAll();
        platform::files::setSearchRoots(savedRoots_);
    }
    const rapidjson::Value& section(const char* key)
    {
        static const rapidjson::Value empty(rapidjson::kObjectType);
        auto it = manifest_.FindMember(key);
        return it != manifest_.MemberEnd() && it->value.IsObject() ? it->value : empty;
    }
    IsClass classOf(const std::string& reader)
    {
        for (const auto& [alias, base] : appReaders_)
            if (alias == reader)
                return classOfReader(base);
        return classOfReader(reader);
    }
    // Every named entry below the root, with the problems found.
    void checkEntries(const std::string& layout, const rapidjson::Value& entry, const stage::Node* root,
                      std::vector<std::string>& problems)
    {
        auto children = entry.FindMember("children");
        if (children == entry.MemberEnd())
            return;
        for (const auto& child : children->value.GetArray())
        {
            std::string name = child["name"].GetString();
            std::string reader = child["reader"].GetString();
            IsClass isClass = classOf(reader);
            if (!isClass)
                problems.push_back(layout + ": \"" + name + "\" names the unknown reader " + reader);
            else if (findChild(name, root, isClass) == nullptr)
                problems.push_back(layout + ": \"" + name + "\" (" + reader + ") not found");
            checkEntries(layout, child, root, problems);
        }
    }

    korvane::test::LogCapture log_;
    stage::HeadlessHost host_;
    rapidjson::Document manifest_;
    std::vector<std::pair<std::string, std::string>> appReaders_;
    std::vector<std::string> savedRoots_;
};

} // namespace

TEST_F(AssetManifestTest, theCommittedFilesAreThoseTheGeneratorWritesFromTheManifest)
{
    assetgen::Files files;
    std::string error;
    ASSERT_TRUE(assetgen::buildFiles(readFile(kRoot + "manifest.json"), KV_TEST_SOURCE_DIR, files, error))
        << error;
    std::vector<std::string> stale;
    for (const auto& [path, content] : files)
        if (readFile(kRoot + "files/" + path) != content)
            stale.push_back(path);
    EXPECT_TRUE(stale.empty()) << "run assetgen from the repository root; first stale file: " << stale.front();
}

TEST_F(AssetManifestTest, everyLayoutLoadsWithEveryRequiredNameOfItsClass)
{
    std::vector<std::string> problems;
    rapidjson::Document expanded;
    for (const auto& m : section("layouts").GetObject())
    {
        std::string path = m.name.GetString();
        rapidjson::Value entry = assetgen::layoutRoot(path, m.value, expanded.GetAllocator());
        stage::Handle<stage::Node> root(layout::Loader::getInstance().createNode(path));
        if (!root)
        {
            problems.push_back(path + ": no node");
            continue;
        }
        IsClass rootClass = classOf(entry["reader"].GetString());
        if (!rootClass || !rootClass(root.get()))
            problems.push_back(path + ": the root is a " + root->className());
        checkEntries(path, entry, root.get(), problems);
    }
    EXPECT_GT(section("layouts").MemberCount(), 0u);
    EXPECT_TRUE(problems.empty()) << problems.size() << " problems, the first: " << problems.front();
    EXPECT_FALSE(log_.contains("layout:")) << "the loader warned while loading the stand-ins";
}

TEST_F(AssetManifestTest, sheetsImagesSkeletonsParticlesAndDataFilesLoadWithWhatTheyMustHold)
{
    auto& frames = stage::SpriteFrameCache::getInstance();
    for (const auto& m : section("sheets").GetObject())
    {
        SCOPED_TRACE(m.name.GetString());
        ASSERT_TRUE(frames.addFramesFromSheet(m.name.GetString()));
        for (const auto& frame : m.value["frames"].GetArray())
            EXPECT_NE(frames.findFrame(frame.GetString()), nullptr) << frame.GetString();
    }
    for (const auto& m : section("images").GetObject())
    {
        SCOPED_TRACE(m.name.GetString());
        stage::Texture2D* texture = stage::TextureCache::getInstance().loadTexture(m.name.GetString());
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->getPixelsWide(), m.value[0].GetInt());
        EXPECT_EQ(texture->getPixelsHigh(), m.value[1].GetInt());
    }
    for (const auto& m : section("skeletons").GetObject())
    {
        SCOPED_TRACE(m.name.GetString());
        skeleton::SkeletonData data = skeleton::SkeletonData::load(m.name.GetString(), 0.5f);
        for (const auto& animation : m.value["animations"].GetObject())
            EXPECT_NE(data.findAnimation(animation.name.GetString()), nullptr) << animation.name.GetString();
        if (m.value.HasMember("skins"))
        {
            for (const auto& skin : m.value["skins"].GetArray())
                EXPECT_TRUE(data.hasSkin(skin.GetString())) << skin.GetString();
        }
        EXPECT_FALSE(platform::files::fullPathForName(m.value["atlas"].GetString()).empty());
    }
    for (const auto& m : section("particles").GetObject())
        EXPECT_NE(stage::ParticleSystem::create(m.name.GetString()), nullptr) << m.name.GetString();
    for (const auto& m : section("data").GetObject())
    {
        rapidjson::Document data;
        std::string text = platform::files::contentAsText(platform::files::fullPathForName(m.name.GetString()));
        data.Parse(text.data(), text.size());
        EXPECT_FALSE(data.HasParseError()) << m.name.GetString();
    }
    EXPECT_FALSE(log_.contains("skeleton file")) << "a skeleton stand-in was refused";
}

TEST_F(AssetManifestTest, everyAudioManifestRowHasItsSoundFile)
{
    EXPECT_GT(section("audio").MemberCount(), 0u);
    for (const auto& m : section("audio").GetObject())
    {
        SCOPED_TRACE(m.name.GetString());
        const std::string csv = readFile(std::string(KV_TEST_SOURCE_DIR) + "/" + m.name.GetString());
        const std::string folder = m.value["folder"].GetString();
        const std::string extension = m.value["extension"].GetString();
        const std::vector<std::string> names = assetgen::audioRowNames(csv);
        EXPECT_GT(names.size(), 0u);
        for (const std::string& name : names)
            EXPECT_FALSE(platform::files::fullPathForName(folder + "/" + name + "." + extension).empty()) << name;
        // The manifest is read where it lies: a copy among the stand-ins would be found first.
        const std::string base = m.name.GetString();
        EXPECT_TRUE(platform::files::fullPathForName(base.substr(base.rfind('/') + 1)).empty());
    }
}
