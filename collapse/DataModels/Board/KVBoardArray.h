// A fixed-size grid of values addressed by points; the value of (x, y) is at x + width * y.
#pragma once

#include "collapse/DataModels/Board/KVPoint.h"
#include "utility/KVAssertHandler.h"
#include "utility/KVLog.h"

#include <vector>

namespace korvane::collapse {

template <class T>
class BoardIterator;

template <class T>
class BoardArray
{
public:
    BoardArray(int width, int height)
        : m_width(width > 0 ? width : 0), m_height(height > 0 ? height : 0),
          m_values(static_cast<size_t>(m_width) * static_cast<size_t>(m_height))
    {
    }

    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }
    int size() const { return m_width * m_height; }

    bool contains(const Point& p) const { return p.x >= 0 && p.x < m_width && p.y >= 0 && p.y < m_height; }

    // An empty value outside the grid. A reference into the grid: scans read cells and pieces
    // without copying (and counting) shared pointers; a caller that keeps a value copies it.
    const T& at(const Point& p) const
    {
        if (!contains(p))
            return empty();
        return m_values[index(p)];
    }

    const T& atIndex(int i) const
    {
        if (i < 0 || i >= size())
            return empty();
        return m_values[static_cast<size_t>(i)];
    }

    // Board data comes from downloaded level files, so a point outside the grid is refused with a
    // log line instead of writing beyond the grid.
    void set(T value, const Point& p)
    {
        if (!contains(p))
        {
            utility::kverror("BoardArray::set outside the %dx%d grid at (%d, %d) ignored", m_width, m_height, p.x,
                             p.y);
            KV_ASSERT(false, "BoardArray::set outside the grid");
            return;
        }
        m_values[index(p)] = std::move(value);
    }

    BoardIterator<T> begin() const { return BoardIterator<T>(this, false); }
    BoardIterator<T> end() const { return BoardIterator<T>(this, true); }

private:
    static const T& empty()
    {
        static const T value{};
        return value;
    }

    size_t index(const Point& p) const
    {
        return static_cast<size_t>(p.x) + static_cast<size_t>(m_width) * static_cast<size_t>(p.y);
    }

    int m_width;
    int m_height;
    std::vector<T> m_values;
};

// Walks a grid in index order: row 0 from left to right, then row 1, and so on.
template <class T>
class BoardIterator
{
public:
    BoardIterator(const BoardArray<T>* array, bool atEnd) : m_array(array)
    {
        int width = array->getWidth();
        if (atEnd)
        {
            m_index = array->size();
            m_point = Point(width, array->getHeight());
        }
        else
        {
            m_index = 0;
            m_point = Point(0, 0);
            reselectElement();
        }
    }

    BoardIterator& operator++()
    {
        ++m_index;
        int width = m_array->getWidth();
        m_point = width > 0 ? Point(m_index % width, m_index / width) : Point(0, 0);
        reselectElement();
        return *this;
    }

    void reselectElement()
    {
        if (m_index >= 0 && m_index < m_array->size())
            m_element = m_array->atIndex(m_index);
    }

    const T& operator*() const { return m_element; }
    const T& getElement() const { return m_element; }
    const Point& getPoint() const { return m_point; }
    int getIndex() const { return m_index; }

    bool operator==(const BoardIterator& other) const { return m_array == other.m_array && m_index == other.m_index; }
    bool operator!=(const BoardIterator& other) const { return !(*this == other); }

private:
    Point m_point;
    T m_element{};
    const BoardArray<T>* m_array;
    int m_index = 0;
};

} // namespace korvane::collapse
