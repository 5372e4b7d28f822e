// Whether a grid point belongs to the board, and how pieces pass it.
#pragma once

#include "data/KVValue.h"

namespace korvane::collapse {

// A grid point that is not part of the board.
class Location
{
public:
    virtual ~Location();
    virtual bool isUsed() const;
    virtual bool isPassthrough() const;
};

// A point listed in the level's "board-cells".
class LocationUsed : public Location
{
public:
    explicit LocationUsed(const data::Value& value);

    bool isUsed() const override;
    bool isPassthrough() const override;
    int getSlideIn() const { return m_slideIn; }
    int getSlideOut() const { return m_slideOut; }

private:
    bool m_passthrough = false;
    int m_slideIn = -1;
    int m_slideOut = -1;
};

} // namespace korvane::collapse
