// The special ability a piece can carry; it fires through the trigger event it builds.
#pragma once

#include "collapse/DataModels/Board/KVPoint.h"

#include <memory>
#include <string>

namespace korvane::collapse {

class BoardEvent;

class Powerup
{
public:
    // An empty tag; kinds are compared by the address of each class's s_type.
    struct Type
    {
    };
    // Also the neutral cause of a launch that no powerup caused.
    static Type s_type;
    static const std::string s_key;

    Powerup();
    virtual ~Powerup();

    virtual const std::string& getPowerupKey() const;
    virtual const Type* getPowerupType() const;
    virtual std::shared_ptr<BoardEvent> eventAt(const Point& location, std::shared_ptr<Powerup> replacement) = 0;
    virtual operator char() const = 0;
    virtual bool shouldRemovePieceType();

    bool isUsed() const { return m_used; }
    void setUsed(bool used) { m_used = used; }

protected:
    bool m_used = false;
};

} // namespace korvane::collapse
