// A read-only stream buffer over the storage of a byte vector, so that bytes already in memory can be
// handed to code that reads from a stream without copying them.
#pragma once

#include <streambuf>
#include <string>
#include <vector>

namespace korvane::utility {

template <typename CharT, typename TraitsT = std::char_traits<CharT>>
class vectorwrapbuf : public std::basic_streambuf<CharT, TraitsT>
{
public:
    // The vector must outlive the buffer and keep its size while the buffer is read. The get area is
    // never written (there is no put area and putback only moves the read position), so a constant
    // vector may be wrapped as well.
    explicit vectorwrapbuf(const std::vector<CharT>& vec)
    {
        CharT* first = const_cast<CharT*>(vec.data());
        this->setg(first, first, first + vec.size());
    }

    ~vectorwrapbuf() override = default;
};

} // namespace korvane::utility
