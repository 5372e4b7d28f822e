/*
 * Hands out one shared handler, built on the first call.
 */
#include "utility/KVAssertHandler.h"

namespace korvane::utility {

AssertHandler* AssertHandler::getInstance()
{
    static AssertHandler handler;
    return &handler;
}

} // namespace korvane::utility
