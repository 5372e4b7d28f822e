// A data store that records what the app asks of it (configuration with its tokens, writes by key,
// flushes, syncs, session counts) into one trace, and otherwise behaves as the real store.
#pragma once

#include "data/KVDataManager.h"
#include "data/KVDataManagerFactory.h"
#include "tests/support/KVServiceResets.h"

#include <string>
#include <vector>

namespace korvane::test {

class SpyDataManager : public data::DataManager
{
public:
    // Shared with whoever else writes into it (the tests put the journal's steps there too).
    static std::vector<std::string>& trace()
    {
        static std::vector<std::string>* lines = new std::vector<std::string>();
        return *lines;
    }

    // Makes the next store a spy: the present one goes (the test main puts the factory back after
    // the suite).
    static void install()
    {
        dropDataStore();
        data::DataManagerFactory::setCreateFunc([]() -> data::DataManager* { return new SpyDataManager(); });
        trace().clear();
    }

    static SpyDataManager* get() { return dynamic_cast<SpyDataManager*>(data::DataManager::getInstance()); }

    void setProtectionSalt(const std::string& salt) override
    {
        trace().push_back("store salt");
        DataManager::setProtectionSalt(salt);
    }
    utility::ConfigToken<data::DataManager> configure(utility::ConfigToken<utility::FileUtil> fileToken,
                                                      utility::ConfigToken<network::HttpClient> httpToken) override
    {
        trace().push_back(std::string("store configure file=") + (fileToken.isValid() ? "valid" : "invalid") +
                          " http=" + (httpToken.isValid() ? "valid" : "invalid"));
        return DataManager::configure(fileToken, httpToken);
    }
    bool flush(bool wait) override
    {
        trace().push_back(std::string("flush ") + (wait ? "wait" : "no wait"));
        return DataManager::flush(wait);
    }
    void setValue(const std::string& key, const data::Value& value) override
    {
        trace().push_back("set " + key);
        DataManager::setValue(key, value);
    }
    void setValue(const std::string& key, data::Value&& value) override
    {
        trace().push_back("set " + key);
        DataManager::setValue(key, std::move(value));
    }
    void syncWithServer() override
    {
        trace().push_back("sync");
        DataManager::syncWithServer();
    }
    void incrementSessionCount() override
    {
        trace().push_back("session count");
        DataManager::incrementSessionCount();
    }
};

} // namespace korvane::test
