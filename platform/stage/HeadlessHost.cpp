/*
 * Runs an application without a window, on a virtual clock that moves when step() is called. The
 * constructor resets the Director, switches the clock and may create a view; launch() then hands
 * over the application, and advance() and runUntil() drive frames through step(). Input and
 * life-cycle calls go to the Director's dispatcher or the application at once, between frames,
 * wrapped in OutsideWork so that an active FrameRecorder charges them to the next frame. dumpTree
 * prints the node tree as text.
 */
#include "platform/stage/HeadlessHost.h"

#include "platform/stage/Director.h"
#include "platform/stage/FrameRecorder.h"
#include "platform/stage/Node.h"
#include "platform/stage/Scene.h"
#include "platform/system/Clock.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace stage {

namespace {
// Shortest form with at most two decimals, to keep dumps stable: 1.50 gives "1.5", 2.00 gives "2",
// and -0.001 prints as "-0.00", is stripped to "-0" and ends as "0".
std::string number(float v)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(v));
    std::string s = buffer;
    if (s.find('.') != std::string::npos)
    {
        while (!s.empty() && s.back() == '0')
            s.pop_back();
        if (!s.empty() && s.back() == '.')
            s.pop_back();
    }
    if (s == "-0")
        s = "0";
    return s;
}

// Writes one line per node, indented two spaces per level, then its children in the order
// getChildren gives them. Text and actions appear if there are any.
void dumpNode(std::string& out, Node* node, int depth)
{
    out.append(static_cast<std::size_t>(depth) * 2, ' ');
    out += node->getName().empty() ? "-" : node->getName();
    out += " [";
    out += node->className();
    out += "] pos=(" + number(node->getPosition().x) + "," + number(node->getPosition().y) + ")";
    out += " z=" + std::to_string(node->getLocalZOrder());
    out += " visible=" + std::string(node->isVisible() ? "1" : "0");
    out += " opacity=" + std::to_string(node->getOpacity());
    out += " scale=(" + number(node->getScaleX()) + "," + number(node->getScaleY()) + ")";
    out += " rot=" + number(node->getRotation());
    std::string content = node->describeContent();
    if (!content.empty())
        out += " text=\"" + content + "\"";
    auto actions = Director::getInstance().getActionManager().actionsOf(node);
    if (!actions.empty())
    {
        out += " actions=";
        for (std::size_t i = 0; i < actions.size(); ++i)
            out += (i ? "," : "") + std::string(actions[i]->className());
    }
    out += "\n";
    // A cross-fade's scenes are asked for separately and come before its children. Once the fade
    // is finished the incoming scene is no longer printed from here.
    if (auto* transition = dynamic_cast<CrossFade*>(node))
    {
        if (transition->getOutgoingScene() != nullptr)
            dumpNode(out, transition->getOutgoingScene(), depth + 1);
        if (!transition->isFinished())
            dumpNode(out, transition->getIncomingScene(), depth + 1);
    }
    for (Node* child : node->getChildren())
        dumpNode(out, child, depth + 1);
}
} // namespace

HeadlessHost::HeadlessHost(const Size& frameSize, bool createView, int64_t startMicros)
{
    Director& director = Director::getInstance();
    director.reset();
    // Must be read before setVirtual, or the destructor could not tell whether to go back to the
    // system clock.
    wasVirtual_ = platform::clock::isVirtual();
    platform::clock::setVirtual(startMicros);
    // Set before the view is created, so that the default is in place by then.
    View::setDefaultFrameSize(frameSize);
    if (createView)
        director.setView(View::create("headless"));
}

HeadlessHost::~HeadlessHost()
{
    Director::getInstance().reset();
    View::setDefaultFrameSize(Size(640.0f, 1136.0f));
    // A clock that was already virtual before this host stays virtual.
    if (!wasVirtual_)
        platform::clock::useSystem();
}

bool HeadlessHost::launch(Application& app)
{
    // Kept as a plain pointer for the later life-cycle calls, so the application must outlive its
    // use by this host.
    app_ = &app;
    attributes_ = app.glContextAttributes();
    FrameRecorder::OutsideWork work("launch");
    return app.onLaunch();
}

void HeadlessHost::step(double dt)
{
    if (dt < 0.0)
        dt = 0.0;
    // The clock takes whole microseconds, so the step is the difference of two rounded totals and
    // rounding errors do not add up: steps of 1/60 s advance it by 16667, 16666 and 16667, exactly
    // 50000 after three.
    int64_t before = std::llround(elapsed_ * 1e6);
    elapsed_ += dt;
    // The clock moves first, so code run by the main loop already sees the frame's new time.
    platform::clock::advance(std::llround(elapsed_ * 1e6) - before);
    FrameRecorder* recorder = FrameRecorder::active();
    if (recorder != nullptr)
        recorder->beginFrame(elapsed_);
    Director::getInstance().mainLoop(static_cast<float>(dt));
    // The frame itself may stop or replace the recorder, so the pointer is compared again before
    // it is used.
    if (recorder != nullptr && recorder == FrameRecorder::active())
        recorder->endFrame();
}

void HeadlessHost::advance(double seconds)
{
    // Counted in whole frames so that long advances do not drift.
    long frames = static_cast<long>(std::floor(seconds / kFrameSeconds + 1e-6));
    for (long i = 0; i < frames; ++i)
        step(kFrameSeconds);
    double rest = seconds - static_cast<double>(frames) * kFrameSeconds;
    if (rest > 1e-7)
        step(rest);
}

bool HeadlessHost::runUntil(const std::function<bool()>& predicate, double maxSeconds)
{
    // Checked before any frame runs, so a condition that already holds costs no step, and a
    // maxSeconds of 0 amounts to a single check.
    if (predicate())
        return true;
    Scheduler& scheduler = Director::getInstance().getScheduler();
    double waited = 0.0;
    const auto frameMicros = static_cast<int64_t>(kFrameSeconds * 1e6);
    // The limit counts stepped frame time, not real time. The allowance stops rounding in the
    // running sum from adding one more frame.
    while (waited + 1e-9 < maxSeconds)
    {
        scheduler.waitForMainThreadWork(frameMicros);
        step(kFrameSeconds);
        waited += kFrameSeconds;
        if (predicate())
            return true;
    }
    return false;
}

void HeadlessHost::touchBegin(const Vector2& p, int id)
{
    FrameRecorder::OutsideWork work("touch");
    Director::getInstance().getInputDispatcher().touchBegan(id, p);
}

void HeadlessHost::touchMove(const Vector2& p, int id)
{
    FrameRecorder::OutsideWork work("touch");
    Director::getInstance().getInputDispatcher().touchMoved(id, p);
}

void HeadlessHost::touchEnd(const Vector2& p, int id)
{
    FrameRecorder::OutsideWork work("touch");
    Director::getInstance().getInputDispatcher().touchEnded(id, p);
}

void HeadlessHost::touchCancel(int id)
{
    FrameRecorder::OutsideWork work("touch");
    Director::getInstance().getInputDispatcher().touchCancelled(id);
}

// Both events arrive with no frame between them; a test that needs a held touch must call
// touchBegin, step and touchEnd itself.
void HeadlessHost::tap(const Vector2& p)
{
    touchBegin(p);
    touchEnd(p);
}

// Sends evenly spaced moves without stepping a frame: 4 moves from (0, 0) to (100, 0) report x =
// 25, 50, 75 and 100. A count below 1 is raised to 1, so at least one move reaches the end point.
void HeadlessHost::drag(const Vector2& from, const Vector2& to, int moves)
{
    touchBegin(from);
    if (moves < 1)
        moves = 1;
    for (int i = 1; i <= moves; ++i)
        touchMove(from + (to - from) * (static_cast<float>(i) / static_cast<float>(moves)));
    touchEnd(to);
}

void HeadlessHost::pressKey(int keyCode)
{
    FrameRecorder::OutsideWork work("key");
    Director::getInstance().getInputDispatcher().keyPressed(keyCode);
}

void HeadlessHost::releaseKey(int keyCode)
{
    FrameRecorder::OutsideWork work("key");
    Director::getInstance().getInputDispatcher().keyReleased(keyCode);
}

void HeadlessHost::backKey()
{
    pressKey(KeyListener::kKeyBack);
    releaseKey(KeyListener::kKeyBack);
}

void HeadlessHost::enterBackground()
{
    FrameRecorder::OutsideWork work("enter background");
    // Before launch() there may be no application to tell; the call is then merely recorded.
    if (app_ != nullptr)
        app_->onEnterBackground();
}

void HeadlessHost::enterForeground()
{
    FrameRecorder::OutsideWork work("enter foreground");
    if (app_ != nullptr)
        app_->onEnterForeground();
}

void HeadlessHost::changeScreenSize(int width, int height)
{
    FrameRecorder::OutsideWork work("screen size change");
    Size size(static_cast<float>(width), static_cast<float>(height));
    // The default covers views created later, the call below the present one. The application is
    // told last, when the view already has its new size.
    View::setDefaultFrameSize(size);
    if (View* view = Director::getInstance().getView())
        view->setFrameSize(size);
    if (app_ != nullptr)
        app_->onScreenSizeChanged(width, height);
}

// A null root, as when no scene is running, gives an empty string.
std::string HeadlessHost::dumpTree(Node* root)
{
    std::string out;
    if (root != nullptr)
        dumpNode(out, root, 0);
    return out;
}

std::string HeadlessHost::dumpTree() const
{
    return dumpTree(Director::getInstance().getRunningScene());
}

} // namespace stage
