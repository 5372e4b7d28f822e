/*
 * Moves layers at their own share of the scroll and fades between element backgrounds. setConfig
 * maps pages to elements, and lookups by position as well as page loading go through that map.
 * Both roots must be built before pages load, since an element's nodes are created for the layers
 * present when its first page arrives. Each scroll then moves the layers, finds the element under
 * the view's centre, and updates the backgrounds and the reported index.
 */
#include "userinterface/Nodes/World/KVWorldParallax.h"

#include "platform/layout/Loader.h"
#include "platform/stage/Director.h"
#include "userinterface/Nodes/World/KVWorldParallaxLevel.h"
#include "utility/KVAssertHandler.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace korvane::userinterface {

void WorldParallax::setConfig(const data::Value& config)
{
    if (config.exists("parallaxable"))
        m_enabled = config.at("parallaxable").asBool();
    if (m_enabled)
    {
        m_elements = config.at("parallaxElements");
        m_levels = config.at("parallaxLevels");
        m_elementPerPage.clear();
        for (std::size_t element = 0; element < m_elements.size(); ++element)
        {
            const data::Value& pages = m_elements.at(static_cast<unsigned>(element)).at("pages");
            // A page listed by two elements goes to the later one.
            for (std::size_t i = 0; i < pages.size(); ++i)
                m_elementPerPage[pages.at(static_cast<unsigned>(i)).asInt()] = static_cast<int>(element);
        }
    }
    m_pageLength = config.at("pagesWidth").asFloat();
}

std::vector<std::string> WorldParallax::levelsOfType(const std::string& type) const
{
    std::vector<std::string> names;
    if (m_levels.getType() != data::Value::kMap)
        return names;
    for (auto it = m_levels.mapBegin(); it != m_levels.mapEnd(); ++it)
        if (it->second.at("type").asString() == type)
            names.push_back(it->first);
    // Sorting by name gives the layers a fixed order, whatever order the map yields.
    std::sort(names.begin(), names.end());
    return names;
}

stage::Node* WorldParallax::buildRoot(stage::Handle<stage::Node>& root, const stage::Size& size,
                                      const std::string& type, bool withZOrder)
{
    KV_ASSERT(!root, "node already built");
    if (root)
        return root.get();
    root = stage::Node::create();
    root->setContentSize(size);
    if (!m_enabled)
        return root.get();
    int i = 0;
    for (const std::string& name : levelsOfType(type))
    {
        KV_ASSERT(m_layerNodes.count(name) == 0, "Layer already built");
        if (m_layerNodes.count(name) != 0)
            continue;
        stage::Node* layer = stage::Node::create();
        layer->setName(name);
        // Background layers go further back in name order, at 0, -1, -2; foreground layers get no
        // explicit order and are simply added by name.
        if (withZOrder)
            root->addChild(layer, -i);
        else
            root->addChild(layer);
        m_layerNodes[name] = layer;
        ++i;
    }
    return root.get();
}

stage::Node* WorldParallax::buildBackground(const stage::Size& size)
{
    return buildRoot(m_backgroundRoot, size, "background", true);
}

stage::Node* WorldParallax::buildForeground(const stage::Size& size)
{
    return buildRoot(m_foregroundRoot, size, "foreground", false);
}

stage::Node* WorldParallax::getLayerNode(const std::string& layer) const
{
    auto it = m_layerNodes.find(layer);
    return it == m_layerNodes.end() ? nullptr : it->second.get();
}

int WorldParallax::getParallaxIndex(float x) const
{
    if (x < 0.0f || m_elementPerPage.empty())
        return 0;
    // The listed page that holds x; in a gap or beyond the last, the nearest listed page before x.
    int element = m_elementPerPage.begin()->second;
    // The map runs in ascending page order, so the loop can stop at the first page that starts
    // beyond x. With a page length of 1000, pages 0 and 1 for element 0 and page 3 for element 1,
    // x = 2500 gives 0 and x = 3000 gives 1.
    for (const auto& [page, pageElement] : m_elementPerPage)
    {
        if (static_cast<float>(page) * m_pageLength > x)
            break;
        element = pageElement;
    }
    return element;
}

// The element of the highest listed page serves as the upper bound for indexes, so elements must
// be listed in page order.
int WorldParallax::lastParallaxIndex() const
{
    return m_elementPerPage.empty() ? 0 : m_elementPerPage.rbegin()->second;
}

// Distance from x to the nearer outer edge of the element's page range, or -1 when the index is
// out of range or the element has no pages. Pages 2 and 3 at length 1000 span 2000 to 4000, so x =
// 1700 gives 300.
float WorldParallax::distanceToParallaxIndex(float x, int index) const
{
    if (index < 0 || index > lastParallaxIndex())
        return -1.0f;
    const data::Value& pages = m_elements.at(static_cast<unsigned>(index)).at("pages");
    if (pages.empty())
        return -1.0f;
    int lowest = pages.at(0u).asInt();
    int highest = lowest;
    for (std::size_t i = 0; i < pages.size(); ++i)
    {
        const int page = pages.at(static_cast<unsigned>(i)).asInt();
        lowest = std::min(lowest, page);
        highest = std::max(highest, page);
    }
    return std::min(std::fabs(static_cast<float>(highest + 1) * m_pageLength - x),
                    std::fabs(static_cast<float>(lowest) * m_pageLength - x));
}

int WorldParallax::getParallaxElementForPage(int page) const
{
    auto it = m_elementPerPage.find(page);
    KV_ASSERT(it != m_elementPerPage.end(), "no config parallax config for that page");
    return it == m_elementPerPage.end() ? -1 : it->second;
}

float WorldParallax::getScrollRatio(const std::string& layer) const
{
    const data::Value& entry = m_levels.at(layer);
    KV_ASSERT(entry.getType() == data::Value::kMap, "Invalid parallaxLevel");
    return entry.at("scrollRatio").asFloat();
}

void WorldParallax::scrolled(float offset)
{
    if (!m_enabled)
        return;
    // Positions are rounded down to whole units. With page length 1000, offset -400 and ratio 0.5
    // a layer goes to 500 - 200 = 300.
    for (auto& [name, layer] : m_layerNodes)
        layer->setPositionX(std::floor(m_pageLength * 0.5f + offset * getScrollRatio(name)));
    // The offset falls as the view moves on, so subtracting it gives the view's centre along the
    // pages: a window 800 wide at offset -400 is centred on 800.
    const float centre = stage::Director::getInstance().getWinSize().width * 0.5f - offset;
    updateFadeBackground(centre);
    updateFrontUI(centre);
}

stage::Node* WorldParallax::loadBackground(int element)
{
    const std::string file = m_elements.at(static_cast<unsigned>(element)).at("background").at("fileToLoad").asString();
    stage::Node* background = file.empty() ? nullptr : layout::Loader::getInstance().createNode(file);
    if (background == nullptr || !m_backgroundRoot)
        return nullptr;
    background->setName(file);
    background->setPositionX(0.0f);
    // The fade sets the opacity on this node alone, so its children have to follow it.
    background->setCascadeOpacityEnabled(true);
    // The tag records the element, which lets updateFadeBackground tell whether a held background
    // still fits.
    background->setTag(element);
    m_backgroundRoot->addChild(background, kBackgroundZOrder - element);
    return background;
}

void WorldParallax::updateFadeBackground(float centre)
{
    const int index = getParallaxIndex(centre);
    const float previous = distanceToParallaxIndex(centre, index - 1);
    const float next = distanceToParallaxIndex(centre, index + 1);
    int neighbour = -1;
    float d = 0.0f;
    if (previous >= 0.0f && next >= 0.0f)
    {
        neighbour = previous < next ? index - 1 : index + 1;
        d = previous < next ? previous : next;
    }
    else if (previous >= 0.0f)
    {
        neighbour = index - 1;
        d = previous;
    }
    else if (next >= 0.0f)
    {
        neighbour = index + 1;
        d = next;
    }

    auto drop = [](stage::Handle<stage::Node>& background) {
        if (background)
            background->removeFromParent();
        background.reset();
    };
    // Misfits are dropped before loading, because a slot is filled only when empty. Crossing into
    // the neighbour swaps the two roles, so both backgrounds are dropped and loaded anew.
    if (m_shownBackground && m_shownBackground->getTag() != index)
        drop(m_shownBackground);
    if (m_neighbourBackground && (neighbour < 0 || m_neighbourBackground->getTag() != neighbour))
        drop(m_neighbourBackground);
    if (!m_shownBackground)
        m_shownBackground = loadBackground(index);
    if (neighbour >= 0 && neighbour != index && !m_neighbourBackground)
        m_neighbourBackground = loadBackground(neighbour);

    // Without a neighbour the element's own background is simply opaque.
    float e = 0.5f;
    if (neighbour >= 0)
    {
        // e runs from 0 at the edge to 0.5 at kFadeLength page lengths away. With page length 1000
        // and d = 165 it is 0.25, giving opacities 191 and 63; at the edge both are 127, so
        // swapping the roles there causes no jump.
        e = d <= 0.0f ? 0.0f : std::min(d / (m_pageLength * kFadeLength), 1.0f);
        e *= 0.5f;
    }
    auto toByte = [](float value) { return static_cast<uint8_t>(std::clamp(value, 0.0f, 255.0f)); };
    if (m_shownBackground)
        m_shownBackground->setOpacity(toByte((0.5f + e) * 255.0f));
    if (m_neighbourBackground)
        m_neighbourBackground->setOpacity(toByte((0.5f - e) * 255.0f));
}

void WorldParallax::updateFrontUI(float centre)
{
    const int index = std::max(0, std::min(lastParallaxIndex(), getParallaxIndex(centre)));
    // The stored index starts at -1, so the first scroll reports an index even when it is 0.
    if (index == m_currentIndex)
        return;
    // Stored before the callback, so code run by it already sees the new index.
    m_currentIndex = index;
    m_indexChanged(index);
}

void WorldParallax::pageLoaded(int page, float)
{
    if (!m_enabled)
        return;
    const int element = getParallaxElementForPage(page);
    if (element < 0)
        return;
    int& count = m_loadedPagesPerElement[element];
    // Only the element's first loaded page builds its nodes; further pages just raise the count,
    // which pageUnloaded lowers again.
    if (count == 0)
    {
        const data::Value& entry = m_elements.at(static_cast<unsigned>(element));
        const float origin = entry.at("pageOrigin").asFloat() * m_pageLength;
        for (auto& [name, layer] : m_layerNodes)
        {
            const data::Value& layerEntry = entry.at(name);
            if (layerEntry.getType() != data::Value::kMap)
                continue;
            const std::string file = layerEntry.at("fileToLoad").asString();
            stage::Node* node = file.empty() ? nullptr : layout::Loader::getInstance().createNode(file);
            if (node == nullptr)
                continue;
            // The info is set before addChild because the level starts loading from it once, on
            // first entering.
            if (auto* animated = dynamic_cast<WorldParallaxLevel*>(node))
                animated->setLoadValue(layerEntry.at("parallaxInfo"));
            node->setName(kElementNodePrefix + std::to_string(element));
            // Scaling the origin by the layer's ratio lines the node up when its page is reached.
            // An origin of 2000 and ratio 0.5 put it at 1000; at offset -2000 and page length 1000
            // the layer is at -500, leaving the node at 500, half a page.
            node->setPositionX(origin * getScrollRatio(name));
            layer->addChild(node, -element);
        }
    }
    ++count;
}

void WorldParallax::pageUnloaded(int page)
{
    if (!m_enabled)
        return;
    auto pageIt = m_elementPerPage.find(page);
    if (pageIt == m_elementPerPage.end())
        return;
    const int element = pageIt->second;
    auto it = m_loadedPagesPerElement.find(element);
    // A page that was never counted cannot take an element's nodes away.
    if (it == m_loadedPagesPerElement.end() || it->second <= 0)
        return;
    // With two pages of one element loaded, unloading the first leaves a count of 1 and keeps the
    // nodes; unloading the second removes them.
    if (--it->second > 0)
        return;
    m_loadedPagesPerElement.erase(it);
    const std::string name = kElementNodePrefix + std::to_string(element);
    for (auto& [layerName, layer] : m_layerNodes)
        layer->removeChildByName(name, true);
}

} // namespace korvane::userinterface
