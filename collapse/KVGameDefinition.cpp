/*
 * Holds the board settings and owns the geometry through a raw pointer: the constructor allocates
 * a square one, setGeometry replaces it and the destructor frees it.
 */
#include "collapse/KVGameDefinition.h"

#include "collapse/DataModels/Board/KVBoardGeometry.h"
#include "collapse/DataModels/Board/KVCell.h"

namespace korvane::collapse {

GameDefinition::GameDefinition() : m_geometry(new BoardGeometrySquare())
{
    m_cellAttributeCountMultipliers[Cell::kCellAttributeBear] = 5;
    m_cellAttributeCountMultipliers[Cell::kCellAttributeLadybug] = 5;
    m_cellAttributeCountMultipliers[Cell::kCellAttributeYeti] = 2;
}

GameDefinition::~GameDefinition() { delete m_geometry; }

void GameDefinition::setGeometry(BoardGeometry* geometry)
{
    // Setting the geometry already held must not reach the delete, or m_geometry would dangle.
    if (geometry == m_geometry)
        return;
    // Pointers handed out earlier by getGeometry become invalid here.
    delete m_geometry;
    m_geometry = geometry;
}

int GameDefinition::getCellAtrributeCountMultiplier(const std::string& key) const
{
    // Unlike operator[], find adds no entry for an unknown key.
    auto it = m_cellAttributeCountMultipliers.find(key);
    return it == m_cellAttributeCountMultipliers.end() ? 1 : it->second;
}

void GameDefinition::setCellAtrributeCountMultiplier(const std::string& key, int multiplier)
{
    m_cellAttributeCountMultipliers[key] = multiplier;
}

} // namespace korvane::collapse
