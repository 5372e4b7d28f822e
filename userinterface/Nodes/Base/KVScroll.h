// A paged scroll in one direction that builds its elements lazily (only the slots over the view and
// one on each side exist as nodes), can loop about a thousand turns each way, reports which element
// is centred and snaps to the nearest element when the finger lets go.
#pragma once

#include "platform/stage/Geometry.h"
#include "platform/stage/Node.h"
#include "userinterface/Nodes/Base/KVScrollView.h"

#include <functional>
#include <map>

namespace korvane::userinterface {

class Scroll : public stage::Node
{
public:
    // The engine scroll view's directions.
    static constexpr int kDirectionVertical = 1;
    static constexpr int kDirectionHorizontal = 2;
    static constexpr int kLoopTurns = 1000;
    static constexpr float kSnapDuration = 0.25f;

    using LoadElementCallback = std::function<stage::Node*(int elementIndex)>;
    using ElementCallback = std::function<void(stage::Node* element, int elementIndex)>;

    // Null when the initialisation fails.
    static Scroll* create(bool looping, const stage::Size& viewSize, const stage::Size& elementSize, int direction,
                          int count);

    Scroll(bool looping, const stage::Size& viewSize, const stage::Size& elementSize, int direction, int count);

    bool init() override;
    void onEnter() override;

    // Required before the scroll is shown or scrolled.
    void setLoadElementCallback(LoadElementCallback callback) { m_loadElement = std::move(callback); }
    void setElementCenteredCallback(ElementCallback callback) { m_elementCentered = std::move(callback); }
    void setElementDescenteredCallback(ElementCallback callback) { m_elementDecentered = std::move(callback); }
    void setEnabled(bool enabled);
    void setClippingEnabled(bool enabled);
    // Places the element's slot (the one near the loop origin when looping) at the view's centre.
    void centerAtIndex(int index);
    bool isHorizontal() const { return m_direction == kDirectionHorizontal; }

    // Loads the slots over the view and drops the others.
    void checkLoaded();
    void scrollStopped();

    bool isLooping() const { return m_looping; }
    float getLoopOrigin() const { return m_loopOrigin; }
    float getCenterCorrection() const { return m_centerCorrection; }
    int getIndexOffset() const { return m_indexOffset; }
    // The centred slot, -1 for none.
    int getCenteredIndex() const { return m_centeredIndex; }
    // The element index of a slot.
    int elementIndexOfSlot(int slot) const;
    const std::map<int, stage::Node*>& getLoadedElements() const { return m_loaded; }
    ScrollView* getScrollView() const { return m_scrollView; }
    // The container's position along the direction.
    float getContainerPosition() const;

private:
    float elementLength() const;
    float viewLength() const;
    float containerLength() const;
    void scrollEvent(stage::ScrollView::EventType event);
    void highlighCentered();
    void informElementCentered(int slot);
    void informElementDescentered();
    void centerAdjustment();
    void centerToPos(float position);

    bool m_looping;
    float m_loopOrigin = 0.0f;
    float m_centerCorrection = 0.0f;
    int m_indexOffset = 0;
    stage::Size m_viewSize;
    stage::Size m_elementSize;
    stage::Size m_contentSize;
    int m_count;
    int m_direction;
    int m_centeredIndex = -1;
    // A child of the scroll.
    ScrollView* m_scrollView = nullptr;
    LoadElementCallback m_loadElement;
    ElementCallback m_elementCentered;
    ElementCallback m_elementDecentered;
    // Children of the scroll view's container.
    std::map<int, stage::Node*> m_loaded;
};

} // namespace korvane::userinterface
