/*
 * Checks both credentials, reads the project list and only then starts the network configuration
 * with all three. Bad credentials stop the set-up, while a bad project list is replaced by an
 * empty one.
 */
#include "game/GZABtesting.h"

#include "data/KVJsonValueFormatter.h"
#include "game/GZAppSettings.h"
#include "network/KVGameConfiguration.h"
#include "platform/stage/FileUtilities.h"
#include "utility/KVLog.h"

namespace korvane::glazons {

bool ABtesting::configure(const std::string& key, const std::string& secret)
{
    // Collected in a flag instead of returning at once, so that two bad settings are both logged
    // in one launch.
    bool usable = true;
    for (const auto& [name, value] : {std::pair<const char*, const std::string*>{AppSettings::kAbTestingKey, &key},
                                      {AppSettings::kAbTestingSecret, &secret}})
    {
        // checkValue answers with an empty result when the value is acceptable.
        if (!AppSettings::checkValue(name, *value).empty())
        {
            utility::kverror("A/B testing stays unconfigured: the setting %s is missing or malformed", name);
            usable = false;
        }
    }
    if (!usable)
        return false;

    data::Value projects =
        data::JsonValueFormatter().parseString(stage::FileUtilities::getInstance().getStringFromFile(kProjectsFile));
    if (projects.getType() != data::Value::kVector)
    {
        utility::kverror("No A/B-testing projects: %s is missing or not a list", kProjectsFile);
        projects = data::Value(data::Value::kVector);
    }
    network::GameConfiguration::init(key, secret, projects);
    return true;
}

} // namespace korvane::glazons
