// A level on the headless stage for the presentations and the level controller: a level view with
// the test board view (tiles at a chosen pitch) and a level controller that counts, per firing,
// how often each presentation completed; a watchdog that advances the virtual clock frame by frame
// and fails a wait of 30 simulated seconds.
#pragma once

#include "collapse/KVBoardEvent.h"
#include "collapse/KVBoardInterpreter.h"
#include "levelnodes/Controllers/KVLevelController.h"
#include "levelnodes/Controllers/KVPlayModeController.h"
#include "levelnodes/Events/KVUIEventFactory.h"
#include "levelnodes/Views/KVLevelView.h"
#include "level/KVLevelResult.h"
#include "platform/stage/HeadlessHost.h"
#include "userinterface/Modals/Base/KVModal.h"
#include "userinterface/Modals/Base/KVModalFactory.h"
#include "tests/levelnodes/KVLevelNodesFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace korvane::test {

// Every completion handed out is counted; a firing must complete exactly once.
class CompletionCounter
{
public:
    struct Firing
    {
        std::string label;
        double firedAt = 0.0;
        int completions = 0;
        double completedAt = -1.0;
    };

    explicit CompletionCounter(const stage::HeadlessHost& host) : m_host(host) {}

    std::function<void()> wrap(const std::string& label, std::function<void()> done = {})
    {
        const size_t index = m_firings.size();
        m_firings.push_back({label, m_host.getElapsed(), 0, -1.0});
        return [this, index, done]() {
            Firing& firing = m_firings[index];
            if (++firing.completions == 1)
                firing.completedAt = m_host.getElapsed();
            else
                ADD_FAILURE() << firing.label << " completed " << firing.completions << " times";
            if (firing.completions == 1 && done)
                done();
        };
    }

    // Fails for every firing that has not completed (the twice-completed ones failed already).
    void expectEachOnce() const
    {
        for (const Firing& firing : m_firings)
            EXPECT_EQ(firing.completions, 1) << firing.label << " fired at " << firing.firedAt << " s";
    }

    size_t outstanding() const
    {
        size_t count = 0;
        for (const Firing& firing : m_firings)
            count += firing.completions == 0 ? 1 : 0;
        return count;
    }

    const std::vector<Firing>& firings() const { return m_firings; }

private:
    const stage::HeadlessHost& m_host;
    std::vector<Firing> m_firings;
};

// Frames of 1/60 s until the predicate holds; a wait of 30 simulated seconds fails the test.
inline bool advanceUntil(stage::HeadlessHost& host, const std::function<bool()>& predicate, const std::string& what,
                         double limitSeconds = 30.0)
{
    const double start = host.getElapsed();
    while (!predicate())
    {
        if (host.getElapsed() - start >= limitSeconds)
        {
            ADD_FAILURE() << "waited " << limitSeconds << " simulated seconds for " << what;
            return false;
        }
        host.step();
    }
    return true;
}

// A tile that counts its redraws in its view.
class CountingTile : public levelnodes::BoardTile
{
public:
    static CountingTile* create(levelnodes::BoardView* view, std::shared_ptr<collapse::Cell> cell,
                                std::map<collapse::Point, int>* redraws)
    {
        if (!cell)
            return nullptr;
        CountingTile* tile = new (std::nothrow) CountingTile();
        if (tile == nullptr)
            return nullptr;
        tile->m_redraws = redraws;
        if (!tile->initWithCell(view, cell->getLocation(), cell))
        {
            delete tile;
            return nullptr;
        }
        tile->autorelease();
        return tile;
    }
    void updateDecorations() override { ++(*m_redraws)[getBoardLocation()]; }

private:
    std::map<collapse::Point, int>* m_redraws = nullptr;
};

// A play mode that lets every level start at once and keeps what the level tells it.
class RecordingPlayMode : public levelnodes::PlayModeController
{
public:
    void startLevel(LevelCallback done) override
    {
        ++starts;
        done(allowStart);
    }
    bool canReset() override { return allowReset; }
    void levelEnded(level::LevelResult& result) override { results.push_back(result); }
    void goBack(ReturnState state) override { wentBack.push_back(state); }

    bool allowStart = true;
    bool allowReset = true;
    int starts = 0;
    std::vector<level::LevelResult> results;
    std::vector<ReturnState> wentBack;
};

// The framework's placeholder dialogs, each one counted by its context name when made.
class CountingModalFactory : public userinterface::ModalFactory
{
public:
    userinterface::Modal* createLevelLimitReachedModal(levelnodes::LevelController* controller) override
    {
        return count(ModalFactory::createLevelLimitReachedModal(controller));
    }
    userinterface::Modal* createLevelGoalReachedModal(levelnodes::LevelController* controller) override
    {
        return count(ModalFactory::createLevelGoalReachedModal(controller));
    }
    userinterface::Modal* createLevelLostModal(levelnodes::LevelController* controller, bool noReshuffle) override
    {
        if (noReshuffle)
            ++lostWithoutReshuffle;
        return count(ModalFactory::createLevelLostModal(controller, noReshuffle));
    }
    userinterface::Modal* createLevelPauseModal(levelnodes::LevelController* controller) override
    {
        return count(ModalFactory::createLevelPauseModal(controller));
    }
    userinterface::Modal* createGenericMessageModal(const std::string& title, const std::string& text,
                                                    const std::string& buttonText) override
    {
        return count(ModalFactory::createGenericMessageModal(title, text, buttonText));
    }
    int made(const std::string& contextName) const
    {
        auto found = counts.find(contextName);
        return found != counts.end() ? found->second : 0;
    }

    std::map<std::string, int> counts;
    int lostWithoutReshuffle = 0;

private:
    userinterface::Modal* count(userinterface::Modal* modal)
    {
        if (modal != nullptr)
            ++counts[modal->getContextName()];
        return modal;
    }
};

// Tiles at a chosen pitch from the view's origin, counting their redraws.
class PitchedBoardView : public TestBoardView
{
public:
    levelnodes::BoardTile* createBoardTile(std::shared_ptr<collapse::Cell> cell) override
    {
        return CountingTile::create(this, std::move(cell), &redraws);
    }
    std::map<collapse::Point, int> redraws;

    explicit PitchedBoardView(float pitch) : m_pitch(pitch) {}
    static PitchedBoardView* create(float pitch) { return stage::create<PitchedBoardView>(pitch); }
    stage::Vector2 boardTilePosition(const collapse::Point& location) override
    {
        return stage::Vector2(m_pitch / 2.0f + m_pitch * static_cast<float>(location.x),
                              m_pitch / 2.0f + m_pitch * static_cast<float>(location.y));
    }

private:
    float m_pitch;
};

// The level controller with every presentation's completion counted, and the wiring to a board
// without a level file.
class CountingLevelController : public levelnodes::LevelController
{
public:
    CountingLevelController(levelnodes::LevelView* view, std::shared_ptr<levelnodes::PlayModeController> playMode,
                            const stage::HeadlessHost& host)
        : LevelController(view, std::move(playMode)), counter(host)
    {
    }

    void handleEvent(std::shared_ptr<collapse::BoardEvent> event, std::function<void()> done) override
    {
        fired.push_back({event, event->getParent(), counter.firings().size()});
        if (holdEvent && holdEvent(event))
        {
            held.push_back({event, counter.wrap(event->getDescription(), std::move(done))});
            return;
        }
        LevelController::handleEvent(event, counter.wrap(event->getDescription(), std::move(done)));
    }
    void playDidFinish() override
    {
        ++playsFinished;
        finishedAt = counter.firings().empty() ? 0.0 : lastCompletion();
        LevelController::playDidFinish();
    }

    // A board model and a fresh driver without a level file: what setup does after its model.
    void wire(std::shared_ptr<collapse::MatchBoardModel> model)
    {
        setUIEventFactory();
        m_uiEventFactory->init();
        m_boardModel = std::move(model);
        m_interpreter = std::make_shared<collapse::BoardInterpreter>(m_boardModel);
        m_interpreter->setDelegate(this);
        m_boardController = getView()->getBoardView()->getController().get();
        m_boardController->setInterpreter(m_interpreter.get());
        m_boardController->loadLevel(m_boardModel);
    }

    double lastCompletion() const
    {
        double last = 0.0;
        for (const auto& firing : counter.firings())
            last = std::max(last, firing.completedAt);
        return last;
    }

    // Every event handed to the controller, with its parent then and its firing in the counter.
    struct Fired
    {
        std::shared_ptr<collapse::BoardEvent> event;
        std::shared_ptr<collapse::BoardEvent> parent;
        size_t firing;
    };
    double firedAt(const Fired& fired) const { return counter.firings()[fired.firing].firedAt; }
    std::vector<Fired> fired;

    struct Held
    {
        std::shared_ptr<collapse::BoardEvent> event;
        std::function<void()> done;
    };

    CompletionCounter counter;
    // What went to the game server's configuration service, in order.
    std::vector<std::string> configurationEvents;
    // Events it answers true for are kept with their completion instead of being presented.
    std::function<bool(const std::shared_ptr<collapse::BoardEvent>&)> holdEvent;
    std::vector<Held> held;
    int playsFinished = 0;
    double finishedAt = -1.0;

protected:
    void sendConfigurationEvent(const std::string& name) override { configurationEvents.push_back(name); }
};

// The generic level view with a pitched board view and the counting controller, as the game's view
// builds its own.
class PlayLevelView : public levelnodes::LevelView
{
public:
    PlayLevelView(std::shared_ptr<levelnodes::PlayModeController> playMode, float pitch, const stage::HeadlessHost& host)
        : LevelView(std::move(playMode)), m_pitch(pitch), m_host(host)
    {
    }
    static PlayLevelView* create(std::shared_ptr<levelnodes::PlayModeController> playMode, float pitch,
                                 const stage::HeadlessHost& host)
    {
        return stage::create<PlayLevelView>(std::move(playMode), pitch, host);
    }
    bool init() override
    {
        if (!LevelView::init())
            return false;
        board = PitchedBoardView::create(m_pitch);
        addChild(board);
        setBoardView(board);
        controller = new CountingLevelController(this, getPlayMode(), m_host);
        setController(controller);
        return true;
    }

    PitchedBoardView* board = nullptr;
    CountingLevelController* controller = nullptr;

private:
    float m_pitch;
    const stage::HeadlessHost& m_host;
};

// A board from text shown by a level view whose controller replays through the real play driver.
class PresentationFixture : public ::testing::Test
{
protected:
    explicit PresentationFixture(const BoardRows& rows, float pitch = 64.0f, const data::Value& cells = {})
        : scenario(rows, cells)
    {
        scenario.engine.definition()->setTypeCount(5);
        scene = stage::Scene::create();
        stage::Director::getInstance().runWithScene(scene.get());
        playMode = std::make_shared<RecordingPlayMode>();
        levelView = PlayLevelView::create(playMode, pitch, host);
        scene->addChild(levelView.get());
        controller()->wire(scenario.model);
    }
    ~PresentationFixture() override
    {
        if (levelView)
            levelView->removeFromParent();
        levelView.reset();
        scene.reset();
        stage::ReleasePool::instance().drain();
    }

    CountingLevelController* controller() const { return levelView->controller; }
    PitchedBoardView* board() const { return levelView->board; }
    collapse::BoardInterpreter& driver() const { return *controller()->getInterpreter(); }

    // Begins the play and waits (watchdog) until its completion ran.
    bool playThrough(std::shared_ptr<collapse::Play> play, const std::string& what)
    {
        play->setModel(scenario.model.get());
        // A later scramble calls the last play's completion again, after this has returned.
        auto finished = std::make_shared<bool>(false);
        if (!driver().beginPlay(play, [finished]() { *finished = true; }))
            return false;
        return advanceUntil(host, [finished]() { return *finished; }, what);
    }

    QuietStdout quiet;
    stage::HeadlessHost host;
    LevelNodesSlots slots;
    BoardScenario scenario;
    stage::Handle<stage::Scene> scene;
    std::shared_ptr<RecordingPlayMode> playMode;
    stage::Handle<PlayLevelView> levelView;
};

} // namespace korvane::test
