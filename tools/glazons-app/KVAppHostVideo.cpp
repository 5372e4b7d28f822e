/*
 * Stands in for the ad manager by registering a create function with the factory, which makes the
 * object when the game first needs it. Showing a video reads the current answer, journals it,
 * keeps the callback and, unless refused, queues the reward report for the main thread.
 */
#include "tools/glazons-app/KVAppHostVideo.h"

#include "native/Ads/KVAdManagerFactory.h"
#include "native/KVJavaCallbacks.h"
#include "platform/stage/Director.h"
#include "tools/glazons-app/KVAppJvm.h"

#include <atomic>

namespace korvane::apprun {

namespace {

// Set by the create function and compared in installed() with the manager in use; null until the
// factory has run.
std::atomic<AppHostVideo*> g_host{nullptr};

} // namespace

bool AppHostVideo::isAnswer(const std::string& answer)
{
    return answer == "complete" || answer == "refuse";
}

void AppHostVideo::install()
{
    native::AdManagerFactory::setCreateFunc([]() -> native::AdManager* {
        auto* host = new AppHostVideo();
        g_host.store(host);
        return host;
    });
}

AppHostVideo* AppHostVideo::installed()
{
    // Only the one the game uses counts (made here when nothing asked for it yet).
    native::AdManager* used = native::AdManager::getInstance();
    // Read after getInstance(), since that call may be what creates the host and stores this
    // pointer.
    AppHostVideo* host = g_host.load();
    return host != nullptr && used == host ? host : nullptr;
}

bool AppHostVideo::setAnswer(const std::string& answer, bool jvm)
{
    if (!isAnswer(answer))
        return false;
    if (jvm)
        return setVideoAnswer(answer);
    AppHostVideo* host = installed();
    if (host == nullptr)
        return false;
    std::lock_guard<std::mutex> lock(host->m_mutex);
    host->m_answer = answer;
    return true;
}

bool AppHostVideo::isIncentivizedVideoLoaded(bool)
{
    return true;
}

bool AppHostVideo::showIncentivizedVideo(VideoCallback callback)
{
    std::string answer;
    {
        // Answer and journal line share one lock, so the line names the answer this call acts on.
        std::lock_guard<std::mutex> lock(m_mutex);
        answer = m_answer;
        m_journal.push_back("show " + answer);
    }
    // The callback is kept as the Java side's report finds it; the platform's own call is not made.
    keepVideoCallback(std::move(callback));
    if (answer == "refuse")
        return false;
    stage::Director::getInstance().getScheduler().runOnMainThread(
        []() { native::JavaCallbacks::get().didCompleteIncentivizedVideo(true, kRewardAmount); });
    // True means only that the video started; the reward report is still queued.
    return true;
}

std::vector<std::string> AppHostVideo::takeJournal()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::string> taken;
    taken.swap(m_journal);
    return taken;
}

} // namespace korvane::apprun
