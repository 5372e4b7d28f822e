// The world book's parallax: named layers behind and in front of the pages that move at their own
// share of the scroll, and one full background per map element that cross-fades into its
// neighbour's as the view moves. An element's layer nodes exist while one of its pages is loaded.
#pragma once

#include "data/KVValue.h"
#include "platform/stage/Counted.h"
#include "platform/stage/Geometry.h"
#include "platform/stage/Node.h"
#include "utility/KVCallbackFunction.h"

#include <map>
#include <string>
#include <vector>

namespace korvane::userinterface {

class WorldParallax
{
public:
    using IndexChangedCallback = utility::CallbackFunction<void(int)>;

    static constexpr const char* kElementNodePrefix = "parallaxElement";
    static constexpr float kFadeLength = 0.33f;
    static constexpr int kBackgroundZOrder = -50;

    WorldParallax() = default;
    virtual ~WorldParallax() = default;
    WorldParallax(const WorldParallax&) = delete;
    WorldParallax& operator=(const WorldParallax&) = delete;

    void setConfig(const data::Value& config);
    // Each root is built once; its layers only when the parallax is on.
    stage::Node* buildBackground(const stage::Size& size);
    stage::Node* buildForeground(const stage::Size& size);
    // The inner container's position along the scroll direction.
    void scrolled(float offset);
    void pageLoaded(int page, float scrollX);
    void pageUnloaded(int page);
    void setParallaxIndexChangedCallback(IndexChangedCallback callback) { m_indexChanged = std::move(callback); }
    bool isEnabled() const { return m_enabled; }

    int lastParallaxIndex() const;
    int getParallaxIndex(float x) const;
    float distanceToParallaxIndex(float x, int index) const;
    int getParallaxElementForPage(int page) const;
    float getScrollRatio(const std::string& layer) const;
    std::vector<std::string> getForegroundLevels() const { return levelsOfType("foreground"); }
    std::vector<std::string> getBackgroundLevels() const { return levelsOfType("background"); }

    stage::Node* getBackgroundRoot() const { return m_backgroundRoot.get(); }
    stage::Node* getForegroundRoot() const { return m_foregroundRoot.get(); }
    stage::Node* getLayerNode(const std::string& layer) const;
    stage::Node* getShownBackground() const { return m_shownBackground.get(); }
    stage::Node* getNeighbourBackground() const { return m_neighbourBackground.get(); }
    int getCurrentIndex() const { return m_currentIndex; }
    float getPageLength() const { return m_pageLength; }

private:
    std::vector<std::string> levelsOfType(const std::string& type) const;
    stage::Node* buildRoot(stage::Handle<stage::Node>& root, const stage::Size& size, const std::string& type,
                           bool withZOrder);
    stage::Node* loadBackground(int element);
    void updateFadeBackground(float centre);
    void updateFrontUI(float centre);

    float m_pageLength = 0.0f;
    bool m_enabled = false;
    data::Value m_elements;
    data::Value m_levels;
    std::map<int, int> m_loadedPagesPerElement;
    std::map<int, int> m_elementPerPage;
    stage::Handle<stage::Node> m_foregroundRoot;
    stage::Handle<stage::Node> m_backgroundRoot;
    std::map<std::string, stage::Handle<stage::Node>> m_layerNodes;
    stage::Handle<stage::Node> m_shownBackground;
    stage::Handle<stage::Node> m_neighbourBackground;
    int m_currentIndex = -1;
    IndexChangedCallback m_indexChanged;
};

} // namespace korvane::userinterface
