// The data store's save file with any content. The first byte chooses how the rest is used: bit 0
// protects it with a valid trailer (so that the fuzzer reaches the JSON and the tree behind the
// check), bit 1 saves what was loaded and loads it again, which must give the same tree.
#include "data/KVDataManager.h"
#include "fuzz/KVFuzzSupport.h"
#include "network/KVHttpClient.h"
#include "utility/KVConfigToken.h"
#include "utility/KVFileUtil.h"
#include "utility/KVSha1ContentProtector.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using korvane::data::DataManager;
using korvane::data::Value;

constexpr const char* kSalt = "fuzzing-salt-0123456";

class FuzzedStore : public DataManager
{
public:
    const Value& tree() const { return getDataValue(); }

    void load()
    {
        configure(korvane::utility::ConfigToken<korvane::utility::FileUtil>::valid(),
                  korvane::utility::ConfigToken<korvane::network::HttpClient>::valid());
    }
};

FuzzedStore& store()
{
    static FuzzedStore* made = [] {
        auto* s = new FuzzedStore();
        s->setProtectionSalt(kSalt);
        s->setLocalDataFilePath(korvane::fuzz::scratchPath("local_data.json"));
        return s;
    }();
    return *made;
}

// The tree without the session count, which every good load raises by one.
Value withoutSessionCount(const Value& tree)
{
    Value copy = tree;
    if (copy.getType() == Value::kMap)
        copy.erase(DataManager::kDataKeySessionCount);
    return copy;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    korvane::fuzz::silenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t mode = data[0];
    std::string content(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (mode & 1)
        korvane::utility::Sha1ContentProtector(kSalt).lock(content);

    FuzzedStore& s = store();
    // Each input starts alone: no previous save of an earlier input to fall back on.
    std::remove(s.getPreviousDataFilePath().c_str());
    if (!korvane::fuzz::writeScratch(s.getLocalDataFilePath(), reinterpret_cast<const uint8_t*>(content.data()),
                                     content.size()))
        return 0;
    s.load();

    const Value& tree = s.tree();
    if (tree.getType() != Value::kMap)
        std::abort();
    // Every member that was loaded reads back through the store's own key paths.
    for (auto it = tree.mapConstBegin(); it != tree.mapConstEnd(); ++it)
    {
        if (!DataManager::isValidKey(it->first) || it->first.find('/') != std::string::npos)
            continue;
        if (!s.hasValue(it->first))
            std::abort();
        (void)s.getInt(it->first, 0);
        (void)s.getString(it->first, "");
        (void)s.getDouble(it->first, 0.0);
    }
    (void)s.getSessionCount();

    if (mode & 2)
    {
        const Value before = withoutSessionCount(tree);
        if (s.flush(true))
        {
            s.load();
            if (!korvane::fuzz::sameTree(before, withoutSessionCount(s.tree())))
                std::abort();
        }
    }
    return 0;
}
