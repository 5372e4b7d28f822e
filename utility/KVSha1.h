// SHA-1 digests, optionally followed by a salt: the signature of protected files and server requests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>
#include <string_view>

namespace korvane::utility {

// Digests every byte fed since the last reset, followed by the salt. The salt survives final(), so one
// object can sign a series of messages with the same salt.
class Sha1
{
public:
    Sha1();

    void setSalt(const std::string& salt);
    void reset();

    void update(std::string_view bytes);
    // Reads the stream to its end.
    void update(std::istream& in);

    // 40 lowercase hexadecimal characters, then reset().
    std::string final();

    // The unsalted digest of the file's raw bytes; a file that cannot be opened digests as "".
    static std::string from_file(const std::string& path);

private:
    void processBlocks(const unsigned char* blocks, std::size_t count);

    std::uint32_t m_digest[5];
    unsigned char m_buffer[64];
    std::size_t m_bufferLength = 0;
    std::string m_salt;
    std::uint64_t m_transforms = 0;
};

// The unsalted digest of the text.
std::string sha1(std::string_view text);

namespace sha1_detail {
// The block functions behind Sha1, exposed so that both paths can be checked on any machine.
// Each folds `count` consecutive 64-byte blocks into the five chaining words.
void compressPortable(std::uint32_t state[5], const unsigned char* blocks, std::size_t count);
// Only callable when hardwareAvailable() is true.
void compressHardware(std::uint32_t state[5], const unsigned char* blocks, std::size_t count);
// True when this processor has the SHA extensions (checked once at run time).
bool hardwareAvailable();
} // namespace sha1_detail

} // namespace korvane::utility
