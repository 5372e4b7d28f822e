// Which pair of swapped powerup kinds makes which combination event; filled by the game at start-up.
#pragma once

#include "collapse/KVBoardEvent.h"
#include "collapse/KVPowerup.h"

#include <functional>
#include <map>
#include <memory>
#include <utility>

namespace korvane::collapse {

class Piece;

class PowerupSwapConfigurator
{
public:
    using Factory = std::function<std::shared_ptr<BoardEvent>(std::shared_ptr<Piece>, std::shared_ptr<Piece>)>;
    using Key = std::pair<const Powerup::Type*, const Powerup::Type*>;

    PowerupSwapConfigurator();

    // The first registration of a pair wins; bothOrders also registers (second, first).
    void addEventToMap(const Powerup::Type* first, const Powerup::Type* second, Factory factory, bool bothOrders);

    // The event class is built from the two pieces in the order the table is consulted.
    template <class FirstPowerup, class SecondPowerup, class Event>
    void addEventToMap(bool bothOrders)
    {
        addEventToMap(
            &FirstPowerup::s_type, &SecondPowerup::s_type,
            [](std::shared_ptr<Piece> a, std::shared_ptr<Piece> b) -> std::shared_ptr<BoardEvent> {
                return std::make_shared<Event>(a, b);
            },
            bothOrders);
    }

    // Both pieces must carry a powerup; an unlisted pair gives an empty pointer.
    std::shared_ptr<BoardEvent> getEventType(const std::shared_ptr<Piece>& a, const std::shared_ptr<Piece>& b) const;

    size_t size() const { return m_table.size(); }

private:
    struct KeyLess
    {
        bool operator()(const Key& a, const Key& b) const
        {
            std::less<const Powerup::Type*> less;
            if (a.first != b.first)
                return less(a.first, b.first);
            return less(a.second, b.second);
        }
    };

    std::map<Key, Factory, KeyLess> m_table;
};

} // namespace korvane::collapse
