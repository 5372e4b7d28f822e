/*
 * Gathers matched cells into blobs that persist on the board and grow wave by wave, until a group
 * is touched and ordinary match handling takes over. While the touched flag is down, each request
 * for root events either starts the first blobs or extends the existing ones and then looks for
 * separate new ones. Both searches apply the blob changes as they build the events, so the order
 * of the scan matters. Once the flag is up, the base class supplies the events, and the end of
 * play wipes the blob state.
 */
#include "collapse/DataModels/KVMultiMatchBoardModel.h"

#include "collapse/KVAddLocationsToBlobEvent.h"
#include "collapse/KVBlob.h"
#include "collapse/KVCreateNewBlobEvent.h"
#include "collapse/KVMatch.h"
#include "collapse/KVShape.h"

namespace korvane::collapse {

MultiMatchBoardModel::MultiMatchBoardModel(BoardDataSource* source, MatchGameDefinition* matchDefinition,
                                           GameDefinition* definition)
    : MatchBoardModel(source, matchDefinition, definition)
{}

MultiMatchBoardModel::~MultiMatchBoardModel() = default;

BoardDataModel::EventList MultiMatchBoardModel::derivedRootEvents()
{
    if (m_groupTouched)
        return MatchBoardModel::derivedRootEvents();
    if (m_blobs.empty())
        return createNewBlobs();
    // Growth runs before creation, so a fit touching an old blob can extend it, while creation
    // takes only fits clear of every blob. If nothing grew, the empty list is returned and no new
    // blob is sought.
    EventList events = addToBlobs();
    // New blobs start only in a wave in which some blob grew.
    if (!events.empty())
    {
        for (auto& event : createNewBlobs())
            events.push_back(std::move(event));
    }
    return events;
}

void MultiMatchBoardModel::playComplete()
{
    // The base class finishes first, while the blobs and the flag still stand. Without a touched
    // group the blobs are kept for later waves.
    MatchBoardModel::playComplete();
    if (m_groupTouched)
        resetBlobState();
}

bool MultiMatchBoardModel::inAnyBlob(const std::vector<Point>& points) const
{
    for (const std::shared_ptr<Blob>& blob : m_blobs)
    {
        for (const Point& p : points)
        {
            if (blob->contains(p))
                return true;
        }
    }
    return false;
}

BoardDataModel::EventList MultiMatchBoardModel::createNewBlobs()
{
    EventList events;
    const std::vector<Point> roots = rootsForMatchFinding();
    for (Shape* shape : m_shapes)
    {
        if (shape == nullptr)
            continue;
        for (size_t i = 0; i < shape->getOrientations().size(); ++i)
        {
            const int orientation = static_cast<int>(i);
            for (const Point& root : roots)
            {
                std::shared_ptr<Piece> piece = m_state->pieceAt(root);
                if (!piece || !isOrientedShape(shape, orientation, root))
                    continue;
                auto match =
                    std::make_shared<Match>(this, shape, orientation, root, piece->getType(), false, 1);
                const std::vector<Point> locations = match->getLocations();
                // One shared cell is enough to reject a fit. With a blob on cells 0 to 2 of a row,
                // a fit on cells 1 to 3 is skipped here, and cell 3 can join only through
                // addToBlobs.
                if (inAnyBlob(locations))
                    continue;
                auto event = std::make_shared<CreateNewBlobEvent>(
                    std::make_shared<Blob>(locations, match->getPieceType()), this);
                // Called during the scan, before the next root is tested, not left until the event
                // is played.
                event->makeBlobsAndMarkPieces();
                events.push_back(event);
            }
        }
    }
    return events;
}

BoardDataModel::EventList MultiMatchBoardModel::addToBlobs()
{
    EventList events;
    // Blobs created or grown in this pass are not walked again until the next wave.
    const std::vector<std::shared_ptr<Blob>> blobs = m_blobs;
    for (const std::shared_ptr<Blob>& blob : blobs)
    {
        // A copy, so cells gained during the walk do not lengthen it.
        const std::vector<Point> start = blob->getLocations();
        for (const Point& location : start)
        {
            for (Shape* shape : m_shapes)
            {
                if (shape == nullptr)
                    continue;
                for (size_t i = 0; i < shape->getOrientations().size(); ++i)
                {
                    const int orientation = static_cast<int>(i);
                    for (const Point& offset : shape->getOrientations()[i])
                    {
                        // Places the shape so that this offset lands on the blob's cell: location
                        // (4,2) with offset (1,0) gives root (3,2). Trying each offset covers
                        // every placement through that cell.
                        const Point root = location - offset;
                        if (!m_state->pieceAt(root) || !isOrientedShape(shape, orientation, root))
                            continue;
                        auto match = std::make_shared<Match>(this, shape, orientation, root,
                                                             blob->getPieceType(), false, 1);
                        const std::vector<Point> locations = match->getLocations();
                        bool grows = false;
                        for (const Point& p : locations)
                            grows = grows || !blob->contains(p);
                        // A fit wholly inside the blob would yield an event on every wave; at
                        // least one cell must be new.
                        if (!grows)
                            continue;
                        auto event =
                            std::make_shared<AddLocationsToBlobEvent>(locations, blob, this, location);
                        event->makeBlobsAndMarkPieces();
                        events.push_back(event);
                    }
                }
            }
        }
    }
    return events;
}

void MultiMatchBoardModel::resetBlobState()
{
    m_blobs.clear();
    m_groupTouched = false;
    const BoardArray<std::shared_ptr<Piece>>& pieces = m_state->getPieces();
    for (int i = 0; i < pieces.size(); ++i)
    {
        std::shared_ptr<Piece> piece = pieces.atIndex(i);
        if (!piece)
            continue;
        // Applies to every piece on the board, whether or not it was in a blob.
        piece->setCoswappable(true);
        // The blobs are gone; a piece must not keep pointing at one.
        piece->setBlob(nullptr);
    }
}

} // namespace korvane::collapse
