/*
 * Applies a window size change from the outside in: the view's frame, the design resolution, the
 * running scene, then the modal queue. A scene still fading in is told later, through an action
 * that runs on that scene. The requested design size and policy are kept so that they can be
 * applied again after each change.
 */
#include "userinterface/Utility/KVResolutionManager.h"

#include "platform/stage/Actions.h"
#include "platform/stage/Director.h"
#include "platform/stage/Scene.h"
#include "userinterface/Modals/Base/KVModalQueue.h"
#include "userinterface/Scenes/Base/KVScene.h"

namespace korvane::userinterface {

void ResolutionManager::setDesignResolutionSize(float width, float height, int policy)
{
    m_designSize = stage::Size(width, height);
    m_policy = policy;
    applyDesignResolution();
}

void ResolutionManager::applyDesignResolution() const
{
    // Without a view the values are only stored; the next size change tries again.
    if (stage::View* view = stage::Director::getInstance().getView())
        view->setDesignResolutionSize(m_designSize.width, m_designSize.height, m_policy);
}

bool ResolutionManager::isPortrait() const
{
    stage::View* view = stage::Director::getInstance().getView();
    if (view == nullptr)
        return false;
    const stage::Size design = view->getDesignResolutionSize();
    // A square design counts as not portrait.
    return design.width < design.height;
}

bool ResolutionManager::informApplicationChanged(stage::Scene* scene)
{
    // The cast also turns a null scene into null, so callers need not test first.
    auto* frameworkScene = dynamic_cast<Scene*>(scene);
    if (frameworkScene == nullptr)
        return false;
    frameworkScene->onApplicationSizeChanged();
    return true;
}

void ResolutionManager::onApplicationSizeChanged(float width, float height)
{
    stage::Director& director = stage::Director::getInstance();
    if (stage::View* view = director.getView())
    {
        view->setFrameSize({width, height});
        // Handed over again so the director works from the new frame.
        director.setView(view);
    }
    // This follows setFrameSize so that the design size is fitted to the new frame.
    applyDesignResolution();

    stage::Scene* running = director.getRunningScene();
    if (!informApplicationChanged(running))
    {
        // During a cross-fade the running scene is the transition itself, which is why the direct
        // call can fail while a framework scene is on its way in.
        auto* transition = dynamic_cast<stage::CrossFade*>(running);
        stage::Scene* incoming = transition != nullptr ? transition->getIncomingScene() : nullptr;
        // One delayed notification per transition, however many changes come during it.
        if (incoming != nullptr && incoming->getActionByTag(kDelayedSizeChangeTag) == nullptr)
        {
            // The delay starts at the size change: a 0.5 s transition gives 0.7 s. The callback
            // captures this manager as a plain pointer, so the manager must outlive the action.
            stage::Action* later = stage::Sequence::create(
                {stage::Delay::create(transition->getDuration() + kDelayedSizeChangeMargin),
                 stage::Call::create([this, incoming] {
                     applyDesignResolution();
                     informApplicationChanged(incoming);
                 })});
            later->setTag(kDelayedSizeChangeTag);
            incoming->runAction(later);
        }
    }
    ModalQueue::getInstance()->onApplicationSizeChanged();
}

} // namespace korvane::userinterface
