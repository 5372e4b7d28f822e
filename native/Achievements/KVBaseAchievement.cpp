/*
 * Reads an achievement's ids and texts from its definition, builds its data store keys and sends
 * its percentage, supplied by the subclass, to the networks.
 */
#include "native/Achievements/KVBaseAchievement.h"

#include "native/KVNative.h"
#include "native/KVSocialNetwork.h"
#include "utility/KVLocalize.h"

namespace korvane::native
{

const std::string BaseAchievement::kDataKeyAchievements = "achievements";

bool BaseAchievement::configure(const data::Value& definition)
{
    m_id = definition.at("id").asString();
    // Checked before the other fields are read: without an id, dataKey would give keys that all
    // such achievements share.
    if (m_id.empty())
        return false;
    m_gameCenterId = definition.at("gameCenterId").asString();
    m_googlePlusId = definition.at("googlePlusId").asString();
    m_gameCircleId = definition.at("gameCircleId").asString();
    m_title = definition.at("title").asString();
    m_description = definition.at("desc").asString();
    return true;
}

std::string BaseAchievement::getLocalizedTitle()
{
    // Looked up on first use and then kept; an empty result is looked up again at the next call.
    if (m_localizedTitle.empty())
        m_localizedTitle = utility::localize(m_title, "");
    return m_localizedTitle;
}

std::string BaseAchievement::getLocalizedDescription()
{
    if (m_localizedDescription.empty())
        m_localizedDescription = utility::localize(m_description, "");
    return m_localizedDescription;
}

void BaseAchievement::reportProgress()
{
    // Read once, so each network gets the same figure.
    float percent = getProgressPercentage();
    if (!m_gameCenterId.empty())
        socialReportAchievementProgress(KVSocialNetworkGameCenter, m_gameCenterId, percent);
    if (!m_googlePlusId.empty())
        socialReportAchievementProgress(KVSocialNetworkGooglePlayGames, m_googlePlusId, percent);
    if (!m_gameCircleId.empty())
        socialReportAchievementProgress(KVSocialNetworkGameCircle, m_gameCircleId, percent);
}

std::string BaseAchievement::dataKey(const std::string& leaf) const
{
    // The id "cannons" and the leaf "value" give "achievements/cannons/value".
    return kDataKeyAchievements + "/" + m_id + "/" + leaf;
}

} // namespace korvane::native
