/*
 * Carries a screen from creation to departure: init adds the modal root and the back-key listener,
 * entering the stage triggers the one-time load, and the scene serves as modal context from the
 * end of its entering transition to the start of its exit. The loaded flag joins this to
 * LoadingScene, which may call onLoad ahead of entry. The static functions change screens through
 * the director.
 */
#include "userinterface/Scenes/Base/KVScene.h"

#include "platform/stage/Director.h"
#include "platform/stage/Input.h"
#include "platform/system/FrameNotes.h"
#include "userinterface/Modals/Base/KVModalQueue.h"
#include "userinterface/Scenes/Base/KVLoadingScene.h"
#include "utility/KVAssertHandler.h"

namespace korvane::userinterface {

AssetsPreloader Scene::s_assetsPreloader;

void Scene::goToLoadingScene(LoadingScene* loadingScene)
{
    if (loadingScene == nullptr)
        return;
    stage::Director::getInstance().replaceScene(stage::CrossFade::create(kLoadingSceneFadeDuration, loadingScene));
}

void Scene::goToNewScene(Scene* nextScene, LoadingScene* loadingScene)
{
    if (loadingScene != nullptr)
    {
        // Set before the switch, since the loading scene reads it once on stage. A null next scene
        // clears the destination, which leaves the loading scene to its factory.
        loadingScene->setDestinationScene(nextScene);
        goToLoadingScene(loadingScene);
        return;
    }
    if (nextScene != nullptr)
        stage::Director::getInstance().replaceScene(stage::CrossFade::create(kLoadingSceneFadeDuration, nextScene));
}

void Scene::goToNewScene(Scene* nextScene, bool throughLoadingScene)
{
    if (nextScene == nullptr)
        return;
    stage::Scene* shown = nextScene;
    if (throughLoadingScene)
        shown = LoadingScene::create(nextScene);
    // If no loading scene could be created, nothing is replaced and the current screen stays.
    if (shown != nullptr)
        stage::Director::getInstance().replaceScene(shown);
}

Scene::~Scene() = default;

bool Scene::init()
{
    if (!stage::Scene::init())
        return false;
    if (getChildByName(kModalRootName) == nullptr)
    {
        stage::Node* root = stage::Node::create();
        if (root == nullptr)
            return false;
        addChild(root, kModalRootZOrder, kModalRootName);
    }
    stage::KeyListener* listener = stage::KeyListener::create();
    if (listener == nullptr)
        return false;
    // onDeviceBackClicked is virtual, so a screen handles the key by overriding it; other keys are
    // ignored.
    listener->onKeyReleased = [this](int keyCode) {
        if (keyCode == stage::KeyListener::kKeyBack)
            onDeviceBackClicked();
    };
    stage::Director::getInstance().getInputDispatcher().addListener(listener, this);
    return true;
}

void Scene::onEnter()
{
    stage::Scene::onEnter();
    // False when a loading scene has already run onLoad, or when the scene enters again.
    if (!m_loaded)
        onLoad();
}

void Scene::onEnterTransitionEnded()
{
    ModalQueue::getInstance()->activateContext(this);
    stage::Scene::onEnterTransitionEnded();
}

void Scene::onExitTransitionDidStart()
{
    ModalQueue::getInstance()->removeContext(this);
    stage::Scene::onExitTransitionDidStart();
}

void Scene::onLoad()
{
    KV_ASSERT(!m_loaded, "Shouldn't be loading a scene twice!");
    // Overrides must call this base method, or the flag stays down and onEnter loads again at the
    // next entry.
    m_loaded = true;
    // The name is built just while someone listens; typeid of the object gives the concrete
    // screen's type, not Scene.
    if (platform::frames::listening())
        platform::frames::note("load " + platform::frames::shortTypeName(typeid(*this)));
    // The scene passes itself as the context, so a subclass chooses its assets by overriding the
    // ToPreload getters.
    s_assetsPreloader.loadResources(this, m_release);
}

void Scene::setEnabled(bool) {}

void Scene::onDeviceBackClicked() {}

stage::Node* Scene::getModalRoot() const { return getChildByName(kModalRootName); }

void Scene::onApplicationSizeChanged() {}

} // namespace korvane::userinterface
