// The scrolling world map: equally sized pages side by side along one direction, each from its own
// layout with the map's steps and barriers. Only the pages around the focus exist; the book holds the
// player's character, drives the parallax, centres on levels, turns step clicks into walks and
// events, advances the character on request and shows friends' pictures on their levels.
#pragma once

#include "data/KVValue.h"
#include "level/KVLevelId.h"
#include "platform/stage/Widget.h"
#include "userinterface/Nodes/World/KVWorldParallax.h"
#include "userinterface/Nodes/World/Steps/KVWorldCharacterStep.h"
#include "utility/KVCallbackFunction.h"
#include "utility/KVCallbackList.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace stage {
class ScrollView;
}
namespace korvane::native {
class SocialUserImageData;
}

namespace korvane::userinterface {

class WorldCharacter;
class WorldPage;
class WorldScrollBarrier;

// 0 the character stays, 1 it is placed on the step at once, 2 it walks there.
using CharacterMovementType = int;
constexpr CharacterMovementType kCharacterMovementNone = 0;
constexpr CharacterMovementType kCharacterMovementPlace = 1;
constexpr CharacterMovementType kCharacterMovementWalk = 2;

class WorldBook : public stage::Widget
{
public:
    static const std::string kEventStepButtonClicked;
    static const std::string kEventAutoAdvanceNext;
    static constexpr const char* kScrollCountKey = "update_scroll_count";
    static constexpr int kScrollStopFrames = 3;
    static constexpr float kStepStartOffset = 150.0f;
    static constexpr float kCentreDuration = 1.0f;
    static constexpr float kCentreOnClickDelay = 0.3f;
    static constexpr int kPageZOrderBase = 1000;
    static constexpr int kCharacterZOrder = 1001;
    static constexpr float kDefaultPageSize = 640.0f;

    static WorldBook* create(const stage::Size& size, const std::string& configPath);

    WorldBook() = default;
    ~WorldBook() override;

    virtual bool init(const stage::Size& size, const std::string& configPath);
    using stage::Widget::init;

    void onEnter() override;

    // Display and input.
    virtual void setEnabled(bool enabled);
    void setEnabled(const std::string& stepName, bool enabled);
    void onWorldStatusChanged();
    void updateSize(const stage::Size& size);
    stage::Node* getZoomNode() const { return m_zoomNode; }
    // Scaling the zoom node then scales the map about the point.
    void setZoomPosition(const stage::Vector2& point);
    // The flag the game's map passes is accepted and not used.
    void setZoomPosition(const stage::Vector2& point, bool) { setZoomPosition(point); }
    // (before, after) around the focus; any before > 0 or after < 0 means pages around focus.
    void setPageLoadRange(int before, int after);
    bool isHorizontal() const { return m_horizontal; }
    bool isPortrait() const;
    void lockScrollNode();
    void unlockScrollNode();

    // Centring and walking.
    void centerAtPos(float offset, bool animated);
    void centerAtButton(WorldCharacterStep* step, bool animated, CharacterMovementType movement);
    void centerAtButton(const level::LevelId& level, bool animated, CharacterMovementType movement);
    void moveCharacterToNextStep(CharacterStepType kind);
    void onStepButtonClicked(WorldCharacterStep* step);
    void characterReachedDestination(WorldCharacter* character);

    // Lookup.
    WorldCharacterStep* getCharacterStep(const level::LevelId& level) const;
    WorldCharacterStep* getCharacterStep(const std::string& name) const;
    std::vector<WorldCharacterStep*> getLoadedCharacterSteps() const;
    static int getStepIndex(const WorldCharacterStep* step, const std::vector<WorldCharacterStep*>& steps);
    int getPageIndexForLevel(const level::LevelId& level) const;
    bool isLevelAvailable(const level::LevelId& level) const { return getPageIndexForLevel(level) != -1; }
    level::LevelId getBookFirstLevel() const;
    stage::Node* getBookFirstButton() const;
    std::vector<WorldScrollBarrier*> getScrollingBarriers() const;

    void setParallaxIndexChangedCallback(utility::CallbackFunction<void(int)> callback);

    // State read by the map scene and tests.
    const std::vector<WorldPage*>& getLoadedPages() const { return m_loadedPages; }
    WorldCharacter* getCharacter() const { return m_character; }
    stage::ScrollView* getScrollView() const { return m_scrollView; }
    WorldParallax& getParallax() { return m_parallax; }
    int getPageCount() const { return m_pageCount; }
    int getFocusPage() const { return m_focusPage; }
    float getPageSize() const { return m_pageSize; }
    bool isScrollable() const { return m_scrollable; }
    const std::string& getClickedStepName() const { return m_clickedStepName; }
    const data::Value& getConfig() const { return m_config; }
    // The inner container's position along the scroll direction.
    float getScrollOffset() const;

    const char* className() const override { return "WorldBook"; }

protected:
    // Scroll reactions: barriers, pages, parallax.
    void scrolling();
    void checkPagesLoaded();
    void loadPages(int first, int last);
    void loadPage(int index);
    void loadPageIfNotLoaded(int index);
    void showFacebookFriends();
    void loadFriendsImage();
    void imageLoaded(const level::LevelId& level, const std::shared_ptr<native::SocialUserImageData>& image);

private:
    int getMaxLivePage() const;
    void adaptPagesSize();
    float pageScale() const;
    stage::Size pageSizeFor() const;
    stage::Size containerSize() const;
    float containerLength() const;
    float bookLength() const;
    stage::Vector2 alongDirection(float value) const;
    void scrollCallback();
    void scrollStopped();
    void checkScrollingBarriers();
    void placePage(WorldPage* page);

    data::Value m_config;
    std::vector<WorldPage*> m_loadedPages;
    WorldParallax m_parallax;
    WorldCharacter* m_character = nullptr;
    stage::ScrollView* m_scrollView = nullptr;
    stage::Node* m_zoomNode = nullptr;
    stage::Node* m_contentNode = nullptr;
    int m_pagesAroundFocus = 1;
    int m_pageCount = 1;
    int m_focusPage = 0;
    int m_loadRangeBefore = 1;
    int m_loadRangeAfter = -1;
    float m_portraitScaleFactor = 1.0f;
    float m_pageSize = kDefaultPageSize;
    bool m_scrollable = false;
    int m_scrollCountdown = 0;
    std::function<void()> m_pendingScrollStop;
    std::string m_clickedStepName;
    data::Value m_friendLocations;
    utility::CallbackList m_callbacks;
    bool m_tracking = false;
    bool m_loadAtStart = true;
    bool m_horizontal = true;
    bool m_enabled = true;
};

} // namespace korvane::userinterface
