// The one entry for analytics events and user properties to the Java side. User properties are kept
// in the data store and sent again at the next start.
#pragma once

#include "data/KVValue.h"
#include "utility/KVConfigToken.h"

#include <string>

namespace korvane::data
{
class DataManager;
}

namespace korvane::native
{

class AnalyticsManager
{
public:
    static const std::string kDataKeyUserProperties;

    static AnalyticsManager* getInstance();

    AnalyticsManager() = default;
    virtual ~AnalyticsManager() = default;

    // Sends every stored property once; an invalid token does nothing.
    void configure(utility::ConfigToken<data::DataManager> dataToken);
    bool isConfigured() const { return m_configured; }

    void trackEvent(const std::string& name, const data::Value& params);
    void trackAttributionEvent(const std::string& name, const data::Value& params);
    // Before configure nothing at all happens.
    void updateUserProperty(const std::string& name, const std::string& value);

private:
    bool m_configured = false;
};

} // namespace korvane::native
