// The headless host: runs the stage without a screen for tests. It owns a virtual clock (which
// also drives platform::clock), steps frames, injects touches, keys and life-cycle events, and
// writes the node tree as text.
#pragma once

#include "platform/stage/Application.h"
#include "platform/stage/Geometry.h"

#include <cstdint>
#include <functional>
#include <string>

namespace stage {

class Node;

class HeadlessHost
{
public:
    static constexpr double kFrameSeconds = 1.0 / 60.0;
    // 2026-01-01 00:00 UTC.
    static constexpr int64_t kDefaultStartMicros = 1767225600000000LL;

    // Starts from a fresh stage (Director::reset) with a device screen of the given size; with
    // createView a view titled "headless" is set at once (an application creates its own).
    explicit HeadlessHost(const Size& frameSize = Size(640.0f, 1136.0f), bool createView = true,
                          int64_t startMicros = kDefaultStartMicros);
    ~HeadlessHost();
    HeadlessHost(const HeadlessHost&) = delete;
    HeadlessHost& operator=(const HeadlessHost&) = delete;

    // Asks the application for its context attributes, then launches it.
    bool launch(Application& app);
    const GlContextAttributes& getContextAttributes() const { return attributes_; }

    // One frame of dt seconds: the clock moves on first, then the director's frame runs
    // (main-thread queue, actions, updates and timers, pending scene switch, release pool).
    void step(double dt = kFrameSeconds);
    // Frames of 1/60 s (and one shorter last frame for a remainder) until `seconds` have passed.
    void advance(double seconds);
    // For waits on other threads: frames of 1/60 s, each waiting (in real time, up to a frame)
    // for work posted to the main thread, until the predicate holds or maxSeconds have passed.
    // Virtual time runs at real speed meanwhile; use advance() to wait for timers.
    bool runUntil(const std::function<bool()>& predicate, double maxSeconds);
    // Virtual seconds since the host started.
    double getElapsed() const { return elapsed_; }

    // Touches in world coordinates.
    void touchBegin(const Vector2& p, int id = 0);
    void touchMove(const Vector2& p, int id = 0);
    void touchEnd(const Vector2& p, int id = 0);
    void touchCancel(int id = 0);
    void tap(const Vector2& p);
    // A press at `from`, `moves` moves in equal steps and a release at `to`, in one go.
    void drag(const Vector2& from, const Vector2& to, int moves = 4);
    void pressKey(int keyCode);
    void releaseKey(int keyCode);
    // Press and release of the device back key (code 6).
    void backKey();

    // Life cycle, passed to the launched application.
    void enterBackground();
    void enterForeground();
    // The device screen changes size: the view's frame follows, then the application is told.
    void changeScreenSize(int width, int height);

    // One line per node, depth first in child (drawing) order, two spaces of indent per level:
    //   name [Class] pos=(x,y) z=Z visible=1 opacity=255 scale=(sx,sy) rot=R text="..." actions=A,B
    // ("-" for an empty name; text only when the node shows a text or frame; actions only when
    // some run). A transition lists its leaving and its incoming scene below itself.
    static std::string dumpTree(Node* root);
    // The running scene's tree (empty without one).
    std::string dumpTree() const;

private:
    Application* app_ = nullptr;
    GlContextAttributes attributes_;
    double elapsed_ = 0.0;
    bool wasVirtual_ = false;
};

} // namespace stage
