// Test helpers for the economy and its users: a recorder of economy events and a data store that
// records its flushes in the same log, so tests can check what happened in which order.
#pragma once

#include "data/KVDataManager.h"
#include "data/KVDataManagerFactory.h"
#include "data/KVValue.h"
#include "economy/KVEconomy.h"
#include "utility/KVEventDispatcher.h"
#include "utility/KVEventListenerList.h"

#include <memory>
#include <string>
#include <vector>

namespace korvane::test {

struct EconomyLogEntry
{
    std::string name;     // the event name, or "flush" / "flush(wait)"
    data::Value payload;  // null for a flush
};

// Shared by the recorder and the recording store of a test.
using EconomyLog = std::vector<EconomyLogEntry>;

// Records the amount-updated and transaction events while it lives.
class EconomyEventRecorder
{
public:
    explicit EconomyEventRecorder(EconomyLog& log)
        : m_log(log)
    {
        auto listener = m_listeners.create([this](const std::string& name, const data::Value& payload) {
            if (name == economy::Economy::kEventKeyResourceAmountUpdated ||
                name == economy::Economy::kEventKeyEconomyTransaction)
                m_log.push_back({name, payload});
        });
        utility::EventDispatcher::getInstance()->addListener(listener);
    }

private:
    EconomyLog& m_log;
    utility::EventListenerList m_listeners;
};

// A data store that keeps everything in memory and logs its flushes instead of writing a file.
class RecordingDataManager : public data::DataManager
{
public:
    bool flush(bool wait) override
    {
        if (log)
            log->push_back({wait ? "flush(wait)" : "flush", data::Value()});
        return true;
    }

    EconomyLog* log = nullptr;
};

// The process's data store, made a recording one when it is asked for the first time.
inline RecordingDataManager* recordingDataManager()
{
    data::DataManagerFactory::setCreateFunc([]() -> data::DataManager* { return new RecordingDataManager(); });
    return dynamic_cast<RecordingDataManager*>(data::DataManager::getInstance());
}

inline int payloadInt(const data::Value& payload, const std::string& key)
{
    return payload.at(key).asInt();
}

} // namespace korvane::test
