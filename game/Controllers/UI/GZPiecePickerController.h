// Takes one touch on the board for a booster that needs a target and turns it into board points.
// While it picks, the board's own input is off, so the touch never becomes a swap.
#pragma once

#include "collapse/DataModels/Board/KVPoint.h"
#include "platform/stage/Counted.h"

#include <functional>
#include <vector>

namespace stage {
class Node;
class Touch;
class TouchEvent;
class TouchListener;
} // namespace stage

namespace korvane::glazons {

class LevelController;

class PiecePickerController
{
public:
    // Answers whether the selection was taken; a refusal gives the board its input back.
    using Callback = std::function<bool(const std::vector<collapse::Point>&)>;

    PiecePickerController() = default;
    PiecePickerController(const PiecePickerController&) = delete;
    PiecePickerController& operator=(const PiecePickerController&) = delete;
    ~PiecePickerController();

    // The listener takes its touch priority from the node's place in the scene graph; it starts
    // disabled.
    void configure(LevelController* levelController, stage::Node* node, bool highlightBoard, Callback callback);

    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }
    bool onTouchBegan(stage::Touch* touch, stage::TouchEvent* event);
    void onTouchEnded(stage::Touch* touch, stage::TouchEvent* event);
    void onEnabledChanged();
    void changeBoardTouch(bool enabled);

    stage::TouchListener* getTouchListener() const { return m_listener.get(); }
    bool lastSelectionFailed() const { return m_failed; }

private:
    stage::Handle<stage::TouchListener> m_listener;
    bool m_enabled = false;
    bool m_highlightBoard = false;
    LevelController* m_levelController = nullptr;
    Callback m_callback;
    // Set while the picker itself switches the level view, so that the nested notice is ignored.
    bool m_changingBoardTouch = false;
    bool m_failed = false;
};

} // namespace korvane::glazons
