// Turns the player's finger on the board into a selection of cells for its delegate (the board
// view). It knows nothing of pieces or rules: the delegate says which cells lie under a point and
// what a selection means.
#pragma once

#include "collapse/DataModels/Board/KVPoint.h"
#include "platform/stage/Counted.h"
#include "platform/stage/Input.h"

#include <vector>

namespace stage {
class Node;
}

namespace korvane::levelnodes {

class BoardTouchHandlerDelegate;

class BoardTouchHandler
{
public:
    BoardTouchHandler(BoardTouchHandlerDelegate* delegate, std::vector<collapse::Point> selection,
                      bool touchesEnabled = true);
    // Takes its listener off the engine, so no touch reaches a handler that is gone.
    virtual ~BoardTouchHandler();
    BoardTouchHandler(const BoardTouchHandler&) = delete;
    BoardTouchHandler& operator=(const BoardTouchHandler&) = delete;

    // True when the handler claims (and swallows) the touch.
    virtual bool touchBegan(stage::Touch* touch, stage::TouchEvent* event) = 0;
    virtual void touchMoved(stage::Touch* touch, stage::TouchEvent* event) = 0;
    virtual void touchEnded(stage::Touch* touch, stage::TouchEvent* event) = 0;

    void setDelegate(BoardTouchHandlerDelegate* delegate) { m_delegate = delegate; }
    BoardTouchHandlerDelegate* getDelegate() const { return m_delegate; }
    // Take effect at the next touch; a claimed touch checks the flag on each move too.
    void enableTouches() { m_touchesEnabled = true; }
    void disableTouches() { m_touchesEnabled = false; }
    bool areTouchesEnabled() const { return m_touchesEnabled; }
    const std::vector<collapse::Point>& getSelectedCellLocations() const { return m_selectedCellLocations; }

    // A swallowing one-by-one listener with the node's scene-graph priority: it hears touches while
    // the node is on stage, before the nodes drawn under it. A cancelled touch is not bound; the
    // next touch clears the selection anyway.
    void setListenerOnNode(stage::Node* node);

protected:
    BoardTouchHandlerDelegate* m_delegate;
    std::vector<collapse::Point> m_selectedCellLocations;
    bool m_touchesEnabled;

private:
    stage::Handle<stage::TouchListener> m_listener;
};

} // namespace korvane::levelnodes
