// Shared pieces of the level tests: a master-configuration source that the tests fill, builders of
// configurations, a level manager whose downloads the test answers, and a fixture with a fresh
// writable directory and an empty data store.
#pragma once

#include "data/KVDataManager.h"
#include "level/KVLevelManager.h"
#include "level/KVMasterConfigSource.h"
#include "network/KVHttpRequest.h"
#include "network/KVHttpResponse.h"
#include "utility/KVEventDispatcher.h"
#include "utility/KVFileUtil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace korvane::test {

// Stands in for the session as the owner of the current configuration. setConfig() swaps it
// silently, without validators or event, so a test has to configure the manager itself afterwards;
// receive() takes the full path.
class FakeMasterConfigSource : public level::MasterConfigSource
{
public:
    // Returns a reference to the member, so a caller that keeps it sees the next configuration
    // after setConfig() or receive().
    const data::Value& getCurrentMasterJson() const override { return m_config; }
    void addMasterConfigValidator(Validator validator) override { m_validators.push_back(std::move(validator)); }
    bool didConfigureFromFilesystem() const override { return m_fromFilesystem; }

    void setConfig(const data::Value& config) { m_config = config; }
    void setFromFilesystem(bool fromFilesystem) { m_fromFilesystem = fromFilesystem; }
    size_t validatorCount() const { return m_validators.size(); }

    // As the session does with a downloaded configuration: validate, take it and announce it.
    bool receive(const data::Value& config)
    {
        // The first validator that refuses ends the call, leaving the old configuration in place
        // and sending no event. With no validators registered, any configuration is taken.
        std::string error;
        for (auto& validator : m_validators)
            if (!validator(config, error))
                return false;
        // Stored before the event goes out, so that a listener asking for the current
        // configuration already gets the new one.
        m_config = config;
        utility::EventDispatcher::getInstance()->notify(kEventKeyMasterConfigReceived);
        return true;
    }

private:
    data::Value m_config;
    std::vector<Validator> m_validators;
    bool m_fromFilesystem = false;
};

inline data::Value makeLevelEntry(int world, int level, const std::string& updatedAt = "2026-01-01 00:00:00",
                                  const std::string& url = std::string())
{
    data::Value entry(data::Value::kMap);
    // Unique as long as a world has fewer than 1000 levels: 1-5 becomes 1005 and 100001-2 becomes
    // 100001002, which still fits a 32-bit int.
    entry["id"] = world * 1000 + level;
    entry["name"] = "Level " + std::to_string(world) + "-" + std::to_string(level);
    entry["world_number"] = world;
    entry["level_number"] = level;
    // The default address differs for each level, so answer() can find a request by its URL alone.
    // Levels given the same url would share it.
    entry["descriptor_file_url"] =
        url.empty() ? "https://levels.invalid/" + std::to_string(world) + "-" + std::to_string(level) + ".json" : url;
    entry["v"] = 3;
    entry["updated_at"] = updatedAt;
    entry["description"] = "About " + std::to_string(world) + "-" + std::to_string(level);
    return entry;
}

inline data::Value makeWorldEntry(int world, int levelCount, bool live = true,
                                  const std::string& updatedAt = "2026-01-01 00:00:00")
{
    data::Value entry(data::Value::kMap);
    entry["name"] = "World " + std::to_string(world);
    entry["world_number"] = world;
    entry["is_live"] = live;
    entry["is_free"] = world == 0;
    // Level numbers run from 0 without gaps, so a level's number is also its position in this
    // list. A count of 0 gives an empty list, not a missing key.
    data::Value levels(data::Value::kVector);
    for (int level = 0; level < levelCount; ++level)
        levels.pushBack(makeLevelEntry(world, level, updatedAt));
    entry["levels"] = levels;
    return entry;
}

inline data::Value makeMasterJson(const std::vector<data::Value>& worlds)
{
    data::Value master(data::Value::kMap);
    data::Value list(data::Value::kVector);
    for (const auto& world : worlds)
        list.pushBack(world);
    master["worlds"] = list;
    return master;
}

// Keeps every level-file request; the test answers them with answer().
class RecordingLevelManager : public level::LevelManager
{
public:
    struct Request
    {
        std::string url;
        Completion completion;
    };

    // Grows in the order of the calls, and answered requests stay in it, so a test can still count
    // them.
    std::vector<Request> requests;
    std::string appVersion = "1.0";

    // Completes the latest request for the URL with a status and a body, as the HTTP client would.
    void answer(const std::string& url, int status, const std::string& body)
    {
        // Searches from the end, so a repeated download of one URL answers the newest request.
        // Answering twice runs the same completion again.
        for (auto it = requests.rbegin(); it != requests.rend(); ++it)
        {
            const Request& request = *it;
            if (request.url != url)
                continue;
            // Request and response live only for this call; a completion must copy what it wants
            // to keep.
            network::HttpRequest httpRequest;
            network::HttpResponse response(&httpRequest);
            response.setStatusCode(status);
            response.setSuccess(status >= 200 && status < 300);
            response.body().assign(body.begin(), body.end());
            if (!response.isSuccess())
                response.setErrorText("HTTP " + std::to_string(status));
            // Copied out first, because the completion may ask for another file; that appends to
            // requests and can move the elements, leaving the reference and the iterator invalid.
            Completion completion = request.completion;
            completion(&response);
            return;
        }
        ADD_FAILURE() << "no request for " << url;
    }

protected:
    void requestLevelData(const std::string& url, Completion completion) override
    {
        // Nothing is completed here, so a download stays pending until the test calls answer().
        requests.push_back({url, completion});
    }
    std::string getAppVersion() const override { return appVersion; }
};

// A fresh writable directory and an empty data store for every test.
class LevelFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A writable array and not a pointer to a literal, since mkdtemp() puts the final name
        // into this buffer.
        char pattern[] = "/tmp/kv-level-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
        utility::FileUtil::getInstance()->configure(m_root);
        // The store is a singleton and TearDown() does not empty it, so entries of an earlier test
        // would otherwise count as saved progress.
        data::DataManager::getInstance()->clear();
    }

    void TearDown() override
    {
        // The overload with an error code does not throw, so a failed clean-up cannot fail the
        // test.
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }

    // A level manager over the configuration, configured from it.
    std::unique_ptr<RecordingLevelManager> makeManager(const data::Value& master)
    {
        // The source is filled and attached before configuring, because the manager reads its
        // configuration through it. The manager keeps using m_source, so it has to be destroyed
        // before the fixture, as a local of the test body is.
        m_source.setConfig(master);
        auto manager = std::make_unique<RecordingLevelManager>();
        manager->setMasterConfigSource(&m_source);
        manager->configureFromMasterJson(manager->getMasterJson());
        return manager;
    }

    std::string m_root;
    FakeMasterConfigSource m_source;
};

} // namespace korvane::test
