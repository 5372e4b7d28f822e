/*
 * Builds the world book during the one-time load, then at each entry places the character and
 * listens for synced data. The place comes from setCenterAt if a level was set there, otherwise
 * from the last level opened. A book that could not be built leaves a null pointer, which the
 * later methods check for, so the screen still works without one. Modal events switch the book off
 * and on through setEnabled.
 */
#include "userinterface/Scenes/Base/KVWorldMapScene.h"

#include "data/KVDataManager.h"
#include "level/KVLevelManager.h"
#include "platform/stage/Director.h"
#include "userinterface/Scenes/Base/KVWorldLevelLoaded.h"
#include "utility/KVEventDispatcher.h"

namespace korvane::userinterface {

WorldMapScene::~WorldMapScene() = default;

void WorldMapScene::setCenterAt(const level::LevelId& level, bool moveToNext, CharacterStepType kind)
{
    // These values are just stored; centerCharacterOnCurrentLevel reads them, so set them before
    // the scene enters.
    m_centerLevel = level;
    m_moveToNext = moveToNext;
    m_stepKind = kind;
}

stage::Node* WorldMapScene::createBookNode()
{
    stage::Node* node = stage::Node::create();
    // onLoad sizes the book from this node, so an override has to give its node a content size
    // before returning it.
    node->setContentSize(stage::Director::getInstance().getWinSize());
    addChild(node);
    return node;
}

utility::CallbackFunction<void(int)> WorldMapScene::getParallaxIndexChangedCallback()
{
    return utility::CallbackFunction<void(int)>();
}

void WorldMapScene::onLoad()
{
    Scene::onLoad();
    m_bookNode = createBookNode();
    if (m_bookNode == nullptr)
        return;
    m_book = WorldBook::create(m_bookNode->getContentSize(), getWorldConfigPath());
    if (m_book == nullptr)
        return;
    m_book->setPosition(0.0f, 0.0f);
    m_book->setAnchorPoint(stage::Vector2(0.0f, 0.0f));
    m_book->setParallaxIndexChangedCallback(getParallaxIndexChangedCallback());
    m_bookNode->addChild(m_book);
}

void WorldMapScene::onEnter()
{
    Scene::onEnter();
    // Has to follow the base call, which runs onLoad when needed and so creates the book.
    centerCharacterOnCurrentLevel();
    // Entering again must not stack a second listener.
    m_listeners.clear();
    utility::EventDispatcher::getInstance()->addListener(
        m_listeners.create([this](const std::string&, const data::Value&) {
            if (m_book != nullptr)
                m_book->onWorldStatusChanged();
        }),
        data::DataManager::kEventKeySyncClientUpdated);
}

void WorldMapScene::centerCharacterOnCurrentLevel()
{
    if (m_book == nullptr)
        return;
    if (m_centerLevel.isNull())
    {
        level::LevelId level = getLastLevelLoaded();
        if (level.isNull())
            level = level::LevelManager::getInstance()->getHighestUnlockedLevel();
        // The last level is stored under one key for all maps, so it may be missing from this
        // book; the book's first level is then used.
        if (!m_book->isLevelAvailable(level))
            level = m_book->getBookFirstLevel();
        m_book->centerAtButton(level, false, kCharacterMovementPlace);
        return;
    }
    m_book->centerAtButton(m_centerLevel, false, kCharacterMovementPlace);
    // The character is first placed on the centre level, so that the move starts from there.
    if (m_moveToNext)
        m_book->moveCharacterToNextStep(m_stepKind);
}

void WorldMapScene::setEnabled(bool enabled)
{
    Scene::setEnabled(enabled);
    if (m_book != nullptr)
        m_book->setEnabled(enabled);
}

void WorldMapScene::onAnyModalShowStarted()
{
    // A virtual call, so a subclass that overrides setEnabled is switched along with the book.
    setEnabled(false);
}

void WorldMapScene::onAllModalsHideFinished()
{
    setEnabled(true);
}

void WorldMapScene::onApplicationSizeChanged()
{
    Scene::onApplicationSizeChanged();
    if (m_book == nullptr || m_bookNode == nullptr)
        return;
    // Done before centring, so that the character is placed in a book of the new size.
    m_book->updateSize(m_bookNode->getContentSize());
    if (!m_book->isHorizontal())
        centerCharacterOnCurrentLevel();
}

} // namespace korvane::userinterface
