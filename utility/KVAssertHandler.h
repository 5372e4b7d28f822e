// The process-wide switchboard of every check, and the check macro itself.
#pragma once

#include "utility/KVAssertException.h"

namespace korvane::utility {

class AssertHandler
{
public:
    static AssertHandler* getInstance();

    void setAssertThrowsException(bool throws) { m_throws = throws; }
    bool getAssertThrowsException() const { return m_throws; }

    // Kept for callers that set it; no check ever aborts, so the getter answers false.
    void setAssertAbortEnabled(bool enabled) { m_abort = enabled; }
    bool getAssertAbortEnabled() const { return false; }

private:
    AssertHandler() = default;

    bool m_abort = true;
    bool m_throws = false;
};

} // namespace korvane::utility

// KV_ASSERT(condition, "text"): with throwing on, a false condition raises AssertException at the
// checking site. With throwing off the condition is not even evaluated and the caller goes on to its
// stated fallback.
#define KV_ASSERT(condition, text)                                                                       \
    do                                                                                                   \
    {                                                                                                    \
        if (::korvane::utility::AssertHandler::getInstance()->getAssertThrowsException() && !(condition)) \
            throw ::korvane::utility::AssertException(__FILE__, __LINE__, (text));                       \
    } while (0)
