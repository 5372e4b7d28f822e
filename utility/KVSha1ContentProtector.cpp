/*
 * Appends a salted SHA-1 trailer to content and checks it again on the way back. Each lock and
 * unlock overload goes through trailerOf(), so strings, vectors and streams share one format, and
 * both sides need the same salt to agree. The lockTo() overloads leave the content as it is and
 * write to the stream.
 */
#include "utility/KVSha1ContentProtector.h"

#include "utility/KVSha1.h"

#include <utility>

namespace korvane::utility {

namespace {

std::string_view viewOf(const std::vector<char>& bytes)
{
    return std::string_view(bytes.data(), bytes.size());
}

} // namespace

Sha1ContentProtector::Sha1ContentProtector(std::string salt) : m_salt(std::move(salt)) {}

std::string Sha1ContentProtector::trailerOf(std::string_view content) const
{
    // A new digest for every call, so nothing carries over between contents.
    Sha1 digest;
    digest.setSalt(m_salt);
    digest.update(content);
    return digest.final();
}

void Sha1ContentProtector::lock(std::string& content)
{
    // The trailer is complete before the append begins, so it covers the original content alone.
    content += trailerOf(content);
}

bool Sha1ContentProtector::unlock(std::string& content)
{
    if (content.size() < kTrailerLength)
        return false;
    const std::size_t bodyLength = content.size() - kTrailerLength;
    // Copied out before the resize discards it; the digest must then run over the body alone, as
    // it did in lock().
    const std::string stored = content.substr(bodyLength);
    content.resize(bodyLength);
    return trailerOf(content) == stored;
}

void Sha1ContentProtector::lock(std::vector<char>& content)
{
    const std::string trailer = trailerOf(viewOf(content));
    content.insert(content.end(), trailer.begin(), trailer.end());
}

bool Sha1ContentProtector::unlock(std::vector<char>& content)
{
    // Also keeps the unsigned subtraction below from wrapping around.
    if (content.size() < kTrailerLength)
        return false;
    const std::size_t bodyLength = content.size() - kTrailerLength;
    const std::string stored(content.data() + bodyLength, kTrailerLength);
    content.resize(bodyLength);
    return trailerOf(viewOf(content)) == stored;
}

void Sha1ContentProtector::lockTo(const std::string& content, std::ostream& out)
{
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    const std::string trailer = trailerOf(content);
    out.write(trailer.data(), static_cast<std::streamsize>(trailer.size()));
}

void Sha1ContentProtector::lockTo(const std::vector<char>& content, std::ostream& out)
{
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    const std::string trailer = trailerOf(viewOf(content));
    out.write(trailer.data(), static_cast<std::streamsize>(trailer.size()));
}

} // namespace korvane::utility
