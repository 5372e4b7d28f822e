// Seals content so that a later read can tell whether the system wrote it and nobody changed it since.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace korvane::utility {

class ContentProtector
{
public:
    virtual ~ContentProtector() = default;

    // Appends the seal to the content.
    virtual void lock(std::string& content) = 0;
    // Verifies and removes the seal; false when it does not match. See the implementation for what is
    // left in the content on failure.
    virtual bool unlock(std::string& content) = 0;
    virtual void lock(std::vector<char>& content) = 0;
    virtual bool unlock(std::vector<char>& content) = 0;
    // Writes the content and then its seal, leaving the content itself unchanged.
    virtual void lockTo(const std::string& content, std::ostream& out) = 0;
    virtual void lockTo(const std::vector<char>& content, std::ostream& out) = 0;
};

} // namespace korvane::utility
