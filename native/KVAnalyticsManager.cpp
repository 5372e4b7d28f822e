/*
 * Passes analytics events straight to the native bridge and keeps user properties both there and
 * in the data store. configure sends the stored properties and then opens updateUserProperty,
 * whose earlier calls are dropped; the two track methods need no configuring.
 */
#include "native/KVAnalyticsManager.h"

#include "data/KVDataManager.h"
#include "native/KVNative.h"

#include <mutex>

namespace korvane::native
{

using data::Value;

const std::string AnalyticsManager::kDataKeyUserProperties = "user_properties";

namespace
{

bool isScalar(const Value& value)
{
    return value.getType() != Value::kVector && value.getType() != Value::kMap;
}

} // namespace

AnalyticsManager* AnalyticsManager::getInstance()
{
    static std::once_flag once;
    static AnalyticsManager* instance = nullptr;
    std::call_once(once, [] { instance = new AnalyticsManager(); });
    return instance;
}

void AnalyticsManager::configure(utility::ConfigToken<data::DataManager> dataToken)
{
    if (!dataToken.isValid())
        return;
    const Value& stored = data::DataManager::getInstance()->getValue(kDataKeyUserProperties);
    if (stored.getType() == Value::kMap)
    {
        Value properties = stored;
        for (auto it = properties.mapBegin(); it != properties.mapEnd(); ++it)
        {
            // Vectors and maps are not sent as property text; they are passed over but stay in the
            // store.
            if (isScalar(it->second))
                native::updateUserProperty(it->first, it->second.asString());
        }
    }
    m_configured = true;
}

void AnalyticsManager::trackEvent(const std::string& name, const Value& params)
{
    native::trackEvent(name, params);
}

void AnalyticsManager::trackAttributionEvent(const std::string& name, const Value& params)
{
    native::trackAttributionEvent(name, params);
}

void AnalyticsManager::updateUserProperty(const std::string& name, const std::string& value)
{
    if (!m_configured)
        return;
    data::DataManager* store = data::DataManager::getInstance();
    // The whole map is read, changed and written back, so other properties survive: adding b to
    // {a: 1} stores both. A stored value that is not a map is replaced by a new one.
    Value properties = store->getValue(kDataKeyUserProperties);
    if (properties.getType() != Value::kMap)
        properties = Value(Value::kMap);
    properties[name] = Value(value);
    // Stored as well as sent, so that the next configure can send it again.
    store->setValue(kDataKeyUserProperties, properties);
    native::updateUserProperty(name, value);
}

} // namespace korvane::native
