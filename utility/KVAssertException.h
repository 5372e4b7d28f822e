// The exception a failed check raises when the assertion handler's throwing switch is on.
#pragma once

#include <exception>
#include <string>

namespace korvane::utility {

class AssertException : public std::exception
{
public:
    // The message is "file(line): text".
    AssertException(const char* file, int line, const char* text);
    ~AssertException() override;

    const char* what() const noexcept override;

private:
    std::string m_message;
};

} // namespace korvane::utility
