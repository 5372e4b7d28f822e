// Makes the game's quest objects; without a registered class it makes none.
#pragma once

#include "native/Quests/KVQuest.h"

#include <functional>
#include <memory>

namespace korvane::native
{

class QuestFactory
{
public:
    using CreateFunction = std::function<std::shared_ptr<Quest>()>;

    virtual ~QuestFactory() = default;
    void registerQuest(CreateFunction create) { m_create = std::move(create); }
    // Empty while no quest class is registered.
    std::shared_ptr<Quest> createQuest() const { return m_create ? m_create() : nullptr; }

private:
    CreateFunction m_create;
};

} // namespace korvane::native
