// A board model in which matches gather into blobs that stay on the board, growing with every
// match that touches them, until the player taps one and all of them are launched together.
#pragma once

#include "collapse/DataModels/KVMatchBoardModel.h"

#include <memory>
#include <vector>

namespace korvane::collapse {

class Blob;

class MultiMatchBoardModel : public MatchBoardModel
{
public:
    MultiMatchBoardModel(BoardDataSource* source, MatchGameDefinition* matchDefinition,
                         GameDefinition* definition);
    ~MultiMatchBoardModel() override;

    EventList derivedRootEvents() override;
    void playComplete() override;

    EventList createNewBlobs();
    EventList addToBlobs();
    void groupWasTouched() { m_groupTouched = true; }
    void resetBlobState();

    void addBlob(std::shared_ptr<Blob> blob) { m_blobs.push_back(std::move(blob)); }
    const std::vector<std::shared_ptr<Blob>>& getBlobs() const { return m_blobs; }
    bool isGroupTouched() const { return m_groupTouched; }

private:
    bool inAnyBlob(const std::vector<Point>& points) const;

    std::vector<std::shared_ptr<Blob>> m_blobs;
    bool m_groupTouched = false;
};

} // namespace korvane::collapse
