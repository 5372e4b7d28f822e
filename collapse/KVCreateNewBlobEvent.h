// A first match that becomes a blob instead of being cleared.
#pragma once

#include "collapse/KVBoardEvent.h"

#include <memory>

namespace korvane::collapse {

class Blob;

class CreateNewBlobEvent : public BoardEvent
{
public:
    static EventType s_type;

    CreateNewBlobEvent(std::shared_ptr<Blob> blob, BoardDataModel* model);

    // Registers the blob with the model and marks its pieces; done when the event is found, so
    // that the rest of the same search sees the blob.
    void makeBlobsAndMarkPieces();

    void doEvent() override;
    void notifyDelegate(BoardInterpreterDelegate* delegate, std::function<void()> done) override;
    const EventType* getEventType() const override;
    std::string getDescription() override;
    int getScore() const override;

    std::shared_ptr<Blob> getBlob() const { return m_blob; }

private:
    std::shared_ptr<Blob> m_blob;
};

} // namespace korvane::collapse
