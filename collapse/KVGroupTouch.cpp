/*
 * Turns a tap into launches for the cells of all blobs, provided the tapped point lies in one of
 * them. setModel has to supply a MultiMatchBoardModel before doEvent, which looks for the tapped
 * blob, adds the launches as children and then tells the model.
 */
#include "collapse/KVGroupTouch.h"

#include "collapse/DataModels/KVMultiMatchBoardModel.h"
#include "collapse/KVBlob.h"
#include "collapse/KVLaunchEvent.h"

#include <ostream>

namespace korvane::collapse {

BoardEvent::EventType GroupTouch::s_type = 0;

GroupTouch::GroupTouch(const Point& touched) : m_touched(touched) {}

void GroupTouch::setModel(BoardDataModel* model)
{
    Move::setModel(model);
    // The cast gives null for another kind of model, and doEvent then does nothing.
    m_multiModel = dynamic_cast<MultiMatchBoardModel*>(model);
}

bool GroupTouch::canPlay()
{
    return m_model != nullptr && m_model->isOnBoard(m_touched) && m_model->locationIsUsed(m_touched);
}

void GroupTouch::doEvent()
{
    if (m_multiModel == nullptr)
        return;
    for (const std::shared_ptr<Blob>& blob : m_multiModel->getBlobs())
    {
        if (blob->contains(m_touched))
        {
            m_blob = blob;
            break;
        }
    }
    // A tap outside the blobs ends here, with no children and no call to groupWasTouched.
    if (!m_blob)
        return;
    // Blobs of 4 and 6 locations give 10 launches, whichever of them was tapped.
    for (const std::shared_ptr<Blob>& blob : m_multiModel->getBlobs())
    {
        for (const Point& p : blob->getLocations())
            addChild(std::make_shared<LaunchEvent>(p));
    }
    m_multiModel->groupWasTouched();
}

void GroupTouch::notifyDelegate(BoardInterpreterDelegate* delegate, std::function<void()> done)
{
    notifyDelegateWithSelf(delegate, std::move(done));
}

const BoardEvent::EventType* GroupTouch::getEventType() const
{
    return &s_type;
}

std::string GroupTouch::getDescription()
{
    return "GroupTouch : " + toString(m_touched);
}

std::ostream& operator<<(std::ostream& out, const GroupTouch& touch)
{
    return out << touch.getTouched() << " <--  " << '\n';
}

} // namespace korvane::collapse
