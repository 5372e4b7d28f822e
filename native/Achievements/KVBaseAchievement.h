// The ids and texts every achievement has, and its report to each network it has an id for.
#pragma once

#include "native/Achievements/KVAchievement.h"

namespace korvane::native
{

class BaseAchievement : public Achievement
{
public:
    static const std::string kDataKeyAchievements;

    // False for an empty "id".
    bool configure(const data::Value& definition) override;
    std::string getId() const override { return m_id; }
    std::string getGameCenterId() const override { return m_gameCenterId; }
    std::string getGooglePlusId() const override { return m_googlePlusId; }
    std::string getGameCircleId() const override { return m_gameCircleId; }
    std::string getTitle() const override { return m_title; }
    std::string getDescription() const override { return m_description; }
    std::string getLocalizedTitle() override;
    std::string getLocalizedDescription() override;
    // To Game Center (4), Google Play Games (2) and GameCircle (8), each only with an id.
    void reportProgress() override;

protected:
    // "achievements/<id>/<leaf>"
    std::string dataKey(const std::string& leaf) const;

private:
    std::string m_id;
    std::string m_gameCenterId;
    std::string m_googlePlusId;
    std::string m_gameCircleId;
    std::string m_title;
    std::string m_description;
    std::string m_localizedTitle;
    std::string m_localizedDescription;
};

} // namespace korvane::native
