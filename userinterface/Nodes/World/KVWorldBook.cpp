/*
 * Builds a scrolling map from a JSON configuration and keeps the pages around the focus loaded.
 * Each scroll event applies the barriers first, then loads and drops pages for the resulting
 * offset, then moves the parallax; it also restarts a countdown whose end runs one pending action.
 * Step clicks send the character walking and centre the view, and friend pictures are requested as
 * pages load. Scroll offsets run from zero down to negative values. init must succeed before
 * anything else is called, since several methods use the scroll view without testing it.
 */
#include "userinterface/Nodes/World/KVWorldBook.h"

#include "data/KVJsonValueFormatter.h"
#include "level/KVLevelManager.h"
#include "native/KVSocialManager.h"
#include "platform/layout/Loader.h"
#include "platform/stage/Actions.h"
#include "platform/stage/FileUtilities.h"
#include "platform/stage/Log.h"
#include "platform/stage/ScrollView.h"
#include "platform/stage/Sprite.h"
#include "platform/stage/SpriteFrames.h"
#include "platform/stage/Texture.h"
#include "userinterface/KVUserInterfaceServiceLocator.h"
#include "userinterface/Nodes/World/Barriers/KVWorldScrollBarrier.h"
#include "userinterface/Nodes/World/KVWorldCharacter.h"
#include "userinterface/Nodes/World/KVWorldPage.h"
#include "userinterface/Utility/KVResolutionManager.h"
#include "utility/KVAssertHandler.h"
#include "utility/KVEventDispatcher.h"
#include "utility/KVLog.h"

#include <algorithm>
#include <cmath>

namespace korvane::userinterface {

const std::string WorldBook::kEventStepButtonClicked = "kEventStepButtonClicked";
const std::string WorldBook::kEventAutoAdvanceNext = "kEventAutoAdvanceNext";

namespace {

constexpr const char* kLevelNotFound = "warning centerting level id not found in master json";

} // namespace

WorldBook* WorldBook::create(const stage::Size& size, const std::string& configPath)
{
    auto* book = new (std::nothrow) WorldBook();
    if (book == nullptr)
        return nullptr;
    if (!book->init(size, configPath))
    {
        // Deleted directly because autorelease has not been called yet, so no pool holds a
        // reference.
        delete book;
        return nullptr;
    }
    book->autorelease();
    return book;
}

WorldBook::~WorldBook() = default;

bool WorldBook::init(const stage::Size& size, const std::string& configPath)
{
    if (!stage::Widget::init())
        return false;
    setContentSize(size);
    m_contentNode = stage::Node::create();
    m_zoomNode = stage::Node::create();
    if (m_contentNode == nullptr || m_zoomNode == nullptr)
        return false;
    m_zoomNode->addChild(m_contentNode);
    addChild(m_zoomNode);

    m_config = data::JsonValueFormatter().parseString(stage::FileUtilities::getInstance().getStringFromFile(configPath));
    // Pages after the last live one are left out of the count, so the container ends there and
    // loadPage refuses them. The configuration must be parsed before this.
    m_pageCount = getMaxLivePage() + 1;
    if (m_config.exists("portraitScaleFactor"))
        m_portraitScaleFactor = m_config.at("portraitScaleFactor").asFloat();
    if (m_config.exists("pagesToLoadAroundFocus"))
        m_pagesAroundFocus = std::max(0, m_config.at("pagesToLoadAroundFocus").asInt());
    m_horizontal = m_config.at("direction").asString() != "up";
    adaptPagesSize();

    // Needs the content size, page count, direction and page size, which are all set above. Twelve
    // pages of 800 make a container 9600 long.
    const stage::Size container = containerSize();
    m_parallax.setConfig(m_config);
    // The background at -1 and the foreground at 1 enclose the scroll view, which is added at 0.
    m_contentNode->addChild(m_parallax.buildBackground(container), -1);
    m_contentNode->addChild(m_parallax.buildForeground(container), 1);

    m_scrollable = m_config.at("scrollable").asBool();
    m_scrollView = stage::ScrollView::create();
    if (m_scrollView == nullptr)
        return false;
    m_scrollView->setDirection(m_horizontal ? stage::ScrollView::Direction::Horizontal
                                            : stage::ScrollView::Direction::Vertical);
    m_scrollView->setContentSize(size);
    m_scrollView->setInnerContainerSize(container);
    m_scrollView->setAnchorPoint(stage::Vector2(0.0f, 0.0f));
    m_scrollView->setPosition(0.0f, 0.0f);
    m_scrollView->setEventListener([this](stage::ScrollView*, stage::ScrollView::EventType) { scrollCallback(); });
    m_scrollView->setInertiaScrollEnabled(true);
    m_scrollView->setClippingEnabled(false);
    m_scrollView->setScrollBarEnabled(false);
    m_contentNode->addChild(m_scrollView, 0);
    setAnchorPoint(stage::Vector2(0.0f, 0.0f));

    const data::Value& characterConfig = m_config.at("mainCharacterConfig");
    const std::string characterFile = characterConfig.at("kestraFile").asString();
    stage::Node* characterNode = characterFile.empty() ? nullptr : layout::Loader::getInstance().createNode(characterFile);
    m_character = dynamic_cast<WorldCharacter*>(characterNode);
    // An empty file name or a node of another class leaves the book without a character, so the
    // other methods test for it.
    if (m_character != nullptr)
    {
        m_character->configure(this, characterConfig);
        m_scrollView->addChild(m_character, kCharacterZOrder);
    }

    if (m_config.exists("loadAtStart"))
        m_loadAtStart = m_config.at("loadAtStart").asBool();
    setEnabled(true);
    return true;
}

// Walks the pages in order and stops at the first whose opening level belongs to a world that is
// not live. A page without levels counts as live if it is reached: worlds 1, 2, none and 3, with 3
// not live, give index 2. The result is at least 0, so the book has at least one page.
int WorldBook::getMaxLivePage() const
{
    const data::Value& pages = m_config.at("worldPagesConfig");
    level::LevelManager* levels = nullptr;
    int last = 0;
    for (std::size_t i = 0; i < pages.size(); ++i)
    {
        const data::Value& levelList = pages.at(static_cast<unsigned>(i)).at("levels");
        if (levelList.getType() == data::Value::kVector && !levelList.empty())
        {
            if (levels == nullptr)
                levels = level::LevelManager::getInstance();
            if (!levels->isWorldLive(levelList.at(0u).at(0u).asInt()))
                break;
        }
        last = static_cast<int>(i);
    }
    return last;
}

float WorldBook::pageScale() const
{
    return isPortrait() ? m_portraitScaleFactor : 1.0f;
}

// Starts from the configured width each time, so repeated calls do not apply the portrait factor
// twice: 1000 with a factor of 0.5 gives 500 however often the size changes.
void WorldBook::adaptPagesSize()
{
    // A page size that is missing or not positive would put every page at 0 and the focus nowhere.
    const float configured = m_config.at("pagesWidth").asFloat();
    m_pageSize = configured > 0.0f && std::isfinite(configured) ? configured : kDefaultPageSize;
    if (isPortrait() && m_portraitScaleFactor != 1.0f)
        m_pageSize *= m_portraitScaleFactor;
}

bool WorldBook::isPortrait() const
{
    if (!UserInterfaceServiceLocator::isInitialized())
        return false;
    ResolutionManager* resolution = UserInterfaceServiceLocator::getInstance()->getResolutionManager();
    return resolution != nullptr && resolution->isPortrait();
}

stage::Size WorldBook::containerSize() const
{
    stage::Size size = getContentSize();
    if (m_horizontal)
        size.width = containerLength();
    else
        size.height = containerLength();
    return size;
}

float WorldBook::containerLength() const
{
    return static_cast<float>(m_pageCount) * m_pageSize;
}

float WorldBook::bookLength() const
{
    return m_horizontal ? getContentSize().width : getContentSize().height;
}

stage::Size WorldBook::pageSizeFor() const
{
    stage::Size size = getContentSize();
    if (m_horizontal)
        size.width = m_pageSize;
    else
        size.height = m_pageSize;
    return size;
}

stage::Vector2 WorldBook::alongDirection(float value) const
{
    return m_horizontal ? stage::Vector2(value, 0.0f) : stage::Vector2(0.0f, value);
}

float WorldBook::getScrollOffset() const
{
    const stage::Vector2 position = m_scrollView->getInnerContainerPosition();
    return m_horizontal ? position.x : position.y;
}

void WorldBook::onEnter()
{
    stage::Widget::onEnter();
    if (m_loadAtStart)
        checkPagesLoaded();
    schedule(
        [this](float) {
            // The action runs on the tick that finds the countdown at 1, and the line below then
            // takes it to 0, so it fires once per stop. A countdown of 3 with no further scroll
            // events fires on the third tick.
            if (m_scrollCountdown == 1)
                scrollStopped();
            m_scrollCountdown = std::max(0, m_scrollCountdown - 1);
        },
        1.0f / 60.0f, kScrollCountKey);
    m_tracking = true;
}

void WorldBook::scrollCallback()
{
    scrolling();
    m_scrollCountdown = kScrollStopFrames;
}

void WorldBook::scrollStopped()
{
    if (!m_pendingScrollStop)
        return;
    std::function<void()> action = std::move(m_pendingScrollStop);
    // Taken out and cleared before the call, so the action may set a new pending one without
    // losing it.
    m_pendingScrollStop = nullptr;
    action();
}

void WorldBook::scrolling()
{
    // updateSize turns tracking off, so that scroll events raised halfway through a resize do not
    // load pages or move the parallax.
    if (!m_tracking)
        return;
    checkScrollingBarriers();
    checkPagesLoaded();
    m_parallax.scrolled(getScrollOffset());
}

void WorldBook::checkScrollingBarriers()
{
    // Barriers hold the map along x: a vertical book has none to honour.
    if (!m_scrollable || !m_horizontal)
        return;
    for (WorldScrollBarrier* barrier : getScrollingBarriers())
    {
        if (!barrier->isOverTaken())
            continue;
        // The container, not the view, moves: the focus and the parallax follow the container.
        const float maximum = std::max(0.0f, containerLength() - bookLength());
        // With a container of 5000 and a view of 1000, the offset stays between -4000 and 0. A
        // barrier offset of 60 at -1500 moves the container to -1440.
        const float offset = std::clamp(getScrollOffset() + barrier->getOffset(), -maximum, 0.0f);
        if (offset != getScrollOffset())
            m_scrollView->setInnerContainerPosition(alongDirection(offset));
    }
}

void WorldBook::checkPagesLoaded()
{
    const float position = -getScrollOffset() / m_pageSize;
    // Rounds up, so the focus is the later page once the view has left a page's start: offset
    // -1500 with pages of 1000 gives 1.5 and focus 2. The clamp keeps it on an existing page.
    m_focusPage = std::clamp(static_cast<int>(std::ceil(position)), 0, std::max(0, m_pageCount - 1));
    int first = 0;
    int last = 0;
    // A range set with setPageLoadRange must include the focus, with before at most 0 and after at
    // least 0; otherwise the symmetric count is used. With focus 3, the pair -1 and 2 loads pages
    // 2 to 5.
    if (m_loadRangeBefore > 0 || m_loadRangeAfter < 0)
    {
        first = m_focusPage - m_pagesAroundFocus;
        last = m_focusPage + m_pagesAroundFocus;
    }
    else
    {
        first = m_focusPage + m_loadRangeBefore;
        last = m_focusPage + m_loadRangeAfter;
    }
    first = std::clamp(first, 0, m_pageCount - 1);
    last = std::clamp(last, 0, m_pageCount - 1);
    loadPages(first, last);
}

// Both values are relative to the focus page and take effect at the next checkPagesLoaded.
void WorldBook::setPageLoadRange(int before, int after)
{
    m_loadRangeBefore = before;
    m_loadRangeAfter = after;
}

void WorldBook::loadPages(int first, int last)
{
    bool removed = false;
    for (auto it = m_loadedPages.begin(); it != m_loadedPages.end();)
    {
        WorldPage* page = *it;
        // Read before the removal, since the page may be gone afterwards while the parallax still
        // needs its index.
        const int index = page->getPageIndex();
        if (index >= first && index <= last)
        {
            ++it;
            continue;
        }
        it = m_loadedPages.erase(it);
        page->removeFromParent();
        m_parallax.pageUnloaded(index);
        removed = true;
    }
    // The pages left all lie within the range, so a smaller number than its width means that some
    // are missing.
    if (static_cast<int>(m_loadedPages.size()) < last - first + 1)
    {
        auto isLoaded = [this](int index) {
            return std::any_of(m_loadedPages.begin(), m_loadedPages.end(),
                               [index](const WorldPage* page) { return page->getPageIndex() == index; });
        };
        // The page under the view comes first.
        if (m_loadedPages.empty() && m_focusPage >= first && m_focusPage <= last)
            loadPage(m_focusPage);
        for (int index = first; index <= last; ++index)
            if (!isLoaded(index))
                loadPage(index);
    }
    if (removed)
    {
        // Done after the new pages are loaded, so that images they share with the dropped ones
        // stay cached. Frames go before textures because a frame holds on to its texture.
        stage::SpriteFrameCache::getInstance().removeUnusedFrames();
        stage::TextureCache::getInstance().removeUnusedTextures();
    }
}

void WorldBook::placePage(WorldPage* page)
{
    page->setPosition(alongDirection(static_cast<float>(page->getPageIndex()) * m_pageSize));
    page->updateSize(pageSizeFor(), pageScale());
}

void WorldBook::loadPage(int index)
{
    if (index < 0 || index >= m_pageCount)
        return;
    const data::Value& entry = m_config.at("worldPagesConfig").at(static_cast<unsigned>(index));
    WorldPage* page = WorldPage::createWithConfig(this, index, entry, pageScale());
    if (page == nullptr)
        return;
    page->setContentSize(pageSizeFor());
    page->setPosition(alongDirection(static_cast<float>(index) * m_pageSize));
    // The order falls with the index, so an earlier page is drawn over the next one where they
    // overlap.
    m_scrollView->addChild(page, kPageZOrderBase - index);
    m_loadedPages.push_back(page);
    // The focus page may be loaded ahead of its neighbours, so the list is sorted again after each
    // addition. loadPageIfNotLoaded and the search for the next step depend on this order.
    std::sort(m_loadedPages.begin(), m_loadedPages.end(),
              [](const WorldPage* a, const WorldPage* b) { return a->getPageIndex() < b->getPageIndex(); });
    // setEnabled reaches the pages loaded at that moment, so a page loaded later has to take over
    // the disabled state here.
    if (!m_enabled)
        page->setEnabled(false);
    m_parallax.pageLoaded(index, m_scrollView->getPosition().x);
    // Pictures go to loaded steps, so a new page needs another pass.
    showFacebookFriends();
}

void WorldBook::loadPageIfNotLoaded(int index)
{
    // Looks at the two ends of the sorted list and takes every index between them as loaded.
    if (!m_loadedPages.empty() && index >= m_loadedPages.front()->getPageIndex() &&
        index <= m_loadedPages.back()->getPageIndex())
        return;
    loadPage(index);
}

// Moves the container to an offset limited to the book's length; a book that is not scrollable
// goes to 0 without animation.
void WorldBook::centerAtPos(float offset, bool animated)
{
    if (!m_scrollable)
    {
        offset = 0.0f;
        animated = false;
    }
    const float maximum = std::max(0.0f, containerLength() - bookLength());
    offset = std::clamp(offset, -maximum, 0.0f);
    if (animated && maximum > 0.0f)
    {
        const float percent = -offset / maximum * 100.0f;
        // The percentage runs the other way in a vertical book: offset -1000 with a maximum of
        // 4000 is 25 along x and 75 along y.
        m_scrollView->scrollToPercent(m_horizontal ? percent : 100.0f - percent, kCentreDuration, false);
        return;
    }
    m_scrollView->setInnerContainerPosition(alongDirection(offset));
    // Updates barriers, pages and parallax at once for a direct move; an animated one relies on
    // the scroll view's events.
    scrolling();
}

void WorldBook::centerAtButton(WorldCharacterStep* step, bool animated, CharacterMovementType movement)
{
    if (step == nullptr)
        return;
    stage::Node* container = m_scrollView->getInnerContainer();
    // The step's position is relative to its parent, so it goes through world coordinates into the
    // container's. The result does not depend on how far the map is scrolled.
    const stage::Vector2 world =
        step->getParent() != nullptr ? step->getParent()->convertToWorld(step->getPosition()) : step->getPosition();
    const stage::Vector2 inContainer = container->convertToNode(world);
    if (m_character != nullptr)
    {
        if (movement == kCharacterMovementPlace)
            m_character->setAtButton(step);
        else if (movement == kCharacterMovementWalk)
            m_character->moveToButton(0.0f, step, getLoadedCharacterSteps());
    }
    // Puts the step kStepStartOffset from the start of the view, unless the book's end prevents
    // it. With a start offset of 400, a step at 2500 gives -2100.
    centerAtPos(kStepStartOffset - (m_horizontal ? inContainer.x : inContainer.y), animated);
}

void WorldBook::centerAtButton(const level::LevelId& level, bool animated, CharacterMovementType movement)
{
    const int page = getPageIndexForLevel(level);
    if (page == -1)
    {
        stage::log("%s", kLevelNotFound);
        return;
    }
    // Steps exist on loaded pages, so the page has to be there before the step can be looked up.
    loadPageIfNotLoaded(page);
    WorldCharacterStep* step = getCharacterStep(level);
    if (step == nullptr)
        return;
    centerAtButton(step, animated, movement);
}

void WorldBook::onStepButtonClicked(WorldCharacterStep* step)
{
    if (step == nullptr)
        return;
    // A second click on the same step does not start the walk again; it counts as an arrival.
    if (!m_clickedStepName.empty() && m_clickedStepName == step->getName())
    {
        characterReachedDestination(m_character);
        return;
    }
    m_clickedStepName = step->getName();
    if (m_character != nullptr)
        m_character->moveToButton(0.0f, step, getLoadedCharacterSteps());
    // Keeps the step alive during the delay. Its page may be unloaded meanwhile, which the parent
    // tests below detect.
    stage::Handle<WorldCharacterStep> held(step);
    runAction(stage::Sequence::create({stage::Delay::create(kCentreOnClickDelay), stage::Call::create([this, held] {
                                           if (held->getParent() == nullptr)
                                               return;
                                           centerAtButton(held.get(), true, kCharacterMovementNone);
                                           // Started by hand, so the pending action also runs when
                                           // the step is already in place and centring raises no
                                           // scroll event.
                                           m_scrollCountdown = kScrollStopFrames;
                                           // If the character is still off the screen once
                                           // scrolling has stopped, it is sent to the step again.
                                           m_pendingScrollStop = [this, held] {
                                               if (m_character != nullptr && held->getParent() != nullptr &&
                                                   m_character->isOffscreen())
                                                   m_character->moveToButton(0.0f, held.get(),
                                                                             getLoadedCharacterSteps());
                                           };
                                       })}));
    utility::EventDispatcher::getInstance()->notify(kEventStepButtonClicked, data::Value(step->getName()));
}

void WorldBook::characterReachedDestination(WorldCharacter* character)
{
    if (character == nullptr || character != m_character)
        return;
    // The destination is looked up by name among the loaded pages, so nothing is told if its page
    // has been dropped.
    if (WorldCharacterStep* step = getCharacterStep(character->getDestinationStepName()))
        step->characterReachedThisDestination();
}

// Finds the character's last step among the loaded ones and picks the first enabled step of the
// wanted kind after it. Nothing happens if either is not loaded.
void WorldBook::moveCharacterToNextStep(CharacterStepType kind)
{
    if (m_character == nullptr)
        return;
    const std::vector<WorldCharacterStep*> steps = getLoadedCharacterSteps();
    int last = -1;
    for (std::size_t i = 0; i < steps.size(); ++i)
        if (steps[i]->getName() == m_character->getLastStepName())
        {
            last = static_cast<int>(i);
            break;
        }
    if (last < 0)
        return;
    WorldCharacterStep* next = nullptr;
    for (std::size_t i = static_cast<std::size_t>(last) + 1; i < steps.size(); ++i)
        if (steps[i]->isEnabled() && steps[i]->isForType(kind))
        {
            next = steps[i];
            break;
        }
    if (next == nullptr)
        return;
    const float duration = next->highlightUnlocked();
    stage::Handle<WorldCharacterStep> held(next);
    const std::string name = next->getName();
    // The event goes out almost at once, and the step is clicked after its highlight has had time
    // to play: a duration of 1.5 puts the click about 1.501 seconds from now. The handle keeps the
    // step alive until then.
    runAction(stage::Sequence::create(
        {stage::Delay::create(0.001f), stage::Call::create([name] {
             utility::EventDispatcher::getInstance()->notify(kEventAutoAdvanceNext, data::Value(name));
         }),
         stage::Delay::create(duration), stage::Call::create([held] { held->onStepClicked(held.get()); })}));
}

WorldCharacterStep* WorldBook::getCharacterStep(const level::LevelId& level) const
{
    for (WorldPage* page : m_loadedPages)
        for (WorldCharacterStep* step : page->getSteps())
            if (step->isForLevel(level))
                return step;
    stage::log("%s", kLevelNotFound);
    return nullptr;
}

WorldCharacterStep* WorldBook::getCharacterStep(const std::string& name) const
{
    for (WorldPage* page : m_loadedPages)
        for (WorldCharacterStep* step : page->getSteps())
            if (step->getName() == name)
                return step;
    stage::log("%s", kLevelNotFound);
    return nullptr;
}

// Joins the steps page by page; the sorted page list gives them in page order.
std::vector<WorldCharacterStep*> WorldBook::getLoadedCharacterSteps() const
{
    std::vector<WorldCharacterStep*> steps;
    for (WorldPage* page : m_loadedPages)
        steps.insert(steps.end(), page->getSteps().begin(), page->getSteps().end());
    return steps;
}

int WorldBook::getStepIndex(const WorldCharacterStep* step, const std::vector<WorldCharacterStep*>& steps)
{
    // Compares names rather than pointers, so a step built again after its page was reloaded is
    // still found.
    for (std::size_t i = 0; i < steps.size(); ++i)
        if (step != nullptr && steps[i]->getName() == step->getName())
            return static_cast<int>(i);
    return -1;
}

// Searches the whole configuration, including pages beyond the live ones, so the index may be one
// that loadPage refuses. Each entry is a pair of world and level number, and a null level matches
// nothing.
int WorldBook::getPageIndexForLevel(const level::LevelId& level) const
{
    const data::Value& pages = m_config.at("worldPagesConfig");
    for (std::size_t i = 0; i < pages.size(); ++i)
    {
        const data::Value& levels = pages.at(static_cast<unsigned>(i)).at("levels");
        for (std::size_t j = 0; j < levels.size(); ++j)
        {
            const data::Value& pair = levels.at(static_cast<unsigned>(j));
            if (pair.at(0u).asInt() == level.getWorldNumber() && pair.at(1u).asInt() == level.getLevelNumber() &&
                !level.isNull())
                return static_cast<int>(i);
        }
    }
    return -1;
}

level::LevelId WorldBook::getBookFirstLevel() const
{
    const data::Value& pages = m_config.at("worldPagesConfig");
    KV_ASSERT(!pages.empty(), "No pages found on this book");
    const data::Value& first = pages.at(0u).at("levels").at(0u);
    // Without a complete pair of world and level number, the result is a null level.
    if (first.getType() != data::Value::kVector || first.size() < 2)
        return level::LevelId();
    return level::LevelId(first.at(0u).asInt(), first.at(1u).asInt());
}

stage::Node* WorldBook::getBookFirstButton() const
{
    WorldCharacterStep* step = getCharacterStep(getBookFirstLevel());
    // Null as well while the page holding the first level is not loaded.
    return step != nullptr ? step->getChildByName("Button") : nullptr;
}

std::vector<WorldScrollBarrier*> WorldBook::getScrollingBarriers() const
{
    std::vector<WorldScrollBarrier*> barriers;
    for (WorldPage* page : m_loadedPages)
        barriers.insert(barriers.end(), page->getScrollBarriers().begin(), page->getScrollBarriers().end());
    return barriers;
}

void WorldBook::setParallaxIndexChangedCallback(utility::CallbackFunction<void(int)> callback)
{
    m_parallax.setParallaxIndexChangedCallback(std::move(callback));
}

void WorldBook::setEnabled(bool enabled)
{
    // Remembered for pages loaded later. The scroll view accepts touches only if the book is
    // scrollable too, so enabling does not make a fixed book move.
    m_enabled = enabled;
    setTouchEnabled(enabled);
    if (m_scrollView != nullptr)
        m_scrollView->setTouchEnabled(m_scrollable && enabled);
    for (WorldPage* page : m_loadedPages)
        page->setEnabled(enabled);
}

void WorldBook::setEnabled(const std::string& stepName, bool enabled)
{
    for (WorldPage* page : m_loadedPages)
        page->setEnabled(stepName, enabled);
}

void WorldBook::onWorldStatusChanged()
{
    // A refresh may make a gate redraw the map again; the list is copied for that.
    const std::vector<WorldPage*> pages = m_loadedPages;
    for (WorldPage* page : pages)
        page->refreshLayout();
}

void WorldBook::updateSize(const stage::Size& size)
{
    m_tracking = false;
    adaptPagesSize();
    // Read before the sizes change, since resizing may move the container. The page size is
    // updated first because containerSize depends on it.
    const float remembered = getScrollOffset();
    setContentSize(size);
    m_scrollView->setContentSize(size);
    m_scrollView->setInnerContainerSize(containerSize());
    centerAtPos(remembered, false);
    m_tracking = true;
    for (WorldPage* page : m_loadedPages)
        placePage(page);
}

void WorldBook::setZoomPosition(const stage::Vector2& point)
{
    m_zoomNode->setPosition(point);
    // The two positions cancel out, so the map stays where it is while the zoom node's scale works
    // around the point. With (300, 200), the map's own point (300, 200) lies at the zoom node's
    // origin and keeps its place at any scale.
    m_contentNode->setPosition(stage::Vector2(-point.x, -point.y));
}

void WorldBook::lockScrollNode()
{
    m_scrollView->pause();
}

void WorldBook::unlockScrollNode()
{
    m_scrollView->resume();
}

void WorldBook::showFacebookFriends()
{
    native::SocialManager* social = native::SocialManager::getInstance();
    if (!social->isSyncedToNetwork(native::KVSocialNetworkFacebook))
        return;
    // The first answer is kept and reused for later pages; until it arrives, each newly loaded
    // page asks again.
    if (!m_friendLocations.isNull())
    {
        loadFriendsImage();
        return;
    }
    social->getFriendLocations(m_callbacks.create<void(const data::Value&)>([this](const data::Value& answer) {
        m_friendLocations = answer;
        loadFriendsImage();
    }));
}

void WorldBook::loadFriendsImage()
{
    native::SocialManager* social = native::SocialManager::getInstance();
    const std::shared_ptr<native::SocialUser> me = social->currentUser(native::KVSocialNetworkFacebook);
    for (std::size_t i = 0; i < m_friendLocations.size(); ++i)
    {
        const data::Value& entry = m_friendLocations.at(static_cast<unsigned>(i));
        const std::string uid = entry.at("facebook_uid").asString();
        const level::LevelId level(entry.at("world_number").asInt(), entry.at("level_number").asInt());
        std::shared_ptr<native::SocialUser> user = social->socialUserForUid(native::KVSocialNetworkFacebook, uid);
        if (!user || (me && me->getId() == uid))
            continue;
        bool stepLoaded = false;
        for (WorldCharacterStep* step : getLoadedCharacterSteps())
            stepLoaded = stepLoaded || step->isForLevel(level);
        // Pictures are requested just for levels whose step is loaded now; the others get their
        // turn when a later page load calls this again.
        if (!stepLoaded)
            continue;
        social->loadImageDataForFriend(
            user, m_callbacks.create<void(std::shared_ptr<native::SocialUserImageData>)>(
                      [this, level](std::shared_ptr<native::SocialUserImageData> image) { imageLoaded(level, image); }));
    }
}

void WorldBook::imageLoaded(const level::LevelId& level, const std::shared_ptr<native::SocialUserImageData>& image)
{
    if (!image || image->getBytes().empty())
        return;
    stage::Handle<stage::Image> picture(new (std::nothrow) stage::Image());
    if (!picture)
        return;
    // The handle holds its own reference, so the one from new is given up and the picture is freed
    // on every way out. The texture below is treated alike.
    picture->release();
    const std::vector<char>& bytes = image->getBytes();
    if (!picture->initWithImageData(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()))
        return;
    stage::Handle<stage::Texture2D> texture(new (std::nothrow) stage::Texture2D());
    if (!texture)
        return;
    texture->release();
    if (!texture->initWithImage(picture.get()))
        return;
    stage::Sprite* sprite = stage::Sprite::createWithTexture(texture.get());
    if (sprite == nullptr)
        return;
    // The steps are searched again because pages may have changed while the picture was loading.
    // The first match takes the sprite, as a node can have one parent.
    for (WorldCharacterStep* step : getLoadedCharacterSteps())
        if (step->isForLevel(level))
        {
            step->setFriendIcon(sprite);
            return;
        }
}

} // namespace korvane::userinterface
