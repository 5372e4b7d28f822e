// A development aid: draws a hexagonal board as text on standard output.
#pragma once

#include "collapse/DataModels/Board/KVPoint.h"

#include <memory>
#include <ostream>
#include <string>

namespace korvane::collapse {

class BoardDataModel;

class HexBoardPrinter
{
public:
    // Shares ownership of the model, so the board stays alive as long as the printer does.
    explicit HexBoardPrinter(std::shared_ptr<BoardDataModel> model);

    void print();
    void print(std::ostream& out);

    // Marks set by hand show in getCanvas but not in the output, because print refills the canvas
    // first.
    void setPiece(const Point& p, char c);
    void setPowerup(const Point& p, char c);
    void setCell(const Point& p, char c);
    void set(long long index, char c);

    // The reference follows the printer: the next print changes its content.
    const std::string& getCanvas() const { return m_canvas; }

private:
    long long pieceIndex(const Point& p) const;

    std::shared_ptr<BoardDataModel> m_model;
    int m_rowWidth;
    int m_rows;
    std::string m_canvas;
};

} // namespace korvane::collapse
