// A weighted draw: entries (probability, item) in the owner's order; a draw d in [0, 1) picks the
// first entry whose cumulative range holds it, the default item when the weights end before d.
#pragma once

#include "platform/system/Random.h"

#include <cstdint>
#include <memory>
#include <functional>
#include <random>
#include <utility>
#include <vector>

namespace korvane::userinterface {

template <class T>
class ProbabilityTable
{
public:
    // The next 32-bit output of a generator; tests give their own.
    using Source = std::function<uint32_t()>;

    // Its own Mersenne Twister, seeded from the program-wide generator (itself seeded from
    // "/dev/urandom"), so that a seeded run draws the same rewards again.
    explicit ProbabilityTable(const T& defaultItem) : m_default(defaultItem)
    {
        auto generator = std::make_shared<std::mt19937>(platform::random::programGenerator()());
        m_source = [generator] { return static_cast<uint32_t>((*generator)()); };
    }

    void addEntry(float probability, const T& item) { m_entries.emplace_back(probability, item); }
    void clear() { m_entries.clear(); }
    void setSource(Source source) { m_source = std::move(source); }
    const T& getDefault() const { return m_default; }
    const std::vector<std::pair<float, T>>& getEntries() const { return m_entries; }

    T getNext()
    {
        const float u = static_cast<float>(static_cast<double>(m_source()) / 4294967296.0);
        return pick(u);
    }

    // The item whose range holds u.
    T pick(float u) const
    {
        float sum = 0.0f;
        for (const auto& entry : m_entries)
        {
            if (sum <= u && u < sum + entry.first)
                return entry.second;
            sum += entry.first;
        }
        return m_default;
    }

private:
    T m_default;
    std::vector<std::pair<float, T>> m_entries;
    Source m_source;
};

} // namespace korvane::userinterface
