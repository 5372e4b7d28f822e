// The locale as the game activity reports it. The separators are asked once, so the first use belongs
// after the Java side announced its activity; a separator the Java side cannot give stays empty.
#pragma once

#include "native/KVLocale.h"

namespace korvane::native
{

class AndroidLocale : public Locale
{
public:
    static const AndroidLocale& getCurrent();

    AndroidLocale();

    const std::string& getGroupingSeparator() const override { return m_groupingSeparator; }
    const std::string& getDecimalSeparator() const override { return m_decimalSeparator; }

private:
    std::string m_groupingSeparator;
    std::string m_decimalSeparator;
};

} // namespace korvane::native
