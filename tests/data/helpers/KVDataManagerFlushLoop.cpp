// Child process of the crash-safety test: loads the save file in the given folder and then saves a
// counter with a payload derived from it, over and over, until it is killed. Writes "ready <counter>"
// once loaded and "saved <counter>" after every waiting flush that succeeded.
//   KVDataManagerFlushLoop <folder> <salt>
#include "data/KVDataManager.h"
#include "utility/KVFileUtil.h"

#include <cstdio>
#include <string>

using namespace korvane;

namespace {

// Must match the test's own copy: the payload's length changes with the counter, so a torn or mixed
// file cannot pass for a whole one.
std::string payloadFor(int counter)
{
    return std::string(1000 + (counter * 7919) % 60000, static_cast<char>('a' + counter % 26));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: %s <folder> <salt>\n", argv[0]);
        return 2;
    }
    utility::ConfigToken<utility::FileUtil> files = utility::FileUtil::getInstance()->configure(argv[1]);
    data::DataManager store;
    store.setProtectionSalt(argv[2]);
    store.configure(files, utility::ConfigToken<network::HttpClient>::valid());

    int counter = store.getInt("crash/counter", 0);
    std::printf("ready %d\n", counter);
    std::fflush(stdout);
    for (;;)
    {
        ++counter;
        store.setInt("crash/counter", counter);
        store.setString("crash/payload", payloadFor(counter));
        // Both forms: the waiting one, and bursts that replace each other on the writer thread. A
        // finished waiting flush is reported, so the test knows what the file holds at least.
        if (counter % 3 != 0)
        {
            store.flush(false);
        }
        else if (store.flush(true))
        {
            std::printf("saved %d\n", counter);
            std::fflush(stdout);
        }
    }
}
