// The base of every screen: an engine scene that is also the modal context its dialogs show in and
// the preloading context that names the assets it needs. Its content is built once, in onLoad, when
// it first enters the stage or earlier, while a loading scene shows.
#pragma once

#include "platform/stage/Scene.h"
#include "userinterface/Modals/Base/KVModalContext.h"
#include "userinterface/Utility/KVAssetsPreloader.h"
#include "userinterface/Utility/KVAssetsPreloaderContext.h"

#include <string>
#include <vector>

namespace korvane::userinterface {

class LoadingScene;

class Scene : public stage::Scene, public KestraModalContext, public AssetsPreloaderContext
{
public:
    static constexpr const char* kModalRootName = "modalsParentNode";
    static constexpr int kModalRootZOrder = 100;
    static constexpr float kLoadingSceneFadeDuration = 0.25f;

    // Shared by every scene, so each load compares with whatever the previous load listed.
    static AssetsPreloader s_assetsPreloader;

    // Every screen change: a cross-fade into the loading scene, whose factory builds the next screen.
    static void goToLoadingScene(LoadingScene* loadingScene);
    // Through the loading scene when one is given (it gets the next scene as its destination),
    // otherwise straight to the next scene; a cross-fade either way.
    static void goToNewScene(Scene* nextScene, LoadingScene* loadingScene);
    // With the flag, the next scene wrapped in a new loading scene; without a transition.
    static void goToNewScene(Scene* nextScene, bool throughLoadingScene);

    Scene() = default;
    ~Scene() override;

    // Adds the modal root (unless the content has one) and the back-key listener.
    bool init() override;
    void onEnter() override;
    // The scene becomes the active modal context: queued modals may show from now on.
    void onEnterTransitionEnded() override;
    // The scene's modals are hidden at once and disposed.
    void onExitTransitionDidStart() override;

    // Builds the screen once: preloads its assets (releasing those of the screen before that it
    // does not list, unless the release flag is off). Overrides call the base first.
    virtual void onLoad();
    virtual void setEnabled(bool enabled);
    // The device back key was released.
    virtual void onDeviceBackClicked();
    int getModalBitmask() const override { return 1; }
    stage::Node* getModalRoot() const override;
    std::vector<std::string> getTexturesToPreload() override { return {}; }
    std::vector<AtlasFiles> getAtlasesToPreload() override { return {}; }
    int getAudioGroupToPreload() override { return -1; }
    virtual void onApplicationSizeChanged();
    virtual std::string getContextName() const { return "BaseScene"; }

    bool isLoaded() const { return m_loaded; }
    bool getReleaseFlag() const { return m_release; }

protected:
    void setReleaseFlag(bool release) { m_release = release; }

private:
    bool m_release = true;
    bool m_loaded = false;
};

} // namespace korvane::userinterface
