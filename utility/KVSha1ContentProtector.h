// The protected-file trailer: 40 lowercase hexadecimal characters of sha1(content + salt) after the
// content. The salt itself is never written.
#pragma once

#include "utility/KVContentProtector.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::utility {

class Sha1ContentProtector : public ContentProtector
{
public:
    static constexpr std::size_t kTrailerLength = 40;

    explicit Sha1ContentProtector(std::string salt);
    ~Sha1ContentProtector() override = default;

    void lock(std::string& content) override;
    // Content shorter than the trailer is left unchanged. Otherwise the last 40 characters are cut off
    // whatever the outcome, and the result tells whether they were the trailer of what remains.
    bool unlock(std::string& content) override;
    void lock(std::vector<char>& content) override;
    bool unlock(std::vector<char>& content) override;
    void lockTo(const std::string& content, std::ostream& out) override;
    void lockTo(const std::vector<char>& content, std::ostream& out) override;

private:
    std::string trailerOf(std::string_view content) const;

    const std::string m_salt;
};

} // namespace korvane::utility
