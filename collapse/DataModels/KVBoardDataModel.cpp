#include "collapse/DataModels/KVBoardDataModel.h"

#include "collapse/DataModels/Board/KVBoardDataSource.h"
#include "collapse/KVGameDefinition.h"

namespace korvane::collapse {

BoardDataModel::BoardDataModel(BoardDataSource* source, GameDefinition* definition)
    : m_geometry(definition != nullptr ? definition->getGeometry() : nullptr),
      m_state(std::make_shared<BoardState>(*source)), m_source(source)
{
}

BoardDataModel::~BoardDataModel() = default;

BoardDataModel::EventList BoardDataModel::rootEvents() { return derivedRootEvents(); }

bool BoardDataModel::isOnBoard(const Point& p) const
{
    return p.x >= 0 && p.x < m_source->getWidth() && p.y >= 0 && p.y < m_source->getHeight();
}

bool BoardDataModel::locationIsUsed(const Point& p) const { return m_source->locationIsUsed(p); }

bool BoardDataModel::locationIsPassthrough(const Point& p) const { return m_source->locationIsPassthrough(p); }

void BoardDataModel::notifyPieceDestroyed(const Piece* piece)
{
    if (m_delegate != nullptr)
        m_delegate->notifyPieceDestroyed(piece);
}

void BoardDataModel::notifyCellDestroyed(const Cell* cell)
{
    if (m_delegate != nullptr)
        m_delegate->notifyCellDestroyed(cell);
}

void BoardDataModel::notifyPowerupLaunched(const std::string& key)
{
    if (m_delegate != nullptr)
        m_delegate->notifyPowerupLaunched(key);
}

} // namespace korvane::collapse
