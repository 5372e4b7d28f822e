/*
 * Grows a blob by the cells of a match. The constructor only picks out the new points;
 * makeBlobsAndMarkPieces is a separate call that adds them to the blob and ties their pieces to
 * it.
 */
#include "collapse/KVAddLocationsToBlobEvent.h"

#include "collapse/DataModels/KVBoardDataModel.h"
#include "collapse/KVBlob.h"

namespace korvane::collapse {

BoardEvent::EventType AddLocationsToBlobEvent::s_type = 0;

AddLocationsToBlobEvent::AddLocationsToBlobEvent(const std::vector<Point>& points, std::shared_ptr<Blob> blob,
                                                 BoardDataModel* model, const Point& at)
    : BoardEvent(model, at), m_blob(std::move(blob))
{
    for (const Point& p : points)
    {
        // Points are compared with the blob, not with each other, so a point given twice is kept
        // twice.
        if (!m_blob || !m_blob->contains(p))
            m_locations.push_back(p);
    }
}

void AddLocationsToBlobEvent::makeBlobsAndMarkPieces()
{
    if (m_model == nullptr || !m_blob)
        return;
    m_blob->addLocations(m_locations);
    for (const Point& p : m_locations)
    {
        // A cell without a piece still joins the blob. The piece gets a raw pointer, which by
        // itself does not keep the blob alive.
        if (std::shared_ptr<Piece> piece = m_model->getState()->pieceAt(p))
            piece->setBlob(m_blob.get());
    }
}

// The blob grew when the event was found; running it changes nothing more.
void AddLocationsToBlobEvent::doEvent() {}

void AddLocationsToBlobEvent::notifyDelegate(BoardInterpreterDelegate* delegate, std::function<void()> done)
{
    notifyDelegateWithSelf(delegate, std::move(done));
}

const BoardEvent::EventType* AddLocationsToBlobEvent::getEventType() const
{
    return &s_type;
}

std::string AddLocationsToBlobEvent::getDescription()
{
    return describeAt("AddLocationsToBlobEvent at ", m_location);
}

int AddLocationsToBlobEvent::getScore() const
{
    return 100;
}

} // namespace korvane::collapse
