/*
 * Serves the base class's current locale from one function-local static, whose thread-safe first
 * construction asks the Java side for both separators.
 */
#include "native/Platform/android/KVAndroidLocale.h"

#include "native/KVNative.h"

namespace korvane::native
{

const Locale& Locale::getCurrent()
{
    return AndroidLocale::getCurrent();
}

const AndroidLocale& AndroidLocale::getCurrent()
{
    static const AndroidLocale current;
    return current;
}

AndroidLocale::AndroidLocale()
    : m_groupingSeparator(getLocaleGroupingSeparator()), m_decimalSeparator(getLocaleDecimalSeparator())
{
}

} // namespace korvane::native
