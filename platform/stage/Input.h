// Touches and keys: one-by-one touch listeners and key listeners, tied to a node (active while
// it is on stage, front-most first) or to a fixed priority.
#pragma once

#include "platform/stage/Counted.h"
#include "platform/stage/Geometry.h"

#include <functional>
#include <map>
#include <vector>

namespace stage {

class Node;

// One finger, in world coordinates.
class Touch
{
public:
    Touch(int id, const Vector2& start) : id_(id), start_(start), previous_(start), location_(start) {}
    int getId() const { return id_; }
    const Vector2& getLocation() const { return location_; }
    const Vector2& getStartLocation() const { return start_; }
    const Vector2& getPreviousLocation() const { return previous_; }
    // The last move: location minus previous location.
    Vector2 getDelta() const { return location_ - previous_; }
    void moveTo(const Vector2& p) { previous_ = location_; location_ = p; }

private:
    int id_;
    Vector2 start_;
    Vector2 previous_;
    Vector2 location_;
};

// What a touch callback is told besides the touch: the phase it is in.
struct TouchEvent
{
    enum class Phase { Began, Moved, Ended, Cancelled };
    Phase phase = Phase::Began;
};

class Listener : public Counted
{
public:
    virtual bool init() { return true; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    Node* getNode() const { return node_; }
    int getFixedPriority() const { return fixedPriority_; }
    bool isRegistered() const { return registered_; }

private:
    friend class InputDispatcher;
    bool enabled_ = true;
    bool registered_ = false;
    Node* node_ = nullptr;
    int fixedPriority_ = 0;
    unsigned long long order_ = 0;
};

// A one-by-one touch listener. A touch belongs to the listeners whose began callback claims it
// (returns true); only they see its moves and end. A claiming listener that swallows keeps the
// touch from every listener after it; an unclaimed touch passes on to what lies below.
class TouchListener : public Listener
{
public:
    static TouchListener* create() { return stage::create<TouchListener>(); }
    std::function<bool(Touch*, TouchEvent*)> onBegan;
    std::function<void(Touch*, TouchEvent*)> onMoved;
    std::function<void(Touch*, TouchEvent*)> onEnded;
    std::function<void(Touch*, TouchEvent*)> onCancelled;
    void setSwallowTouches(bool swallow) { swallow_ = swallow; }
    bool isSwallowTouches() const { return swallow_; }

private:
    bool swallow_ = false;
};

class KeyListener : public Listener
{
public:
    // The device back key.
    static constexpr int kKeyBack = 6;
    static KeyListener* create() { return stage::create<KeyListener>(); }
    std::function<void(int keyCode)> onKeyPressed;
    std::function<void(int keyCode)> onKeyReleased;
};

class InputDispatcher
{
public:
    InputDispatcher() = default;
    InputDispatcher(const InputDispatcher&) = delete;
    InputDispatcher& operator=(const InputDispatcher&) = delete;

    // Scene-graph priority: active while the node is on stage, served front-most first (the
    // node drawn last first; on one node the first registered first).
    void addListener(Listener* listener, Node* node);
    // Fixed priority (not 0): negative ones before the scene-graph listeners, positive ones after,
    // lowest first.
    void addListener(Listener* listener, int fixedPriority);
    void removeListener(Listener* listener);
    void removeListenersOf(Node* node);
    void removeAll();
    // While disabled (during a transition) nothing is delivered.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    // Injection (the host's taps and keys); points in world coordinates.
    void touchBegan(int id, const Vector2& p);
    void touchMoved(int id, const Vector2& p);
    void touchEnded(int id, const Vector2& p);
    void touchCancelled(int id);
    void keyPressed(int keyCode);
    void keyReleased(int keyCode);

private:
    struct Active
    {
        Touch touch;
        std::vector<Handle<TouchListener>> claimers;
    };
    // The listeners to serve now, in order; only live, enabled ones whose node is on stage.
    template <class L>
    std::vector<Handle<L>> ordered() const;
    void finishTouch(int id, const Vector2* p, TouchEvent::Phase phase);

    std::vector<Handle<Listener>> listeners_;
    std::map<int, Active> touches_;
    unsigned long long nextOrder_ = 0;
    bool enabled_ = true;
};

} // namespace stage
