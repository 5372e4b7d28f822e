// The incentivised videos as a phone's ad network gives them, for a run without the Java side: a
// video is always loaded; one that completes reports its reward later on the main thread through
// the Java side's receiver, as the platform does once the player has watched it; one that is
// refused does not start. With the Java side the stand-in's video helper answers instead;
// setAnswer reaches whichever runs.
#pragma once

#include "native/Ads/KVAdManager.h"

#include <mutex>
#include <string>
#include <vector>

namespace korvane::apprun {

class AppHostVideo : public native::AdManager
{
public:
    // What a completed video reports as its reward amount.
    static constexpr int kRewardAmount = 1;

    // "complete" (the video plays to its end and its reward arrives) or "refuse" (it does not start).
    static bool isAnswer(const std::string& answer);
    // Makes the host's ad manager the one the game gets (before its first use; kept for the process).
    static void install();
    // The host's ad manager, or null when it was not installed or another one was made first.
    static AppHostVideo* installed();
    // The answer of every later video, by the host's ad manager or, with the Java side, by the
    // stand-in's helper; false when the Java side did not take it.
    static bool setAnswer(const std::string& answer, bool jvm);

    bool isIncentivizedVideoLoaded(bool flag) override;
    bool showIncentivizedVideo(VideoCallback callback) override;

    // What the ad manager was asked to show, one line per call ("show complete", "show refuse").
    std::vector<std::string> takeJournal();

private:
    std::mutex m_mutex;
    std::string m_answer = "complete";
    std::vector<std::string> m_journal;
};

} // namespace korvane::apprun
