/*
 * Moves from one screen to the next in a chain of timed actions: the entering transition ends, a
 * short delay passes, onLoadingStart obtains and loads the destination, a second delay uses up the
 * minimum time, and onLoadingEnd starts the cross-fade. The handle keeps the destination
 * referenced along that chain. A size change that arrives before the destination exists is
 * remembered and delivered after its load.
 */
#include "userinterface/Scenes/Base/KVLoadingScene.h"

#include "platform/stage/Actions.h"
#include "platform/stage/ColorLayer.h"
#include "platform/stage/Director.h"
#include "platform/stage/Label.h"
#include "platform/system/Clock.h"
#include "utility/KVLog.h"

#include <algorithm>

namespace korvane::userinterface {

LoadingScene* LoadingScene::create(Scene* destination)
{
    return stage::create<LoadingScene>(destination, Factory());
}

LoadingScene* LoadingScene::create(Factory factory)
{
    return stage::create<LoadingScene>(nullptr, std::move(factory));
}

LoadingScene::LoadingScene(Scene* destination, Factory factory)
    : m_destination(destination), m_factory(std::move(factory))
{
    // Scene::onLoad passes this flag to the preloader; with it off, this screen, which lists no
    // assets, does not cause those of the screen before to be released.
    setReleaseFlag(false);
}

LoadingScene::~LoadingScene() = default;

void LoadingScene::setDestinationScene(Scene* destination) { m_destination = stage::Handle<Scene>(destination); }

void LoadingScene::onLoad()
{
    Scene::onLoad();
    const stage::Size size = stage::Director::getInstance().getWinSize();
    // A square of the longer side covers the window in both orientations: 1080 x 1920 gives 1920 x
    // 1920.
    const float side = std::max(size.width, size.height);
    if (stage::ColorLayer* layer = stage::ColorLayer::create(stage::Rgba{0, 0, 0, 255}, side, side))
        addChild(layer);
    if (stage::Label* label = stage::Label::withSystemFont("Loading", "Arial", kLabelFontSize))
    {
        label->setPosition(size.width / 2.0f, size.height / 2.0f);
        label->setTextColor(stage::Rgba{0, 0, 0, 255});
        addChild(label);
    }
}

void LoadingScene::onApplicationSizeChanged()
{
    m_sizeChanged = true;
    if (m_destination)
        m_destination->onApplicationSizeChanged();
}

void LoadingScene::onEnterTransitionEnded()
{
    Scene::onEnterTransitionEnded();
    runAction(stage::Sequence::create(
        {stage::Delay::create(kStartDelay), stage::Call::create([this] { onLoadingStart(); })}));
}

void LoadingScene::onLoadingStart()
{
    // Taken before the factory runs, so that building the scene counts towards the minimum time as
    // well as loading it.
    const int64_t start = platform::clock::nowMicros();
    // A destination that was given takes precedence; the factory is the fallback.
    if (!m_destination && m_factory)
        m_destination = stage::Handle<Scene>(m_factory());
    if (!m_destination)
    {
        // Nothing to go to: staying here beats switching to nothing.
        utility::kverror("LoadingScene: neither a destination nor a factory that makes one");
        return;
    }
    // Sets the destination's loaded flag, so its own onEnter does not load it a second time.
    m_destination->onLoad();
    // Sent even if the destination was told earlier, since its content may not have existed then:
    // a map scene ignores the call until it has a book.
    if (m_sizeChanged)
        m_destination->onApplicationSizeChanged();
    const int64_t elapsedMillis = (platform::clock::nowMicros() - start) / 1000;
    // 1,234,567 microseconds become 1234 ms, then 1.234 s; a minimum of 2 s leaves 0.766 s. A load
    // longer than the minimum leaves 0, not a negative delay.
    const float elapsed = static_cast<float>(elapsedMillis) / 1000.0f;
    const float remaining = std::max(0.0f, getMinimumLoadingTime() - elapsed);
    runAction(stage::Sequence::create({stage::Delay::create(remaining), stage::Call::create([this] {
                                           // Must run before the reset, because it takes the
                                           // destination from the handle.
                                           onLoadingEnd();
                                           // The transition holds its own reference.
                                           m_destination.reset();
                                       })}));
}

void LoadingScene::onLoadingEnd()
{
    if (m_destination)
        stage::Director::getInstance().replaceScene(stage::CrossFade::create(kEndFadeDuration, m_destination.get()));
}

} // namespace korvane::userinterface
