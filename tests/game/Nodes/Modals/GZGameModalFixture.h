// The game's dialogs on the headless stage: the stand-in assets and the game's definitions on the
// search path, the game's node readers, a running scene that is the modal queue's context, and
// helpers to tap buttons and find nodes.
#pragma once

#include "game/GZNodeReaders.h"
#include "game/Nodes/GZAssetManager.h"
#include "platform/files/FileLookup.h"
#include "platform/stage/Director.h"
#include "platform/stage/HeadlessHost.h"
#include "platform/stage/Label.h"
#include "tests/support/KVLogCapture.h"
#include "tests/userinterface/KVRecordingScenes.h"
#include "userinterface/Audio/KVAudioManager.h"
#include "userinterface/Modals/Base/KVModalQueue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvane::test {

class GameModalFixture : public ::testing::Test
{
protected:
    GameModalFixture()
    {
        userinterface::ModalQueue::getInstance()->reset();
        platform::files::setSearchRoots({std::string(KV_TEST_SOURCE_DIR) + "/assets/files",
                                         std::string(KV_TEST_SOURCE_DIR) + "/data/assets"});
        glazons::NodeReaders::init();
        userinterface::AssetManager::factory = glazons::AssetManager::getFactory();
        userinterface::AudioManager::resetInstance();
        userinterface::AudioManager::getInstance()->configure("audioManifest.csv", "ogg", "ogg");
        scene = RecordingScene::create("Map", journal);
        stage::Director::getInstance().runWithScene(scene.get());
        host.step();
    }

    ~GameModalFixture() override
    {
        disposeShownModals();
        userinterface::ModalQueue::getInstance()->reset();
        if (scene)
            scene->removeAllChildren();
        scene.reset();
        stage::ReleasePool::instance().drain();
        delete userinterface::AssetManager::factory;
        userinterface::AssetManager::factory = nullptr;
    }

    userinterface::ModalQueue& queue() { return *userinterface::ModalQueue::getInstance(); }

    // What is still up goes as the queue would take it away, and gives up the reference it holds
    // on itself; call before resetting the queue.
    void disposeShownModals()
    {
        if (!scene)
            return;
        for (userinterface::Modal* modal : queue().getShownModals(scene.get()))
        {
            modal->hideModal(true);
            modal->onDispose();
        }
        queue().reset();
    }

    // Lets the show or hide motion run to its end.
    void settle(double seconds = 1.0) { host.advance(seconds); }

    void tap(stage::Node* node)
    {
        ASSERT_NE(node, nullptr);
        const stage::Size& size = node->getContentSize();
        host.tap(node->convertToWorld({size.width * 0.5f, size.height * 0.5f}));
        host.step();
    }

    static stage::Node* find(stage::Node* root, const std::string& name)
    {
        if (root == nullptr)
            return nullptr;
        if (stage::Node* found = root->getChildByName(name))
            return found;
        for (stage::Node* child : root->getChildren())
            if (stage::Node* found = find(child, name))
                return found;
        return nullptr;
    }

    static std::string textOf(stage::Node* node)
    {
        auto* label = dynamic_cast<stage::LabelProtocol*>(node);
        return label != nullptr ? label->getString() : std::string("<not a text>");
    }

    // Nodes of the class anywhere below the root.
    template <class T>
    static size_t countOf(stage::Node* root)
    {
        if (root == nullptr)
            return 0;
        size_t count = dynamic_cast<T*>(root) != nullptr ? 1 : 0;
        for (stage::Node* child : root->getChildren())
            count += countOf<T>(child);
        return count;
    }

    stage::HeadlessHost host;
    Journal journal;
    stage::Handle<RecordingScene> scene;
};

} // namespace korvane::test
