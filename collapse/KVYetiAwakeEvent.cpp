/*
 * Counts the stun on a yeti's cell down by one per run, and on reaching zero sets the yeti counter
 * on the cell, adds the freezing event and sets the model's yeti countdown to 3. The stun count
 * lives on the cell, so separate events carry on from one another; m_stunLeft only reports the
 * outcome of this one.
 */
#include "collapse/KVYetiAwakeEvent.h"

#include "collapse/DataModels/KVBoardDataModel.h"
#include "collapse/KVCollapseServiceLocator.h"
#include "collapse/KVGameDefinition.h"
#include "collapse/KVYetiPostPlayEvent.h"

namespace korvane::collapse {

BoardEvent::EventType YetiAwakeEvent::s_type = 0;

YetiAwakeEvent::YetiAwakeEvent(const Point& location) : BoardEvent(location) {}

void YetiAwakeEvent::doEvent()
{
    std::shared_ptr<Cell> cell = m_model != nullptr ? m_model->getState()->cellAt(m_location) : nullptr;
    if (!cell)
        return;
    m_stunLeft = cell->getCountForKey(Cell::kCellAttributeYetiStunCount) - 1;
    cell->setCountForKey(Cell::kCellAttributeYetiStunCount, m_stunLeft);
    // A count of 2 stops here with 1 left; a count of 1 gives 0 and goes on to the waking.
    if (m_stunLeft != 0)
        return;
    // This value stands when there is no locator or no game definition.
    int strength = 1;
    if (CollapseServiceLocator* locator = CollapseServiceLocator::peekInstance())
    {
        if (GameDefinition* definition = locator->getGameDefinition())
            strength = definition->getCellAtrributeCountMultiplier(Cell::kCellAttributeYeti);
    }
    cell->setCountForKey(Cell::kCellAttributeYeti, strength);
    addChild(std::make_shared<YetiPostPlayEvent>(m_location));
    m_model->setYetiCountdown(3);
}

void YetiAwakeEvent::notifyDelegate(BoardInterpreterDelegate* delegate, std::function<void()> done)
{
    notifyDelegateWithSelf(delegate, std::move(done));
}

const BoardEvent::EventType* YetiAwakeEvent::getEventType() const
{
    return &s_type;
}

std::string YetiAwakeEvent::getDescription()
{
    return describeAt("YetiAwakeEvent at ", m_location);
}

int YetiAwakeEvent::getScore() const
{
    return 0;
}

} // namespace korvane::collapse
