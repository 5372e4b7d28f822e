// The start-up sequence: the one place where the whole system is wired together, run from the
// splash scene's per-frame callback "init" after launch. It configures every service in a fixed
// order, installs the game's factories, registers the store products, chooses the first scene and
// marks the delegate launched. Each step is journalled with its number, name and time taken.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace stage {
class Director;
}

namespace korvane::userinterface {
class ResolutionManager;
}

namespace korvane::glazons {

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

    // The names of the 27 steps in their order.
    static const std::vector<std::string>& stepNames();
    // Receives every step as it ends; empty for none.
    static void setJournal(Journal journal);

    StartupSequence(AppDelegate& delegate, userinterface::ResolutionManager* resolution, stage::Director* director);

    // Called every frame by the "init" schedule until it is finished.
    void onFrame(float dt);
    bool isFinished() const { return m_finished; }

private:
    AppDelegate& m_delegate;
    userinterface::ResolutionManager* m_resolution;
    stage::Director* m_director;
    bool m_finished = false;
};

} // namespace korvane::glazons
