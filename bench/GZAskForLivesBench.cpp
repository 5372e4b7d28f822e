// The ask-for-lives list of 2,000 friends scrolled to the bottom and back, fast (40 rows per scroll
// event) and slowly (a quarter row per event), with every picture answered at once: the pictures
// held at any moment (target: at most 110) and the cost of one scroll event (target: under 0.2 ms).
#include "game/GZNodeReaders.h"
#include "game/Nodes/GZAssetManager.h"
#include "game/Nodes/Modals/GZAskForLivesModal.h"
#include "platform/files/FileLookup.h"
#include "platform/stage/Director.h"
#include "platform/stage/HeadlessHost.h"
#include "platform/stage/Scene.h"
#include "platform/stage/ScrollView.h"
#include "platform/stage/Texture.h"
#include "platform/system/AndroidLog.h"
#include "userinterface/Audio/KVAudioManager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace korvane;

namespace {

// Moves a friend list modal through prepared scroll positions and works out the cost and the
// picture count per event. ListBench builds the modal on a headless stage, turns a step in rows
// into container positions and feeds them to the modal's scroll handler. BM_ScrollFriendList first
// makes one sweep to count pictures in the texture cache and then times repeated sweeps. It hands
// both results on as counters, which BudgetReporter collects during the run and main prints at the
// end. The counter names and the millisecond unit have to agree between the benchmark and the
// reporter.
constexpr size_t kFriends = 2000;

// Synced, with each picture arriving as soon as it is asked for.
class InstantPicturesModal : public glazons::AskForLivesModal
{
public:
    using AskForLivesModal::AskForLivesModal;

protected:
    bool isSyncedToNetwork() const override { return true; }
    void loadImageDataForFriend(const std::shared_ptr<native::SocialUser>&,
                                native::SocialManager::ImageCallback callback) override
    {
        // The callback runs before the request returns, so a picture is answered within the scroll
        // event that asked for it, and each request gets a data object of its own.
        callback(std::make_shared<native::SocialUserImageData>(std::vector<char>{'p', 'i', 'c'}));
    }
    void sendRequests(const data::Value&, native::SocialManager::RequestCallback) override {}
};

// Counts the cached textures whose key starts with the modal's picture prefix. With position 0,
// rfind can match only at the start of the key, so textures of other kinds are left out.
size_t picturesHeld()
{
    size_t count = 0;
    for (const std::string& key : stage::TextureCache::getInstance().getKeys())
        count += key.rfind(glazons::AskForLivesModal::kPictureKeyPrefix, 0) == 0 ? 1 : 0;
    return count;
}

class ListBench
{
public:
    ListBench()
    {
        const std::string source = KV_BENCH_SOURCE_DIR;
        platform::files::setSearchRoots({source + "/assets/files", source + "/data/assets"});
        glazons::NodeReaders::init();
        if (userinterface::AssetManager::factory == nullptr)
            userinterface::AssetManager::factory = glazons::AssetManager::getFactory();
        userinterface::AudioManager::resetInstance();
        userinterface::AudioManager::getInstance()->configure("audioManifest.csv", "ogg", "ogg");
        scene = stage::Scene::create();
        stage::Director::getInstance().runWithScene(scene.get());
        host.step();
        userinterface::FriendSelectorModal::Friends friends;
        for (size_t i = 0; i < kFriends; ++i)
            friends.push_back(std::make_shared<native::SocialUser>(false, "f" + std::to_string(i), "Name",
                                                                   "First", "", "", "", "", true,
                                                                   native::KVSocialNetworkFacebook));
        modal = stage::Handle<InstantPicturesModal>(new InstantPicturesModal(friends));
        modal->release();
        modal->init();
        scene->addChild(modal.get());
        list = modal->getListView();
        if (list != nullptr && list->getItemCount() > 0)
        {
            rowHeight = list->getItem(0)->boundingBox().size.height;
            // The container's y that shows the first row. It is negative while the rows together
            // are taller than the view: with rows 100 high and a view of 800, 2,000 rows give 800
            // - 200,000 = -199,200, and y rises to 0 at the bottom.
            top = list->getContentSize().height - list->getInnerContainerSize().height;
        }
    }

    // The modal and the scene go first and the pool is drained after them, because a texture still
    // referenced by a waiting object would not count as unused. The next benchmark then starts
    // without this one's pictures in the cache.
    ~ListBench()
    {
        if (modal)
            modal->removeFromParent();
        modal.reset();
        scene.reset();
        stage::ReleasePool::instance().drain();
        stage::TextureCache::getInstance().removeUnusedTextures();
    }

    bool ok() const { return list != nullptr && rowHeight > 0; }

    // The container positions of one sweep to the bottom and back, rows per event apart.
    std::vector<float> sweep(double rowsPerEvent) const
    {
        std::vector<float> positions;
        // The last row that can stand at the top of the view. With 2,000 rows and 8 in view it is
        // 1,992; steps of 40 go down over 0, 40 ... 1,960 and come back over 1,992, 1,952 ... 32,
        // which makes 100 positions. The row height must not be 0, so ok() has to be asked first.
        const double last = static_cast<double>(kFriends) - list->getContentSize().height / rowHeight;
        for (double row = 0; row <= last; row += rowsPerEvent)
            positions.push_back(top + static_cast<float>(row) * rowHeight);
        for (double row = last; row >= 0; row -= rowsPerEvent)
            positions.push_back(top + static_cast<float>(row) * rowHeight);
        return positions;
    }

    void scrollTo(float y)
    {
        list->setInnerContainerPosition({0.0f, y});
        modal->onScrollEvent(list, static_cast<int>(stage::ScrollView::EventType::Scrolling));
    }

    stage::HeadlessHost host;
    stage::Handle<stage::Scene> scene;
    stage::Handle<InstantPicturesModal> modal;
    stage::ListView* list = nullptr;
    float rowHeight = 0;
    float top = 0;
};

void BM_ScrollFriendList(benchmark::State& state, double rowsPerEvent)
{
    ListBench bench;
    if (!bench.ok())
    {
        state.SkipWithError("the list did not build");
        return;
    }
    const std::vector<float> positions = bench.sweep(rowsPerEvent);
    // An untimed sweep for the most pictures held at once.
    size_t most = picturesHeld();
    for (float y : positions)
    {
        bench.scrollTo(y);
        // Objects waiting in the release pool may still hold textures, so the pool is emptied
        // before the count.
        stage::ReleasePool::instance().drain();
        most = std::max(most, picturesHeld());
    }
    for (auto _ : state)
        for (float y : positions)
            bench.scrollTo(y);
    state.counters["events"] = static_cast<double>(positions.size());
    state.counters["max_pictures"] = static_cast<double>(most);
}
BENCHMARK_CAPTURE(BM_ScrollFriendList, fast, 40.0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ScrollFriendList, slow, 0.25)->Unit(benchmark::kMillisecond);

class BudgetReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0 && !run.error_occurred)
            {
                const auto events = run.counters.find("events");
                const auto most = run.counters.find("max_pictures");
                if (events == run.counters.end() || events->second.value <= 0)
                    continue;
                // A repeated run of the same name overwrites the earlier figures.
                Line& line = m_lines[run.benchmark_name()];
                // The adjusted time is that of one iteration, a whole sweep, in the unit the
                // benchmark was registered with. It is in milliseconds only because both
                // registrations ask for them: 5 ms over 100 events give 0.05 ms, a ratio of 4.0 to
                // the budget.
                line.msPerEvent = run.GetAdjustedRealTime() / events->second.value;
                line.pictures = most != run.counters.end() ? most->second.value : 0;
            }
    }

    void printFigures() const
    {
        for (const auto& [name, line] : m_lines)
            std::printf("\n%s: %.4f ms per scroll event (budget 0.2 ms, ratio %.1f); at most %.0f pictures held "
                        "(budget 110)",
                        name.c_str(), line.msPerEvent, line.msPerEvent > 0 ? 0.2 / line.msPerEvent : 0.0,
                        line.pictures);
        std::printf("\n");
    }

private:
    struct Line
    {
        double msPerEvent = 0;
        double pictures = 0;
    };
    std::map<std::string, Line> m_lines;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    platform::log::setSink([](int, const std::string&, const std::string&) {});
    BudgetReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printFigures();
    benchmark::Shutdown();
    return 0;
}
