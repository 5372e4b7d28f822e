// Actions: timed changes of a node, stepped once a frame by the action manager. Custom actions
// derive from ActionInterval and implement update(t) for t from 0 to 1, clone() and reverse().
#pragma once

#include "platform/stage/Counted.h"

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace stage {

class Node;

class Action : public Counted
{
public:
    static constexpr int kNoTag = -1;

    virtual bool init() { return true; }
    // Binds the action to its node and resets it to its beginning.
    virtual void startWithTarget(Node* target);
    // Detaches the action; a stopped action does nothing more.
    virtual void stop();
    // One frame of dt seconds.
    virtual void step(float dt) = 0;
    virtual bool isDone() const = 0;
    virtual const char* className() const = 0;

    Node* getTarget() const { return target_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    bool isStopped() const { return stopped_; }

protected:
    Node* target_ = nullptr;
    bool stopped_ = false;

private:
    friend class ActionManager;
    int tag_ = kNoTag;
    bool fresh_ = false;
    bool finished_ = false;
};

// An action with a known duration, which sequences, spawns and repeats are made of.
class FiniteTimeAction : public Action
{
public:
    float getDuration() const { return duration_; }
    // Moves the action on by dt seconds and returns the part of dt it did not use (once it is done).
    virtual double advance(double dt) = 0;
    // The state at the fraction t of the duration (0 to 1; eases may step outside).
    virtual void update(float t) = 0;
    virtual FiniteTimeAction* clone() const = 0;
    // The action played backwards, or null (with a log line) for actions that have no reverse.
    virtual FiniteTimeAction* reverse() const = 0;

    void step(float dt) override { advance(dt); }
    bool isDone() const override { return done_; }
    void startWithTarget(Node* target) override;

protected:
    float duration_ = 0.0f;
    bool done_ = false;
};

// The base of every action that takes time: update(elapsed / duration) once a frame, with
// update(1) exactly once, at the end. A duration of 0 completes in its first step.
class ActionInterval : public FiniteTimeAction
{
public:
    bool initWithDuration(float duration);
    double advance(double dt) override;
    void startWithTarget(Node* target) override;
    double getElapsed() const { return elapsed_; }

protected:
    double elapsed_ = 0.0;
};

// An action that happens at once: update(1) in its first step.
class ActionInstant : public FiniteTimeAction
{
public:
    double advance(double dt) override;
};

// Keeps the running actions of every node, in the order the nodes first ran one.
class ActionManager
{
public:
    ActionManager() = default;
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Starts the action on the target; it takes its first step in the next frame.
    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAll();
    Action* getActionByTag(int tag, Node* target) const;
    std::size_t numberOfRunningActions(Node* target) const;
    // The running actions of a target, oldest first.
    std::vector<Action*> actionsOf(Node* target) const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    // One frame: steps every action of every target that is not paused.
    void update(float dt);

private:
    struct Element
    {
        Node* target = nullptr;
        std::vector<Handle<Action>> actions;
        bool paused = false;
        bool removed = false;
        bool touched = false;
    };
    Element* find(Node* target) const;
    void finish(Element* e, Action* action);
    // Notes a target whose list the next purge must look at.
    void touch(Element* e);
    void purge();

    std::vector<std::unique_ptr<Element>> elements_;
    std::unordered_map<Node*, Element*> index_;
    bool updating_ = false;
    // The targets with a finished action, a fresh one or a removal since the last purge: a purge
    // looks at these alone, most frames at none.
    std::vector<Element*> touched_;
};

} // namespace stage
