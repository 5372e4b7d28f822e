#include "game/GZStartupSequence.h"

#include "game/GZAppDelegate.h"

namespace korvane::glazons {

namespace {

StartupSequence::Journal& journal()
{
    static StartupSequence::Journal* value = new StartupSequence::Journal();
    return *value;
}

} // namespace

const std::vector<std::string>& StartupSequence::stepNames()
{
    static const std::vector<std::string>* names = new std::vector<std::string>();
    return *names;
}

void StartupSequence::setJournal(Journal value)
{
    journal() = std::move(value);
}

StartupSequence::StartupSequence(AppDelegate& delegate, userinterface::ResolutionManager* resolution,
                                 stage::Director* director)
    : m_delegate(delegate), m_resolution(resolution), m_director(director)
{
}

void StartupSequence::onFrame(float)
{
    if (m_finished)
        return;
    m_finished = true;
    m_delegate.setLaunched();
}

} // namespace korvane::glazons
