/*
 * Checks server addresses and shortens URLs for the log. problem goes through scheme, authority,
 * port and path in that order and returns the first fault as a phrase that can follow the address,
 * or an empty string when it finds none. loggable checks nothing: it cuts the query, the fragment
 * and the user part from the text it gets.
 */
#include "network/KVServerUrl.h"

#include <cctype>

namespace korvane::network
{

namespace
{

bool isHostCharacter(unsigned char c)
{
    // Takes an unsigned char because std::isalnum is undefined for the negative values a plain
    // char may hold.
    return std::isalnum(c) != 0 || c == '-' || c == '.' || c == '_';
}

bool isPathCharacter(unsigned char c)
{
    // The two bounds refuse spaces, control characters, DEL and every byte from 0x80 up, so other
    // text must come percent-encoded.
    return c > 0x20 && c < 0x7f && c != '"' && c != '\\' && c != '<' && c != '>' && c != '`' && c != '{' &&
           c != '}' && c != '|' && c != '^';
}

} // namespace

std::string ServerUrl::problem(const std::string& url)
{
    size_t start = 0;
    // rfind from position 0 tests only the start of the text. The match is case-sensitive, and 8
    // and 7 are the lengths of the prefixes.
    if (url.rfind("https://", 0) == 0)
        start = 8;
    else if (url.rfind("http://", 0) == 0)
        start = 7;
    else
        return "is no http:// or https:// address";
    const size_t authorityEnd = url.find_first_of("/?#", start);
    const std::string authority = url.substr(start, authorityEnd == std::string::npos ? std::string::npos
                                                                                      : authorityEnd - start);
    if (authority.empty())
        return "has no host";
    if (authority.find('@') != std::string::npos)
        return "holds a user name or password";
    std::string host = authority;
    std::string port;
    if (authority[0] == '[')
    {
        const size_t close = authority.find(']');
        // A position of 1 means "[]", with nothing between the brackets.
        if (close == std::string::npos || close == 1)
            return "has a malformed IPv6 host";
        for (size_t i = 1; i < close; ++i)
        {
            const unsigned char c = static_cast<unsigned char>(authority[i]);
            if (std::isxdigit(c) == 0 && c != ':' && c != '.')
                return "has a malformed IPv6 host";
        }
        host = authority.substr(0, close + 1);
        const std::string rest = authority.substr(close + 1);
        // Only a port may follow the bracket: "[::1]:80" leaves ":80" here and 80 as the port.
        if (!rest.empty() && rest[0] != ':')
            return "has a malformed IPv6 host";
        if (!rest.empty())
            port = rest.substr(1);
        if (!rest.empty() && port.empty())
            return "has an empty port";
    }
    else
    {
        // Splits at the first colon, so an IPv6 host without brackets fails: "fe80::1" gives the
        // port ":1", which is not a number.
        const size_t colon = authority.find(':');
        if (colon != std::string::npos)
        {
            host = authority.substr(0, colon);
            port = authority.substr(colon + 1);
            if (port.empty())
                return "has an empty port";
        }
        if (host.empty())
            return "has no host";
        for (unsigned char c : host)
            if (!isHostCharacter(c))
                return "has a host with characters no host name holds";
    }
    if (!port.empty())
    {
        // Checked before the loop: five digits stay below 100000, so the sum cannot overflow a
        // long.
        if (port.size() > 5)
            return "has a port outside 1 to 65535";
        long number = 0;
        for (unsigned char c : port)
        {
            if (std::isdigit(c) == 0)
                return "has a port that is not a number";
            number = number * 10 + (c - '0');
        }
        if (number < 1 || number > 65535)
            return "has a port outside 1 to 65535";
    }
    if (authorityEnd == std::string::npos)
        return std::string();
    if (url[authorityEnd] != '/')
        return "has a query or fragment, which requests cannot follow";
    for (size_t i = authorityEnd; i < url.size(); ++i)
    {
        const unsigned char c = static_cast<unsigned char>(url[i]);
        if (c == '?' || c == '#')
            return "has a query or fragment, which requests cannot follow";
        if (!isPathCharacter(c))
            return "has a path with a space, quote, control or other character a URL cannot hold";
    }
    return std::string();
}

std::string ServerUrl::loggable(const std::string& url)
{
    std::string kept = url.substr(0, url.find_first_of("?#"));
    const size_t scheme = kept.find("://");
    const size_t authorityStart = scheme == std::string::npos ? 0 : scheme + 3;
    const size_t authorityEnd = kept.find('/', authorityStart);
    const size_t at = kept.rfind('@', authorityEnd == std::string::npos ? std::string::npos : authorityEnd);
    if (at != std::string::npos && at >= authorityStart)
        kept.erase(authorityStart, at + 1 - authorityStart);
    return kept;
}

} // namespace korvane::network
