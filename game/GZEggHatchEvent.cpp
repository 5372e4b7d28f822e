/*
 * Hatches an egg in place: doEvent calls hatch on the piece itself, so no cell is rewritten, and
 * the location serves the description. The delegate then receives the event.
 */
#include "game/GZEggHatchEvent.h"

#include "game/DataModels/Board/GZDinoPiece.h"

namespace korvane::glazons {

collapse::BoardEvent::EventType EggHatchEvent::s_type = 0;

EggHatchEvent::EggHatchEvent(collapse::BoardDataModel* model, const collapse::Point& location, DinoPiece* egg)
    : BoardEvent(model, location), m_egg(egg)
{
}

void EggHatchEvent::doEvent()
{
    // A null egg is a quiet no-op. The pointer is not owned, so the egg must live until this runs.
    if (m_egg != nullptr)
        m_egg->hatch();
}

void EggHatchEvent::notifyDelegate(collapse::BoardInterpreterDelegate* delegate, std::function<void()> done)
{
    notifyDelegateWithSelf(delegate, std::move(done));
}

const collapse::BoardEvent::EventType* EggHatchEvent::getEventType() const { return &s_type; }
std::string EggHatchEvent::getDescription() { return collapse::describeAt("EggHatchEvent at ", m_location); }
int EggHatchEvent::getScore() const { return 0; }

} // namespace korvane::glazons
