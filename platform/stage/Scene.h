// Scenes and the cross-fade transition between two of them.
#pragma once

#include "platform/stage/Node.h"

namespace stage {

// The root of what the director shows; its content size is the window size.
class Scene : public Node
{
public:
    static Scene* create() { return stage::create<Scene>(); }
    bool init() override;
    const char* className() const override { return "Scene"; }
};

// A transition that fades from the running scene to its incoming scene over its duration. While
// it runs it is the running scene: at its start the leaving scene's onExitTransitionDidStart and
// the incoming scene's onEnter run, at its end the leaving scene's onExit (with clean-up) and then
// the incoming scene's onEnterTransitionEnded. Touches and keys are not delivered meanwhile.
class CrossFade : public Scene
{
public:
    static CrossFade* create(float duration, Scene* incoming);
    CrossFade(float duration, Scene* incoming);
    ~CrossFade() override;
    bool init() override;
    const char* className() const override { return "CrossFade"; }

    Scene* getIncomingScene() const { return incoming_; }
    Scene* getOutgoingScene() const { return outgoing_; }
    float getDuration() const { return duration_; }
    // 0 at the start, 1 at the end.
    float getProgress() const;
    bool isFinished() const { return finished_; }

    void onEnter() override;

private:
    friend class Director;
    void setOutgoing(Scene* outgoing);
    void finish();
    // Ends the transition at once (the director is being reset).
    void abandon();

    float duration_;
    Scene* incoming_;
    Scene* outgoing_ = nullptr;
    bool incomingEntered_ = false;
    bool finished_ = false;
    double elapsed_ = 0.0;
};

} // namespace stage
