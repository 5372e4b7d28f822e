/*
 * Formats the message once, so what() only hands out stored text.
 */
#include "utility/KVAssertException.h"

namespace korvane::utility {

AssertException::AssertException(const char* file, int line, const char* text)
    : m_message(std::string(file ? file : "") + "(" + std::to_string(line) + "): " + (text ? text : ""))
{
}

AssertException::~AssertException() = default;

const char* AssertException::what() const noexcept
{
    return m_message.c_str();
}

} // namespace korvane::utility
