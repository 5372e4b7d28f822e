/*
 * Adds a blob to a multi-match board and works out which pieces can be swapped alongside blobs.
 * These are separate calls: makeBlobsAndMarkPieces registers the blob and links its pieces, while
 * doEvent only recomputes the marks from the model's blobs. The blob must therefore be registered
 * before doEvent for its colour to count.
 */
#include "collapse/KVCreateNewBlobEvent.h"

#include "collapse/DataModels/KVMultiMatchBoardModel.h"
#include "collapse/KVBlob.h"

namespace korvane::collapse {

BoardEvent::EventType CreateNewBlobEvent::s_type = 0;

CreateNewBlobEvent::CreateNewBlobEvent(std::shared_ptr<Blob> blob, BoardDataModel* model)
    : BoardEvent(model), m_blob(std::move(blob))
{}

void CreateNewBlobEvent::makeBlobsAndMarkPieces()
{
    // The cast gives null for a null model and for other kinds of board model, which are left
    // unchanged.
    auto* model = dynamic_cast<MultiMatchBoardModel*>(m_model);
    if (model == nullptr || !m_blob)
        return;
    model->addBlob(m_blob);
    for (const Point& p : m_blob->getLocations())
    {
        // The piece gets a plain pointer without ownership.
        if (std::shared_ptr<Piece> piece = model->getState()->pieceAt(p))
            piece->setBlob(m_blob.get());
    }
}

void CreateNewBlobEvent::doEvent()
{
    auto* model = dynamic_cast<MultiMatchBoardModel*>(m_model);
    if (model == nullptr)
        return;
    // Pieces of a colour that has a blob can be swapped alongside it.
    const BoardArray<std::shared_ptr<Piece>>& pieces = model->getState()->getPieces();
    for (int i = 0; i < pieces.size(); ++i)
    {
        std::shared_ptr<Piece> piece = pieces.atIndex(i);
        if (!piece)
            continue;
        // Cleared first, so a mark from an earlier blob does not linger. With blobs of types 2 and
        // 4, a piece of type 4 is marked and one of type 3 is not.
        piece->setCoswappable(false);
        for (const std::shared_ptr<Blob>& blob : model->getBlobs())
        {
            if (blob->getPieceType() == piece->getType())
            {
                piece->setCoswappable(true);
                break;
            }
        }
    }
}

void CreateNewBlobEvent::notifyDelegate(BoardInterpreterDelegate* delegate, std::function<void()> done)
{
    notifyDelegateWithSelf(delegate, std::move(done));
}

const BoardEvent::EventType* CreateNewBlobEvent::getEventType() const
{
    return &s_type;
}

std::string CreateNewBlobEvent::getDescription()
{
    return describeAt("CreateNewBlobEvent at ", m_location);
}

int CreateNewBlobEvent::getScore() const
{
    return 100;
}

} // namespace korvane::collapse
