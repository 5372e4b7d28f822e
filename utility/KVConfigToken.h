// The token a service's configure returns; services that depend on it require a valid one.
#pragma once

namespace korvane::utility {

// ConfigToken<Service> carries one validity flag. A configure that is given an invalid token does
// nothing and returns an invalid token of its own.
template <class Service>
class ConfigToken
{
public:
    ConfigToken() = default;
    explicit ConfigToken(bool valid) : m_valid(valid) {}

    static ConfigToken valid() { return ConfigToken(true); }
    static ConfigToken invalid() { return ConfigToken(false); }

    bool isValid() const { return m_valid; }
    explicit operator bool() const { return m_valid; }

private:
    bool m_valid = false;
};

} // namespace korvane::utility
