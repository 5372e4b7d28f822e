// The start-up sequence: the one place where the whole system is wired together, run from the
// splash scene's per-frame callback "init" after launch. It configures every service in a fixed
// order, installs the game's factories, registers the store products, chooses the first scene and
// marks the delegate launched. Each step is journalled with its number, name and time taken.
//
// The steps are spread over the first frames, a new frame beginning at each step of
// kFrameFirstSteps, so that no frame of the splash does all of them. The network client's answers
// wait until step 23 has run (an answer may reach any service the steps make) and are then
// completed one a frame; those that follow the catalogue's answer wait again until the first scene
// is built.
//
// The first scene is chosen only once the level catalogue has answered its first refresh (or gave
// up, or 10 s of the clock passed): until then the splash stays and the schedule keeps coming back,
// so a fresh install finds its first level file in the cache. The scene is made in the frame after
// the one that completed that answer; the sprite sheets and textures its load reads are loaded over
// the following frames (a share of each frame), and the frame after them puts it on stage. The
// splash stays meanwhile: the first scene comes straight after it.
#pragma once

#include "platform/stage/Counted.h"
#include "utility/KVConfigToken.h"
#include "utility/KVEventListenerList.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace stage {
class Director;
}

namespace korvane::userinterface {
class ResolutionManager;
class Scene;
}

namespace korvane::utility {
class FileUtil;
}

namespace korvane::network {
class HttpClient;
}

namespace korvane::data {
class DataManager;
}

namespace korvane::levelnodes {
class AnimationFactory;
}

namespace korvane::collapse {
class GameHistory;
class LevelResultInterpreter;
}

namespace korvane::glazons {

class AnswerPacer;
class AppDelegate;

class StartupSequence
{
public:
    struct JournalEntry
    {
        int step = 0;         // 1 to 27
        std::string name;     // one of stepNames()
        double seconds = 0.0; // time the step took (steady clock)
    };
    using Journal = std::function<void(const JournalEntry&)>;

    static constexpr const char* kScheduleKey = "init";
    // The longest wait for the first refresh of the level catalogue before the first scene.
    static constexpr int64_t kFirstSceneWaitMicros = 10000000;
    static constexpr int kStepCount = 27;
    static constexpr int kFirstSceneStep = 24;
    // The steps that begin a frame of their own (step 1 begins the first): the network client's
    // set-up, the data store's load, the level catalogue, the analytics, the economies, the
    // screens' services, the store's products, the store, achievements with quests and A/B testing,
    // and the first scene. The analytics and the store steps are the first to call the Java side,
    // whose first calls are slow: each has a frame to itself.
    static constexpr int kFrameFirstSteps[] = {4, 6, 7, 8, 11, 16, 18, 21, 22, 23, kFirstSceneStep};
    // The share of a frame that loads the first scene's sheets and textures (at least one a frame).
    static constexpr int kPreloadMicrosPerFrame = 500;
    // Whether a step begins a frame.
    static bool beginsFrame(int step);

    // The names of the 27 steps in their order.
    static const std::vector<std::string>& stepNames();
    // Receives every step as it ends; empty for none.
    static void setJournal(Journal journal);

    StartupSequence(AppDelegate& delegate, userinterface::ResolutionManager* resolution, stage::Director* director);
    ~StartupSequence();
    StartupSequence(const StartupSequence&) = delete;
    StartupSequence& operator=(const StartupSequence&) = delete;

    // Called every frame by the "init" schedule until it is finished.
    void onFrame(float dt);
    bool isFinished() const { return m_finished; }
    // The steps that have run (0 before the first frame).
    int getStepsDone() const { return m_next - 1; }
    // Whether the level catalogue's first refresh has answered.
    bool isRefreshAnswered() const { return m_refreshAnswered; }

    // The two listeners of the game-server events, public for the tests of their effects.
    static void onGameServerConnected(const std::string& tournamentScoreSalt);
    static void onFirstFacebookConnect();

private:
    void runStep(int step);
    void journal(int step, double seconds);
    struct PreloadItem
    {
        std::pair<std::string, std::string> atlas; // description and texture, or empty
        std::string texture;                       // a single texture, or empty
    };

    void noteStep(int step);
    // Step 24 over its frames; true once it is done.
    bool runFirstSceneStep();
    void preloadFirstScene();
    void onRefreshAnswered();
    bool mayChooseFirstScene() const;
    void chooseFirstScene();

    AppDelegate& m_delegate;
    userinterface::ResolutionManager* m_resolution;
    stage::Director* m_director;
    bool m_finished = false;
    int m_next = 1;
    bool m_refreshAnswered = false;
    // The answer was there at an earlier frame.
    bool m_refreshSeen = false;
    int64_t m_waitStartMicros = 0;
    utility::EventListenerList m_refreshListeners;
    std::shared_ptr<AnswerPacer> m_answers;
    bool m_firstSceneChosen = false;
    stage::Handle<userinterface::Scene> m_firstScene;
    std::vector<PreloadItem> m_firstScenePreload;
    double m_firstSceneSeconds = 0.0;
    utility::ConfigToken<utility::FileUtil> m_fileToken;
    utility::ConfigToken<network::HttpClient> m_httpToken;
    utility::ConfigToken<data::DataManager> m_dataToken;
    // Made here, kept for the life of the app: the shared services hold them by plain pointer.
    std::unique_ptr<levelnodes::AnimationFactory> m_animations;
    std::unique_ptr<collapse::LevelResultInterpreter> m_resultInterpreter;
    std::unique_ptr<collapse::GameHistory> m_history;
};

} // namespace korvane::glazons
