// The game server's address as the programs take it from a command line or a settings file, and the
// form of a request's URL that a log line may carry.
#pragma once

#include <string>

namespace korvane::network
{

class ServerUrl
{
public:
    // Empty when the text is a server address: "http://" or "https://", a host (a name, an IPv4
    // address or a bracketed IPv6 address), an optional port from 1 to 65535 and an optional path of
    // printable characters. Otherwise what is wrong with it, in words that never repeat the text: a
    // query or fragment would end up in the middle of every request's URL, and a user part would put
    // a password in the requests and the logs.
    static std::string problem(const std::string& url);

    // The URL without its user part, query and fragment: the query may carry the session token and
    // signatures, the user part a password.
    static std::string loggable(const std::string& url);
};

} // namespace korvane::network
