#include "network/KVServerUrl.h"

#include <gtest/gtest.h>

namespace korvane::network {
namespace {

TEST(ServerUrlTest, takesOnlyAnAddressThatRequestPathsCanFollow)
{
    struct Case
    {
        const char* url;
        const char* problem; // empty: an address
    } cases[] = {
        {"https://127.0.0.1:8443", ""},
        {"http://games.example.invalid", ""},
        {"https://games.example.invalid/api/v2/", ""},
        {"https://[::1]:8443", ""},
        {"https://games.example.invalid:443/", ""},
        {"ftp://127.0.0.1", "is no http:// or https:// address"},
        {"127.0.0.1:8443", "is no http:// or https:// address"},
        {"HTTPS://127.0.0.1", "is no http:// or https:// address"},
        {"https://", "has no host"},
        {"https:///path", "has no host"},
        {"http://:8080", "has no host"},
        {"https://127.0.0.1:", "has an empty port"},
        {"https://127.0.0.1:0", "has a port outside 1 to 65535"},
        {"https://127.0.0.1:65536", "has a port outside 1 to 65535"},
        {"https://127.0.0.1:123456", "has a port outside 1 to 65535"},
        {"https://127.0.0.1:8o80", "has a port that is not a number"},
        {"https://[::1", "has a malformed IPv6 host"},
        {"https://[::1]x", "has a malformed IPv6 host"},
        {"https://[zz]:1", "has a malformed IPv6 host"},
        {"https://user:secret@127.0.0.1", "holds a user name or password"},
        {"https://games example", "has a host with characters no host name holds"},
        {"https://127.0.0.1:1\"} x", "has a port that is not a number"},
        {"https://127.0.0.1?token=1", "has a query or fragment, which requests cannot follow"},
        {"https://127.0.0.1/x?token=1", "has a query or fragment, which requests cannot follow"},
        {"https://127.0.0.1/x#part", "has a query or fragment, which requests cannot follow"},
        {"https://127.0.0.1/a b", "has a path with a space, quote, control or other character a URL cannot hold"},
        {"https://127.0.0.1/a\"b", "has a path with a space, quote, control or other character a URL cannot hold"},
        {"https://127.0.0.1/a\nb", "has a path with a space, quote, control or other character a URL cannot hold"},
    };
    for (const Case& c : cases)
    {
        const std::string problem = ServerUrl::problem(c.url);
        EXPECT_EQ(problem, c.problem) << c.url;
        // A problem never repeats the address, which may hold a password.
        EXPECT_EQ(problem.find("secret"), std::string::npos);
    }
}

TEST(ServerUrlTest, aLoggableUrlKeepsNeitherQueryNorFragmentNorUserPart)
{
    struct Case
    {
        const char* url;
        const char* logged;
    } cases[] = {
        {"https://127.0.0.1:1/games/p/synced_data.json?auth_token=17%3Asecret",
         "https://127.0.0.1:1/games/p/synced_data.json"},
        {"https://user:secret@127.0.0.1/users.json", "https://127.0.0.1/users.json"},
        {"https://user:secret@127.0.0.1", "https://127.0.0.1"},
        {"http://127.0.0.1/a@b/c#secret", "http://127.0.0.1/a@b/c"},
        {"http://127.0.0.1/x#frag?secret", "http://127.0.0.1/x"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ServerUrl::loggable(c.url), c.logged) << c.url;
}

} // namespace
} // namespace korvane::network
