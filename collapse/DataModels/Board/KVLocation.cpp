/*
 * Supplies two kinds of board position: the base answers false to both questions, while
 * LocationUsed counts as used and reads its passthrough flag and slide values from the level.
 */
#include "collapse/DataModels/Board/KVLocation.h"

#include "collapse/DataModels/Board/KVValueReading.h"

namespace korvane::collapse {

Location::~Location() = default;
bool Location::isUsed() const { return false; }
bool Location::isPassthrough() const { return false; }

LocationUsed::LocationUsed(const data::Value& value)
{
    const data::Value& passthrough = value.at("passthrough");
    int number = 0;
    // The flag may be a boolean or an integer; 1 counts as true, 0 and -1 as false.
    if (passthrough.getType() == data::Value::kBool)
        m_passthrough = passthrough.asBool();
    else if (readInteger(passthrough, number))
        m_passthrough = number > 0;
    if (readInteger(value.at("slideIn"), number))
        m_slideIn = number;
    if (readInteger(value.at("slideOut"), number))
        m_slideOut = number;
}

bool LocationUsed::isUsed() const { return true; }
bool LocationUsed::isPassthrough() const { return m_passthrough; }

} // namespace korvane::collapse
