// Board size, number of piece types, geometry and cell-attribute multipliers; one per process.
#pragma once

#include <map>
#include <string>

namespace korvane::collapse {

class BoardGeometry;

class GameDefinition
{
public:
    // The engine's definition: 8 x 12, 7 types, a square geometry, bears and ladybugs 5, yetis 2.
    GameDefinition();
    virtual ~GameDefinition();
    GameDefinition(const GameDefinition&) = delete;
    GameDefinition& operator=(const GameDefinition&) = delete;

    int getWidth() const { return m_width; }
    void setWidth(int width) { m_width = width; }
    int getHeight() const { return m_height; }
    void setHeight(int height) { m_height = height; }
    int getTypeCount() const { return m_typeCount; }
    void setTypeCount(int typeCount) { m_typeCount = typeCount; }
    BoardGeometry* getGeometry() const { return m_geometry; }
    // Takes ownership of the geometry.
    void setGeometry(BoardGeometry* geometry);

    // A key not in the map counts 1.
    int getCellAtrributeCountMultiplier(const std::string& key) const;
    void setCellAtrributeCountMultiplier(const std::string& key, int multiplier);

protected:
    int m_width = 8;
    int m_height = 12;
    int m_typeCount = 7;
    BoardGeometry* m_geometry;
    std::map<std::string, int> m_cellAttributeCountMultipliers;
};

} // namespace korvane::collapse
