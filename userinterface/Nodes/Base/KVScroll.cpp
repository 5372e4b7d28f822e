/*
 * Creates and drops element nodes by slot while a scroll view moves its container. A slot is one
 * element length of the container, and its element is the slot modulo the count, so a looping
 * container repeats the elements. User scrolling reports the centred slot and then refreshes the
 * loaded ones, centerAtIndex jumps and does both itself, and a release starts the snap when
 * looping. init must succeed and the load callback must be set before elements can appear.
 */
#include "userinterface/Nodes/Base/KVScroll.h"

#include "utility/KVAssertHandler.h"

#include <algorithm>
#include <cmath>

namespace korvane::userinterface {

Scroll* Scroll::create(bool looping, const stage::Size& viewSize, const stage::Size& elementSize, int direction,
                       int count)
{
    return stage::create<Scroll>(looping, viewSize, elementSize, direction, count);
}

Scroll::Scroll(bool looping, const stage::Size& viewSize, const stage::Size& elementSize, int direction, int count)
    : m_looping(looping), m_viewSize(viewSize), m_elementSize(elementSize), m_count(count), m_direction(direction)
{
    KV_ASSERT(direction != 0, "No direction defined");
    KV_ASSERT(direction != 3, "Both directions scroll not supported");
    // A zero length would make the division and fmod below meaningless; init refuses such a scroll
    // afterwards.
    if (m_looping && elementLength() > 0.0f)
    {
        const float length = elementLength();
        const float a = viewLength() * 0.5f - length * 0.5f;
        // For a view of 640 and elements of 200, a is 220, so the correction is 180 and the offset
        // 2. With slot 7 centred the container is at -1180: its remainder by 200 is 180, and
        // floor(5.9) + 2 gives 7.
        m_centerCorrection = length - std::fmod(a, length);
        m_indexOffset = static_cast<int>(std::floor(a / length)) + 1;
    }
}

float Scroll::elementLength() const { return isHorizontal() ? m_elementSize.width : m_elementSize.height; }

float Scroll::viewLength() const { return isHorizontal() ? m_viewSize.width : m_viewSize.height; }

float Scroll::containerLength() const
{
    return m_looping ? 2.0f * m_loopOrigin : (isHorizontal() ? m_contentSize.width : m_contentSize.height);
}

bool Scroll::init()
{
    if (!stage::Node::init())
        return false;
    // Without a direction, a count or a length there is nothing to scroll.
    if ((m_direction != kDirectionVertical && m_direction != kDirectionHorizontal) || m_count <= 0 ||
        elementLength() <= 0.0f)
        return false;
    m_scrollView = ScrollView::create();
    if (m_scrollView == nullptr)
        return false;
    m_scrollView->setClippingEnabled(true);
    m_scrollView->setInertiaScrollEnabled(false);
    m_scrollView->setBounceEnabled(false);
    m_scrollView->setContentSize(m_viewSize);
    m_scrollView->setDirection(isHorizontal() ? stage::ScrollView::Direction::Horizontal
                                              : stage::ScrollView::Direction::Vertical);
    m_scrollView->setScrollBarEnabled(false);
    m_scrollView->setReleaseCallback([this](ScrollView*) { scrollStopped(); });
    m_scrollView->setEventListener([this](stage::ScrollView*, stage::ScrollView::EventType event) { scrollEvent(event); });

    const float content = elementLength() * static_cast<float>(m_count);
    m_contentSize = isHorizontal() ? stage::Size(content, m_viewSize.height) : stage::Size(m_viewSize.width, content);
    // Set before containerLength is read, which doubles it. Five elements of 200 give an origin of
    // 1000000 and a container of 10000 slots, so index 0 starts in the middle at slot 5000, a
    // multiple of the count.
    if (m_looping)
        m_loopOrigin = elementLength() * static_cast<float>(kLoopTurns) * static_cast<float>(m_count);
    const float length = containerLength();
    m_scrollView->setInnerContainerSize(isHorizontal() ? stage::Size(length, m_viewSize.height)
                                                       : stage::Size(m_viewSize.width, length));
    addChild(m_scrollView);
    return true;
}

void Scroll::onEnter()
{
    stage::Node::onEnter();
    checkLoaded();
}

void Scroll::setEnabled(bool enabled)
{
    if (m_scrollView != nullptr)
        m_scrollView->setEnabled(enabled);
}

void Scroll::setClippingEnabled(bool enabled)
{
    if (m_scrollView != nullptr)
        m_scrollView->setClippingEnabled(enabled);
}

int Scroll::elementIndexOfSlot(int slot) const
{
    // The remainder of a negative slot is negative in C++: with five elements, slot -1 gives -1
    // and becomes 4.
    const int index = slot % m_count;
    return index < 0 ? index + m_count : index;
}

float Scroll::getContainerPosition() const
{
    if (m_scrollView == nullptr)
        return 0.0f;
    const stage::Vector2 position = m_scrollView->getInnerContainerPosition();
    return isHorizontal() ? position.x : position.y;
}

void Scroll::checkLoaded()
{
    if (m_scrollView == nullptr || !m_loadElement)
        return;
    const float p = getContainerPosition();
    const float length = elementLength();
    // Slots outside the container do not exist.
    const int lastSlot = static_cast<int>(containerLength() / length) - 1;
    // The extra length on both sides gives the margin of one slot. At position -500 with a view of
    // 640 and elements of 200, the view covers slots 2 to 5 and the range becomes 1 to 6.
    const int first = std::max(0, static_cast<int>((-p - length) / length));
    const int last = std::min(lastSlot, static_cast<int>((viewLength() - p + length) / length));
    for (auto it = m_loaded.begin(); it != m_loaded.end();)
    {
        if (it->first < first || it->first > last)
        {
            // The node is about to go, so the slot is forgotten here without calling the decentred
            // callback.
            if (it->first == m_centeredIndex)
                m_centeredIndex = -1;
            it->second->removeFromParent();
            it = m_loaded.erase(it);
        }
        else
            ++it;
    }
    for (int slot = first; slot <= last; ++slot)
    {
        if (m_loaded.count(slot) != 0)
            continue;
        stage::Node* element = m_loadElement(elementIndexOfSlot(slot));
        // The slot stays unrecorded, so the next check asks for the element again.
        if (element == nullptr)
            continue;
        const float at = static_cast<float>(slot) * length;
        element->setPosition(isHorizontal() ? stage::Vector2(at, 0.0f) : stage::Vector2(0.0f, at));
        element->setContentSize(m_elementSize);
        m_scrollView->addChild(element);
        m_loaded[slot] = element;
    }
}

void Scroll::scrollEvent(stage::ScrollView::EventType event)
{
    if (event == stage::ScrollView::EventType::ContainerMoved)
        return;
    // Runs before checkLoaded, so the outgoing centred node is still there to be passed to the
    // decentred callback.
    if (m_loopOrigin != 0.0f)
        highlighCentered();
    checkLoaded();
}

void Scroll::highlighCentered()
{
    if (!m_looping)
        return;
    const int slot = static_cast<int>(std::floor(-getContainerPosition() / elementLength())) + m_indexOffset;
    if (slot != m_centeredIndex)
        informElementCentered(slot);
}

void Scroll::informElementCentered(int slot)
{
    if (m_centeredIndex != -1)
        informElementDescentered();
    auto loaded = m_loaded.find(slot);
    // The centred index is -1 at this point, so a slot that is not loaded yet is tried again at
    // the next highlight.
    if (!m_elementCentered || loaded == m_loaded.end())
        return;
    m_centeredIndex = slot;
    m_elementCentered(loaded->second, elementIndexOfSlot(slot));
}

void Scroll::informElementDescentered()
{
    auto loaded = m_loaded.find(m_centeredIndex);
    const int slot = m_centeredIndex;
    // Reset before the callback runs, so code called from there already sees that no slot is
    // centred.
    m_centeredIndex = -1;
    if (m_elementDecentered && loaded != m_loaded.end())
        m_elementDecentered(loaded->second, elementIndexOfSlot(slot));
}

void Scroll::centerAtIndex(int index)
{
    if (m_scrollView == nullptr)
        return;
    float position = static_cast<float>(index) * elementLength();
    if (m_looping)
        position += m_loopOrigin;
    // Index 3 without looping, elements of 200 and a view of 640 give -600 + 320 - 100 = -380. The
    // element then spans 220 to 420 in the view, around its centre at 320.
    const float container = -position + viewLength() * 0.5f - elementLength() * 0.5f;
    stage::Vector2 at = m_scrollView->getInnerContainerPosition();
    (isHorizontal() ? at.x : at.y) = container;
    // Reported before the jump, because checkLoaded may then remove the node.
    if (m_centeredIndex != -1)
        informElementDescentered();
    m_scrollView->setInnerContainerPosition(at);
    checkLoaded();
    highlighCentered();
}

void Scroll::scrollStopped() { centerAdjustment(); }

void Scroll::centerAdjustment()
{
    if (!m_looping)
        return;
    const float p = getContainerPosition();
    const float m = std::fmod(-p, elementLength());
    const float d1 = m_centerCorrection - m;
    const float d2 = m_centerCorrection + m;
    // With a correction of 180 and a remainder of 150, d is 30, and the target p - 30 has the
    // centred remainder of 180. A difference of up to 1 is left as it is.
    const float d = std::fabs(d1) > std::fabs(d2) ? d2 : d1;
    if (std::fabs(d) > 1.0f)
        centerToPos(p - d);
}

void Scroll::centerToPos(float position)
{
    const float range = containerLength() - viewLength();
    if (range <= 0.0f)
        return;
    // Container positions are zero or negative, hence the sign: with a range of 2000, position
    // -500 gives 25 percent.
    m_scrollView->scrollToPercent(-position / range * 100.0f, kSnapDuration, false);
}

} // namespace korvane::userinterface
