// The player's tap on a blob: every blob on the board is launched at once.
#pragma once

#include "collapse/KVPlay.h"

#include <iosfwd>
#include <memory>

namespace korvane::collapse {

class Blob;
class MultiMatchBoardModel;

class GroupTouch : public Move
{
public:
    static EventType s_type;

    explicit GroupTouch(const Point& touched);

    void setModel(BoardDataModel* model) override;
    bool canPlay() override;
    void doEvent() override;
    void notifyDelegate(BoardInterpreterDelegate* delegate, std::function<void()> done) override;
    const EventType* getEventType() const override;
    std::string getDescription() override;

    const Point& getTouched() const { return m_touched; }
    // The blob under the tap, once the move has run.
    std::shared_ptr<Blob> getBlob() const { return m_blob; }

private:
    Point m_touched;
    std::shared_ptr<Blob> m_blob;
    MultiMatchBoardModel* m_multiModel = nullptr;
};

std::ostream& operator<<(std::ostream& out, const GroupTouch& touch);

} // namespace korvane::collapse
