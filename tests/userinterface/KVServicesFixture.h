// A fresh stage and modal queue with the economy (gold, lives and the board engine's boosters) and
// the service locator holding the framework's own modal factory and booster informer, torn down
// after each test.
#pragma once

#include "collapse/KVResources.h"
#include "economy/KVEconomy.h"
#include "economy/ResourceStorage/KVSimpleResourceStorage.h"
#include "platform/stage/Button.h"
#include "platform/stage/Director.h"
#include "tests/economy/KVEconomyTestSupport.h"
#include "tests/userinterface/KVRecordingScenes.h"
#include "userinterface/KVStartupBoosterInformer.h"
#include "userinterface/KVUserInterfaceServiceLocator.h"
#include "userinterface/Modals/Base/KVModalFactory.h"

#include <memory>
#include <string>
#include <vector>

namespace korvane::test {

// Builds the surroundings a service test needs on top of FreshUserInterface and takes them down in
// the opposite order. SetUp clears the data store, starts the economy with one storage that knows
// six resources, then gives the locator a modal factory and an informer. Tests credit and read
// resources through that same storage, and drive dialogs by collecting their buttons and tapping
// them through the host.
inline const economy::Resource kGold("goldenGlazons");

class ServicesFixture : public FreshUserInterface
{
protected:
    void SetUp() override
    {
        FreshUserInterface::SetUp();
        store = recordingDataManager();
        ASSERT_NE(store, nullptr);
        // Emptied before Economy::init, so the economy does not start on data left by an earlier
        // test.
        store->clear();
        economy::Economy::init();
        storage = std::make_shared<economy::SimpleResourceStorage>();
        for (const economy::Resource* resource :
             {&kGold, &collapse::Resources::s_lives, &collapse::Resources::s_linearStartupBooster,
              &collapse::Resources::s_secretAgentStartupBooster, &collapse::Resources::s_colorBombStartupBooster,
              &collapse::Resources::s_startupBoosterSecondSlot})
            storage->addType(*resource);
        economy::Economy::getInstance()->getResourceStorage()->addStorage(storage);
        // The two nulls take the places of the characters manager and the resolution manager. The
        // locator owns the factory and the informer and deletes them in destroy.
        userinterface::UserInterfaceServiceLocator::init(new userinterface::ModalFactory(),
                                                         new userinterface::StartupBoosterInformer(), nullptr,
                                                         nullptr);
    }
    void TearDown() override
    {
        // A test may have destroyed the locator itself, and gtest also runs TearDown when the
        // assertion in SetUp fails. Calling destroy on an uninitialised locator would fail its
        // check.
        if (userinterface::UserInterfaceServiceLocator::isInitialized())
            userinterface::UserInterfaceServiceLocator::destroy();
        economy::Economy::destroy();
        FreshUserInterface::TearDown();
    }

    RecordingScene* runScene(const std::string& name = "S")
    {
        RecordingScene* scene = RecordingScene::create(name, journal);
        stage::Director::getInstance().runWithScene(scene);
        host().step();
        return scene;
    }
    static userinterface::ModalFactory& factory()
    {
        return *userinterface::UserInterfaceServiceLocator::getInstance()->getModalFactory();
    }
    void give(const economy::Resource& resource, uint64_t amount)
    {
        // Adds to what is already held, so two calls with 2 and 3 leave 5.
        storage->add(economy::ResourceAmount(resource, amount));
    }
    uint64_t held(const economy::Resource& resource) const { return storage->getAmount(resource); }

    // The buttons of a placeholder dialog, in list order.
    static std::vector<stage::Button*> buttonsOf(stage::Node* root)
    {
        std::vector<stage::Button*> buttons;
        collectButtons(root, buttons);
        return buttons;
    }
    // Taps the button's centre and lets the frame run.
    void tapButton(stage::Button* button)
    {
        const stage::Size& size = button->getContentSize();
        // The point is taken in the button's own coordinates and then converted, so nested buttons
        // are hit too: a 100 by 40 button is tapped at its local (50, 20).
        host().tap(button->convertToWorld({size.width * 0.5f, size.height * 0.5f}));
        host().step();
    }

    RecordingDataManager* store = nullptr;
    std::shared_ptr<economy::SimpleResourceStorage> storage;

private:
    static void collectButtons(stage::Node* node, std::vector<stage::Button*>& buttons)
    {
        for (stage::Node* child : node->getChildren())
        {
            // A button is listed before the buttons nested inside it, and the root itself is not
            // tested. Tests that pick a button by index depend on this order.
            if (auto* button = dynamic_cast<stage::Button*>(child))
                buttons.push_back(button);
            collectButtons(child, buttons);
        }
    }
};

} // namespace korvane::test
