// A later match touching a blob lets the blob grow by the match's new cells.
#pragma once

#include "collapse/KVBoardEvent.h"

#include <memory>
#include <vector>

namespace korvane::collapse {

class Blob;

class AddLocationsToBlobEvent : public BoardEvent
{
public:
    static EventType s_type;

    // Keeps only the points the blob does not hold yet; at is the blob cell the growth was found from.
    AddLocationsToBlobEvent(const std::vector<Point>& points, std::shared_ptr<Blob> blob,
                            BoardDataModel* model, const Point& at);

    void makeBlobsAndMarkPieces();

    void doEvent() override;
    void notifyDelegate(BoardInterpreterDelegate* delegate, std::function<void()> done) override;
    const EventType* getEventType() const override;
    std::string getDescription() override;
    int getScore() const override;

    const std::vector<Point>& getLocations() const { return m_locations; }
    std::shared_ptr<Blob> getBlob() const { return m_blob; }

private:
    std::vector<Point> m_locations;
    std::shared_ptr<Blob> m_blob;
};

} // namespace korvane::collapse
