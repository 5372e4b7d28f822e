#include "collapse/KVAddMovesEvent.h"

#include "collapse/DataModels/KVBoardDataModel.h"
#include "collapse/DataModels/KVLevelDataModel.h"

namespace korvane::collapse {

BoardEvent::EventType AddMovesEvent::s_type = 0;

AddMovesEvent::AddMovesEvent(const Point& location, int moves) : BoardEvent(location), m_moves(moves) {}

// The moves go to the level data model that owns the board model; it raises the limit and posts
// "EventKeyAddMoves".
void AddMovesEvent::doEvent()
{
    LevelDataModel* level = m_model != nullptr ? m_model->getLevelModel() : nullptr;
    if (level != nullptr)
        level->addMoves(m_moves);
}

void AddMovesEvent::notifyDelegate(BoardInterpreterDelegate* delegate, std::function<void()> done)
{
    notifyDelegateWithSelf(delegate, std::move(done));
}

const BoardEvent::EventType* AddMovesEvent::getEventType() const { return &s_type; }

std::string AddMovesEvent::getDescription() { return describeAt("AddMovesEvent at ", m_location); }

} // namespace korvane::collapse
