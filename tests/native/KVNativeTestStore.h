// The program's data store in a temporary folder with a salt, so that a test can "restart" it: the
// tree is written, dropped and read back from the file, as at the next start of the app.
#pragma once

#include "data/KVDataManager.h"
#include "network/KVHttpClient.h"
#include "utility/KVConfigToken.h"
#include "utility/KVFileUtil.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace korvane::test
{

class TemporaryStore
{
public:
    TemporaryStore()
    {
        char pattern[] = "/tmp/kv_native_store_XXXXXX";
        if (::mkdtemp(pattern) != nullptr)
            m_folder = pattern;
        utility::FileUtil::getInstance()->configure(m_folder);
        data::DataManager* store = data::DataManager::getInstance();
        store->setProtectionSalt("native-test-salt");
        store->setLocalDataFilePath(m_folder + "/local_data.json");
        store->configure(utility::ConfigToken<utility::FileUtil>::valid(),
                         utility::ConfigToken<network::HttpClient>::valid());
    }
    ~TemporaryStore()
    {
        data::DataManager::getInstance()->flush(true);
        data::DataManager::getInstance()->clear();
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    TemporaryStore(const TemporaryStore&) = delete;
    TemporaryStore& operator=(const TemporaryStore&) = delete;

    // Writes the tree, forgets it and loads it again from the file.
    utility::ConfigToken<data::DataManager> restart()
    {
        data::DataManager* store = data::DataManager::getInstance();
        EXPECT_TRUE(store->flush(true));
        store->clear();
        return store->configure(utility::ConfigToken<utility::FileUtil>::valid(),
                                utility::ConfigToken<network::HttpClient>::valid());
    }

private:
    std::string m_folder;
};

} // namespace korvane::test
