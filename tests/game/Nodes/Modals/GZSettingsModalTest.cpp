// The settings dialog: the audio switches and their knobs, the network buttons with the state each
// answer leaves, and the messages after a connect or disconnect.
#include "game/Nodes/GZCreateAndInit.h"
#include "game/Nodes/World/GZSinglePlayerMapScene.h"
#include "game/Nodes/Modals/GZGenericModal.h"
#include "game/Nodes/Modals/GZSettingsModal.h"
#include "tests/game/Nodes/Modals/GZGameModalFixture.h"
#include "userinterface/Audio/KVAudioManager.h"
#include "userinterface/Modals/Base/KVKestraModal.h"
#include "userinterface/Nodes/Base/KVButton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <tuple>

namespace korvane::test {
namespace {

using glazons::SettingsModal;

// The dialog with the platform's network access and social networks as the test sets them; a
// request waits until the test answers it.
class TestSettingsModal : public SettingsModal
{
public:
    bool online = true;
    // Keyed by network number: the tests use 1 for the Facebook button and 2 for the networks
    // button.
    std::map<int, bool> connected;
    std::vector<std::string> requests;
    // Each slot holds only the latest request of its kind. A test calls it to answer, and must
    // have caused the matching request first.
    native::SocialManager::ConnectCallback connecting;
    native::SocialManager::DisconnectCallback disconnecting;

protected:
    bool hasNetworkAccess() override { return online; }
    // The index operator adds a false entry for a network not set yet, so every network starts as
    // disconnected.
    bool isConnected(int network) override { return connected[network]; }
    // Only records the request and returns, which leaves the dialog waiting; the state between
    // request and answer can then be checked.
    void connect(int network, native::SocialManager::ConnectCallback callback) override
    {
        requests.push_back("connect " + std::to_string(network));
        connecting = std::move(callback);
    }
    void disconnect(int network, native::SocialManager::DisconnectCallback callback) override
    {
        requests.push_back("disconnect " + std::to_string(network));
        disconnecting = std::move(callback);
    }
    // Fixed texts, so the build and support labels can be compared exactly.
    std::string appVersionCode() override { return "417"; }
    std::string supportId() override { return "user-42"; }
};

class SettingsModalTest : public GameModalFixture
{
protected:
    // The hook is static and a test's lambda captures a local vector by reference, so it is
    // removed before it could be called after the test.
    ~SettingsModalTest() override
    {
        SettingsModal::s_checkFacebookSync = nullptr;
        closeAll();
    }

    // Dialogs still up go now, so they give up the reference they hold on themselves.
    void closeAll()
    {
        // Asks for the dialogs of the context the last open() used, or of the scene if none was
        // opened. Messages over the dialog are closed here as well when they are of the same base
        // type.
        for (userinterface::Modal* modal : queue().getShownModals(context != nullptr ? context : scene.get()))
            if (auto* dialog = dynamic_cast<userinterface::KestraModal*>(modal))
            {
                // Taken away as the queue would, then given up: it holds itself until disposed.
                dialog->hideModal(true);
                dialog->onDispose();
            }
        // The queue forgets them: nothing it lists is gone.
        queue().reset();
        // The scene becomes the active context again even if the last dialog was shown over a map,
        // so the next dialog has a place to open.
        queue().activateContext(scene.get());
        host.step();
    }

    // Shows the dialog over the given context, or over the fixture's scene when it is null, and
    // waits for its entrance to end. Returns null, with a failed check, if it could not be
    // created.
    TestSettingsModal* open(userinterface::ModalContext* on = nullptr)
    {
        auto* modal = glazons::createAndInit<TestSettingsModal>();
        EXPECT_NE(modal, nullptr);
        if (modal == nullptr)
            return nullptr;
        // This drops the reference to the dialog of an earlier open(), so a pointer from that call
        // must not be used any more.
        held = stage::Handle<TestSettingsModal>(modal);
        // Remembered because messages() and closeAll() ask the queue for the dialogs of one
        // context only.
        context = on != nullptr ? on : scene.get();
        queue().pushModal(modal);
        host.step();
        settle();
        return modal;
    }

    // Knob places as fractions of the switch's width and height.
    static std::pair<float, float> knobAt(stage::Node* modal, const char* knob)
    {
        // Both knobs are measured against the sound switch, so the fractions compare only while
        // the two switches have the same size. On a switch 100 wide, a knob at x = 24 gives 0.24.
        const stage::Size& size = find(modal, "soundButton")->getContentSize();
        const stage::Vector2& place = find(modal, knob)->getPosition();
        return {place.x / size.width, place.y / size.height};
    }

    // The messages shown over the dialog, as (title, text).
    std::vector<std::pair<std::string, std::string>> messages()
    {
        std::vector<std::pair<std::string, std::string>> shown;
        // The cast keeps only the generic messages, so the settings dialog itself, which is also
        // in this list, is left out. The order is the queue's.
        for (userinterface::Modal* modal : queue().getShownModals(context))
            if (auto* message = dynamic_cast<glazons::GenericModal*>(modal))
                shown.emplace_back(message->getTitle(), message->getText());
        return shown;
    }

    static bool visible(stage::Node* modal, const char* button, const char* child)
    {
        // Looked up in two steps, button first, because both network buttons have children named
        // connectedNode and disconnectedNode.
        return find(find(modal, button), child)->isVisible();
    }

    stage::Handle<TestSettingsModal> held;
    // Not owned; a map passed to open() must stay alive until closeAll() has run.
    userinterface::ModalContext* context = nullptr;
};

TEST_F(SettingsModalTest, theKnobsShowTheAudioSettingsAndTwoTapsRestoreThem)
{
    // The audio manager is shared by the whole program. The settings are made before the dialog
    // opens, since the first knob places come from them, one off and one on to tell the knobs
    // apart.
    userinterface::AudioManager* audio = userinterface::AudioManager::getInstance();
    audio->setEffectsOn(false);
    audio->setMusicOn(true);
    TestSettingsModal* modal = open();
    ASSERT_NE(modal, nullptr);
    // A knob stands at 0.24 of the width when its setting is off and at 0.76 when it is on; the
    // height stays at the middle.
    EXPECT_FLOAT_EQ(knobAt(modal, "soundItem").first, 0.24f);
    EXPECT_FLOAT_EQ(knobAt(modal, "soundItem").second, 0.5f);
    EXPECT_FLOAT_EQ(knobAt(modal, "musicItem").first, 0.76f);
    EXPECT_FLOAT_EQ(knobAt(modal, "musicItem").second, 0.5f);

    modal->onSoundButtonClicked(nullptr);
    EXPECT_TRUE(audio->isEffectsOn());
    // The setting changes at once but the knob slides, so its place is read only after the move
    // has had time to end.
    settle(0.2);
    EXPECT_FLOAT_EQ(knobAt(modal, "soundItem").first, 0.76f);
    modal->onSoundButtonClicked(nullptr);
    EXPECT_FALSE(audio->isEffectsOn());
    settle(0.2);
    EXPECT_FLOAT_EQ(knobAt(modal, "soundItem").first, 0.24f);

    modal->onMusicButtonClicked(nullptr);
    EXPECT_FALSE(audio->isMusicOn());
    settle(0.2);
    EXPECT_FLOAT_EQ(knobAt(modal, "musicItem").first, 0.24f);
    EXPECT_FLOAT_EQ(knobAt(modal, "soundItem").first, 0.24f) << "each switch moves its own knob";
    // Both settings go back on, so later tests in the same process do not find the ones left here.
    audio->setEffectsOn(true);
    audio->setMusicOn(true);
}

TEST_F(SettingsModalTest, showsThePlatformNetworksPictureEachConnectionStateTheBuildAndTheSupportId)
{
    TestSettingsModal* modal = open();
    ASSERT_NE(modal, nullptr);
    // Of the three pictures under the one networks button exactly one may show.
    EXPECT_TRUE(visible(modal, "networksButton", "googlePlusNode"));
    EXPECT_FALSE(visible(modal, "networksButton", "gameCircleNode"));
    EXPECT_FALSE(visible(modal, "networksButton", "gameCenterNode"));
    // No connection was set, so the scripted network reports false and the disconnected picture
    // shows.
    EXPECT_TRUE(visible(modal, "facebookButton", "disconnectedNode"));
    EXPECT_FALSE(visible(modal, "facebookButton", "connectedNode"));
    EXPECT_EQ(textOf(find(modal, "buildNumberValue")), "417");
    EXPECT_EQ(textOf(find(modal, "supportIdValue")), "user-42");
}

TEST_F(SettingsModalTest, theNetworksButtonIsOffWhileItsRequestRunsAndTheAnswerIsShown)
{
    struct Case
    {
        const char* name;
        bool connected;
        bool success;
        bool connectedAfter;
        std::pair<std::string, std::string> message;
    };
    const Case cases[] = {
        {"disconnect", true, true, false, {"Disconnected", "Disconnected from\nGoogle Play Games"}},
        {"connect", false, true, true, {"Connected!", "Connected to Google Play Games"}},
        {"failed connect", false, false, false, {"Oops!", "Could not connect to Google Play Games"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TestSettingsModal* modal = open();
        ASSERT_NE(modal, nullptr);
        modal->connected[2] = c.connected;
        // The connection is set after the dialog opened, so the buttons must read it again before
        // the click; the click then asks for a disconnect or a connect by that state.
        modal->initNetworksButtons();
        auto* button = dynamic_cast<userinterface::Button*>(find(modal, "networksButton"));
        modal->onNetworksButtonClicked(button);
        EXPECT_FALSE(button->isEnabled());
        EXPECT_EQ(modal->requests, std::vector<std::string>{c.connected ? "disconnect 2" : "connect 2"});
        // Changed before the answer is given, as a real network would have done, so a dialog that
        // asks again while handling the answer sees the new state.
        modal->connected[2] = c.connectedAfter;
        // Only the callback of the request that was made is filled, so the answer goes to the one
        // this case caused.
        if (c.connected)
            modal->disconnecting(c.success);
        else
            modal->connecting(c.success, false, "");
        EXPECT_TRUE(button->isEnabled());
        EXPECT_EQ(visible(modal, "networksButton", "connectedNode"), c.connectedAfter);
        EXPECT_EQ(visible(modal, "networksButton", "disconnectedNode"), !c.connectedAfter);
        // The message is pushed to the queue by the answer and needs a step to be shown.
        host.step();
        EXPECT_EQ(messages(), (std::vector<std::pair<std::string, std::string>>{c.message}));
        // The next case opens a new dialog with an empty request list, which is why each case can
        // expect exactly one request.
        closeAll();
        queue().reset();
        queue().activateContext(scene.get());
        host.step();
    }
}

TEST_F(SettingsModalTest, withoutNetworkAccessNeitherButtonAsksAnythingAndTheMessageSaysWhy)
{
    TestSettingsModal* modal = open();
    ASSERT_NE(modal, nullptr);
    modal->online = false;
    modal->onFacebookButtonClicked(nullptr);
    modal->onNetworksButtonClicked(find(modal, "networksButton"));
    host.step();
    EXPECT_TRUE(modal->requests.empty());
    const std::pair<std::string, std::string> noInternet{"Oops!", "Internet connection not available"};
    // One message for each of the two presses, both with the same text.
    EXPECT_EQ(messages(), (std::vector<std::pair<std::string, std::string>>{noInternet, noInternet}));
    // The button is turned off only for a request that runs; with none sent, nothing would turn it
    // on again.
    EXPECT_TRUE(dynamic_cast<userinterface::Button*>(find(modal, "networksButton"))->isEnabled());
}

TEST_F(SettingsModalTest, onlyASucceededFacebookConnectShowsConnectedAndAsksTheRunningMapToCheckTheSync)
{
    struct Case
    {
        const char* name;
        bool connected;
        bool connectedAfter;
        bool onMap;
        int messages;
        int syncChecks;
    };
    const Case cases[] = {
        {"disconnect", true, false, true, 0, 0},
        {"failed connect", false, false, true, 0, 0},
        {"connect over another scene", false, true, false, 1, 0},
        {"connect over the map", false, true, true, 1, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        stage::Handle<glazons::SinglePlayerMapScene> map;
        if (c.onMap)
        {
            // The map is made the running scene before the dialog opens, as the sync check depends
            // on what scene runs. In the other case map stays empty and the dialog opens over the
            // fixture's scene.
            map = stage::Handle<glazons::SinglePlayerMapScene>(glazons::SinglePlayerMapScene::create());
            ASSERT_TRUE(map);
            stage::Director::getInstance().replaceScene(map.get());
            host.step();
        }
        std::vector<stage::Scene*> checked;
        // Stands in for the real check and notes the scene it was asked about.
        SettingsModal::s_checkFacebookSync = [&](stage::Scene* scene) { checked.push_back(scene); };
        TestSettingsModal* modal = open(map.get());
        ASSERT_NE(modal, nullptr);
        modal->connected[1] = c.connected;
        modal->initNetworksButtons();
        modal->onFacebookButtonClicked(nullptr);
        EXPECT_EQ(modal->requests, std::vector<std::string>{c.connected ? "disconnect 1" : "connect 1"});
        modal->connected[1] = c.connectedAfter;
        if (c.connected)
            modal->disconnecting(true);
        else
            modal->connecting(c.connectedAfter, false, "");
        host.step();
        EXPECT_EQ(visible(modal, "facebookButton", "connectedNode"), c.connectedAfter);
        // Built as a count of equal messages: 0 gives an empty list, so a disconnect or a failed
        // connect must show none at all.
        const std::vector<std::pair<std::string, std::string>> expected(
            static_cast<size_t>(c.messages), {"Connected!", "Your progress is now being synced!"});
        EXPECT_EQ(messages(), expected);
        EXPECT_EQ(checked.size(), static_cast<size_t>(c.syncChecks));
        if (!checked.empty())
        {
            // The check must be asked about the running map itself, not just be called.
            EXPECT_EQ(checked.front(), map.get());
        }
        closeAll();
        queue().reset();
        // The fixture's scene runs again before the handle gives up the map at the end of this
        // round.
        if (c.onMap)
            stage::Director::getInstance().replaceScene(scene.get());
        queue().activateContext(scene.get());
        host.step();
    }
}

} // namespace
} // namespace korvane::test
