// The game's board views on the headless stage: the stand-in assets and the game's definitions on
// the search path, the level scene's sheets loaded, the game's asset manager in the framework's
// slot and a running scene.
// The fixture fails a test whose views asked for an animation, skin, frame or layout the stand-in
// assets lack, unless the test says it expects that.
#pragma once

#include "game/GZProtoDataManager.h"
#include "game/Nodes/GZAssetManager.h"
#include "platform/files/FileLookup.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/stage/AudioPlayer.h"
#include "platform/stage/Director.h"
#include "platform/stage/HeadlessHost.h"
#include "platform/stage/Scene.h"
#include "platform/stage/SpriteFrames.h"
#include "tests/support/KVLogCapture.h"
#include "userinterface/Audio/KVAudioManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace korvane::test {

inline const std::string& sourceDir()
{
    static const std::string dir = KV_TEST_SOURCE_DIR;
    return dir;
}

// What the stand-in layers log when a view asks for something the stand-in assets do not have.
inline std::vector<std::string> missingAssetLines(const LogCapture& log)
{
    static const char* const kMarks[] = {"unknown animation", "unknown skin",       "sprite frame not found",
                                         "layout: file not found", "not found or empty", "texture file not found"};
    std::vector<std::string> found;
    for (const LogLine& line : log.lines())
        for (const char* mark : kMarks)
            if (line.text.find(mark) != std::string::npos)
                found.push_back(line.text);
    return found;
}

class BoardLookFixture : public ::testing::Test
{
protected:
    BoardLookFixture()
    {
        platform::files::setSearchRoots({sourceDir() + "/assets/files", sourceDir() + "/data/assets"});
        glazons::ProtoDataManager::resetInstance();
        for (const char* sheet : {"Glazons/level/cannon/cannon.plist", "Glazons/level/pieces/pieces.plist",
                                  "Glazons/level/powerups/colorbomb/black_hole_0.plist", "Glazons/medals/medals.plist",
                                  "Glazons/effects/effects.plist"})
            stage::SpriteFrameCache::getInstance().addFramesFromSheet(sheet);
        userinterface::AudioManager::resetInstance();
        userinterface::AudioManager::getInstance()->configure("audioManifest.csv", "ogg", "ogg");
        scene = stage::Scene::create();
        stage::Director::getInstance().runWithScene(scene.get());
        // A sound is not played again within a tenth of a second of its last start, or of its load.
        host.advance(0.2);
        stage::AudioPlayer::getInstance().clearJournal();
    }

    ~BoardLookFixture() override
    {
        if (scene)
            scene->removeAllChildren();
        scene.reset();
        stage::ReleasePool::instance().drain();
        delete userinterface::AssetManager::factory;
        userinterface::AssetManager::factory = nullptr;
        stage::SpriteFrameCache::getInstance().removeAll();
    }

    void TearDown() override
    {
        if (!expectMissingAssets)
        {
            std::vector<std::string> missing = missingAssetLines(log);
            EXPECT_TRUE(missing.empty()) << "the stand-in assets lack what a view asked for: " << missing.front();
        }
    }

    // The sound effects played since the fixture was set up, by file name.
    std::vector<std::string> effectsPlayed() const
    {
        std::vector<std::string> effects;
        for (const std::string& line : stage::AudioPlayer::getInstance().getJournal())
            if (line.rfind("playEffect ", 0) == 0)
                effects.push_back(line.substr(11, line.find(' ', 11) - 11));
        return effects;
    }
    bool played(const std::string& effect) const
    {
        for (const std::string& file : effectsPlayed())
            if (file.find("/" + effect + ".") != std::string::npos)
                return true;
        return false;
    }

    LogCapture log;
    stage::HeadlessHost host;
    stage::Handle<stage::Scene> scene;
    bool expectMissingAssets = false;
};

// The name of the animation playing on track 0, empty when none.
inline std::string current(const skeleton::SkeletonAnimation* node)
{
    const skeleton::TrackEntry* entry = node != nullptr ? node->getCurrent(0) : nullptr;
    return entry != nullptr ? entry->getAnimationName() : std::string();
}

// The names of the node's direct children that are visible.
inline std::vector<std::string> visibleChildren(const stage::Node* node)
{
    std::vector<std::string> names;
    for (const stage::Node* child : node->getChildren())
        if (child->isVisible() && !child->getName().empty() && child->getName() != "tile")
            names.push_back(child->getName());
    return names;
}

} // namespace korvane::test
