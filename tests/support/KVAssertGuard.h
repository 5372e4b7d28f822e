// Turns the assertion handler's throwing switch on (or off) for one scope.
#pragma once

#include "utility/KVAssertHandler.h"

namespace korvane::test {

class AssertThrowingScope
{
public:
    explicit AssertThrowingScope(bool throws = true)
        : m_previous(utility::AssertHandler::getInstance()->getAssertThrowsException())
    {
        utility::AssertHandler::getInstance()->setAssertThrowsException(throws);
    }
    ~AssertThrowingScope() { utility::AssertHandler::getInstance()->setAssertThrowsException(m_previous); }

private:
    bool m_previous;
};

} // namespace korvane::test
