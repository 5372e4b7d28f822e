// The texts of a quest and their value form {"id", "name", "desc", "imageUrl", "reward"}.
#pragma once

#include "native/Quests/KVQuest.h"

namespace korvane::native
{

class BaseQuest : public Quest
{
public:
    static const std::string kQuestJsonTagId;
    static const std::string kQuestJsonTagName;
    static const std::string kQuestJsonTagDescription;
    static const std::string kQuestJsonTagImageUrl;
    static const std::string kQuestJsonTagReward;

    // Missing texts are empty.
    bool configure(const data::Value& value) override;
    data::Value asValue() const override;
    std::string getId() const override { return m_id; }
    std::string getTitle() const override { return m_title; }
    std::string getDescription() const override { return m_description; }
    std::string getImageUrl() const override { return m_imageUrl; }
    std::string getRewardJson() const override { return m_reward; }

private:
    std::string m_id;
    std::string m_title;
    std::string m_description;
    std::string m_imageUrl;
    std::string m_reward;
};

} // namespace korvane::native
