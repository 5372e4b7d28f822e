// Walks every position of a grid once, in a random order.
#pragma once

#include "collapse/DataModels/Board/KVBoardArray.h"
#include "platform/system/Random.h"

#include <vector>

namespace korvane::collapse {

// The order is drawn once, in the constructor, as a list of cell indexes that the walk then
// follows. The grid is only pointed to, so it must outlive the iterator and keep its size.
template <class T>
class RandomizedBoardIterator
{
public:
    RandomizedBoardIterator(const BoardArray<T>* array, bool atEnd) : m_array(array)
    {
        int count = array->size();
        m_order.resize(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            m_order[static_cast<size_t>(i)] = i;
        // j is always below i, so each step swaps two different slots. Stopping at 1 also keeps
        // the modulo from dividing by zero.
        for (int i = count - 1; i >= 1; --i)
        {
            int j = static_cast<int>(platform::random::lrand48() % i);
            std::swap(m_order[static_cast<size_t>(i)], m_order[static_cast<size_t>(j)]);
        }
        platform::random::shuffle(m_order.begin(), m_order.end());
        if (atEnd)
        {
            // The end is the position after the last cell. On a grid of 3, a walk from position 0
            // equals it after three increments; on an empty grid both start at 0.
            m_position = count;
            m_point = Point(-1, -1);
        }
        else if (count > 0)
        {
            calculate();
        }
        else
        {
            m_point = Point(-1, -1);
        }
    }

    void calculate()
    {
        m_index = m_order[static_cast<size_t>(m_position)];
        int width = m_array->getWidth();
        // Indexes run along the rows: with width 4, index 6 is column 2, row 1.
        m_point = Point(m_index % width, m_index / width);
        m_element = m_array->atIndex(m_index);
    }

    RandomizedBoardIterator& operator++()
    {
        ++m_position;
        // Past the last cell, the point and element keep their old values, so compare with the end
        // before reading them.
        if (m_position < static_cast<int>(m_order.size()))
            calculate();
        return *this;
    }

    const T& operator*() const { return m_element; }
    const T& getElement() const { return m_element; }
    const Point& getPoint() const { return m_point; }
    int getIndex() const { return m_index; }
    int getPosition() const { return m_position; }

    // Two walks of one grid are at the same place when they have visited as many positions.
    bool operator==(const RandomizedBoardIterator& other) const
    {
        return m_array == other.m_array && m_position == other.m_position;
    }
    bool operator!=(const RandomizedBoardIterator& other) const { return !(*this == other); }

private:
    Point m_point;
    const BoardArray<T>* m_array;
    int m_index = 0;
    int m_position = 0;
    std::vector<int> m_order;
    T m_element{};
};

} // namespace korvane::collapse
