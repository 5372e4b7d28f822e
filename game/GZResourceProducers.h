// The game's timed productions on the device clock: lives one at a time until the storage is full,
// the key of one world after its waiting time, and unlimited-lives periods; saved across restarts.
#pragma once

#include "data/KVValue.h"
#include "garden/KVResourceProducer.h"
#include "garden/KVTimePoint.h"
#include "utility/KVCallbackList.h"

#include <memory>
#include <string>
#include <vector>

namespace korvane::glazons {

class ResourceProducers
{
public:
    static constexpr const char* kDataKey = "resourceProducers";
    static constexpr const char* kTimingsFile = "resourceProducers.json";

    // Creates the singleton once; a second call does nothing.
    static void init();
    static ResourceProducers* getInstance();
    // The singleton, or null before init (no check).
    static ResourceProducers* peekInstance() { return s_instance; }
    static void destroy();

    void startProducingLives();
    void stopProducingLives();
    void startProducingWorldKey(int world);
    void stopProducingWorldKey();
    void startUnlimitedLives(const std::string& itemId);
    void stopUnlimitedLives();

    bool isProducingLives() const { return m_livesProducer != nullptr; }
    bool isProducingWorldKey() const { return m_worldKeyProducer != nullptr; }
    // Ends a period whose time is up (and answers false).
    bool isUnlimitedLives();

    garden::Duration getTimeForNextLive() const;
    garden::Duration getTimeForNextWorldKey() const;
    garden::Duration getTimeForUnlimitedLives() const;
    garden::Duration getTimeForFullLives() const;

    int getWorldInProduction() const { return m_worldInProduction; }
    const std::string& getUnlimitedLivesItemId() const { return m_unlimitedLivesItemId; }

    void saveProducers();

private:
    ResourceProducers();
    ~ResourceProducers();

    void restore();
    std::shared_ptr<garden::ResourceProducer> makeProducer(const economy::ResourceAmount& amount,
                                                           garden::Duration duration,
                                                           utility::CallbackFunction<void()> onCollect);
    void addToTimeManager(const std::shared_ptr<garden::ResourceProducer>& producer);
    void removeFromTimeManager(const std::shared_ptr<garden::ResourceProducer>& producer);
    garden::Duration worldKeyTime(int world) const;

    static ResourceProducers* s_instance;

    std::vector<garden::Duration> m_worldKeyTimes;
    garden::Duration m_lifeTime = 0;
    data::Value m_unlimitedLivesTimes;
    int m_worldInProduction = 0;
    std::shared_ptr<garden::ResourceProducer> m_livesProducer;
    std::shared_ptr<garden::ResourceProducer> m_worldKeyProducer;
    std::shared_ptr<garden::ResourceProducer> m_unlimitedLivesProducer;
    std::string m_unlimitedLivesItemId;
    utility::CallbackList m_livesCallbacks;
    utility::CallbackList m_otherCallbacks;
    bool m_restoring = false;
};

} // namespace korvane::glazons
