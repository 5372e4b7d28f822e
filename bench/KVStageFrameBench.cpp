// The stage layer's share of a busy frame of the level screen: the end-of-level celebration's
// busiest frame removes a hundred piece nodes or more, each with its own running actions and
// schedules (cleaned up with it), from a screen on which hundreds of other nodes (pieces, effect
// skeletons, particles) keep their per-frame updates and actions. Measured per frame of 1/60 s:
//
//   BM_BusyFrameRemovals/N           the frame in which an action removes 120 scheduled, acting
//                                    nodes, with N other such nodes on stage
//   BM_BusyFrameRemovalsReference/N  the same frame on the same stage without the removals
//
// The summary prints what the removals add to the frame for each N: a frame's clean-up should cost
// what its own nodes cost and not grow with everything else on stage (each removal used to search
// every schedule and every target's actions).
#include "KVBenchSummary.h"

#include "platform/stage/Actions.h"
#include "platform/stage/Director.h"
#include "platform/stage/HeadlessHost.h"
#include "platform/stage/Node.h"
#include "platform/stage/Scene.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kRemoved = 120;

// A node as the level screen's pieces and effects are: a per-frame update, a timer and a long
// action of its own.
stage::Node* busyNode()
{
    stage::Node* node = stage::Node::create();
    node->enableUpdate();
    node->schedule([](float) {}, 0.5f, "tick");
    node->runAction(stage::RepeatForever::create(stage::RotateBy::create(1.0f, 90.0f)));
    return node;
}

void busyFrame(benchmark::State& state, int others, bool remove)
{
    stage::HeadlessHost host;
    stage::Handle<stage::Scene> scene(stage::Scene::create());
    stage::Director::getInstance().runWithScene(scene.get());
    // The others in a layer of their own, as effects and the rest of the screen are; the removed
    // nodes on a board of their own, as pieces are.
    stage::Node* layer = stage::Node::create();
    stage::Node* board = stage::Node::create();
    scene->addChild(layer);
    scene->addChild(board);
    for (int i = 0; i < others; ++i)
        layer->addChild(busyNode());
    host.step();
    for (auto _ : state)
    {
        state.PauseTiming();
        std::vector<stage::Node*> doomed;
        for (int i = 0; i < kRemoved; ++i)
        {
            stage::Node* node = busyNode();
            board->addChild(node);
            doomed.push_back(node);
        }
        host.step();
        // The removals run inside the frame, from an action, as the presentations' do.
        scene->runAction(stage::Call::create([doomed, remove]() {
            if (remove)
                for (stage::Node* node : doomed)
                    node->removeFromParent();
        }));
        state.ResumeTiming();
        host.step();
        state.PauseTiming();
        if (!remove)
            for (stage::Node* node : doomed)
                node->removeFromParent();
        host.step();
        state.ResumeTiming();
    }
    state.SetLabel(std::to_string(kRemoved) + (remove ? " removed, " : " kept, ") + std::to_string(others) +
                   " others on stage");
    scene.reset();
    stage::Director::getInstance().reset();
    stage::ReleasePool::instance().drain();
}

void BM_BusyFrameRemovals(benchmark::State& state) { busyFrame(state, static_cast<int>(state.range(0)), true); }
void BM_BusyFrameRemovalsReference(benchmark::State& state)
{
    busyFrame(state, static_cast<int>(state.range(0)), false);
}

BENCHMARK(BM_BusyFrameRemovals)->Arg(0)->Arg(200)->Arg(600)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BusyFrameRemovalsReference)->Arg(0)->Arg(200)->Arg(600)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    korvane::bench::SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nWhat the %d removals add to the frame (CPU time; it should not grow with the others):\n", kRemoved);
    for (const char* others : {"0", "200", "600"})
    {
        const korvane::bench::Figure* measured = reporter.find(std::string("BM_BusyFrameRemovals/") + others);
        const korvane::bench::Figure* reference = reporter.find(std::string("BM_BusyFrameRemovalsReference/") + others);
        if (measured != nullptr && reference != nullptr)
            std::printf("%4s others on stage: %7.1f us  (%s; reference %s)\n", others,
                        measured->cpuTime - reference->cpuTime, measured->spread(true).c_str(),
                        reference->spread(true).c_str());
    }
    benchmark::Shutdown();
    return 0;
}
