// The screen shown while the next one is built. Once on stage it builds the next scene (or takes the
// one it was given), runs that scene's one-time load, stays for at least its minimum time and then
// cross-fades to it. Showing it releases nothing of the screen being left.
#pragma once

#include "platform/stage/Counted.h"
#include "userinterface/Scenes/Base/KVScene.h"

#include <functional>

namespace korvane::userinterface {

class LoadingScene : public Scene
{
public:
    using Factory = std::function<Scene*()>;

    static constexpr float kStartDelay = 0.001f;
    static constexpr float kEndFadeDuration = 0.5f;
    static constexpr float kLabelFontSize = 50.0f;

    // Null when the initialisation fails.
    static LoadingScene* create(Scene* destination);
    static LoadingScene* create(Factory factory);

    LoadingScene(Scene* destination, Factory factory);
    ~LoadingScene() override;

    virtual void setDestinationScene(Scene* destination);
    virtual float getMinimumLoadingTime() const { return 0.0f; }
    // Builds and loads the destination, then schedules the end after what is left of the minimum
    // time.
    virtual void onLoadingStart();
    // Cross-fades to the destination.
    virtual void onLoadingEnd();

    // The base look: a black square over the screen and the label "Loading".
    void onLoad() override;
    // Remembered for a destination still to be built, and passed on to one that exists.
    void onApplicationSizeChanged() override;
    // After the scene's own step, starts loading 0.001 s later.
    void onEnterTransitionEnded() override;

    Scene* getDestinationScene() const { return m_destination.get(); }
    bool hasSizeChanged() const { return m_sizeChanged; }

private:
    stage::Handle<Scene> m_destination;
    Factory m_factory;
    bool m_sizeChanged = false;
};

} // namespace korvane::userinterface
