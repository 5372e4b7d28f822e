/*
 * Shows a tip while the framework loads the destination scene. The create functions pass on either
 * a finished destination, a factory for one, or neither. onLoad then picks the tip for the level
 * set by setLevelId, builds its text and pictures on the tips layout and opens the curtains;
 * onLoadingStart frees unused graphics before the framework goes on.
 */
#include "game/Nodes/GZLoadingScene.h"

#include "game/GZProtoDataManager.h"
#include "game/GZProtoTip.h"
#include "game/Nodes/GZSceneSwitch.h"
#include "game/Nodes/Modals/GZUIUtil.h"
#include "level/KVLevelManager.h"
#include "platform/layout/Loader.h"
#include "platform/stage/Director.h"
#include "platform/stage/Label.h"
#include "platform/stage/Sprite.h"
#include "platform/stage/SpriteFrames.h"
#include "platform/stage/Texture.h"

namespace korvane::glazons {

namespace {

// The design resolution of the view; the window's size without a view.
stage::Size designSize()
{
    stage::View* view = stage::Director::getInstance().getView();
    return view != nullptr ? view->getDesignResolutionSize() : stage::Director::getInstance().getWinSize();
}
constexpr int kCurtainsZOrder = 1000;
constexpr float kCurtainsOpenSize = 426.0f;
} // namespace

LoadingScene* LoadingScene::create(Factory factory) { return createAndInit<LoadingScene>(nullptr, std::move(factory)); }

LoadingScene* LoadingScene::create(userinterface::Scene* destination)
{
    return createAndInit<LoadingScene>(destination, Factory());
}

// The cast selects the overload for a destination, so this scene starts with neither a destination
// nor a factory.
LoadingScene* LoadingScene::create() { return create(static_cast<userinterface::Scene*>(nullptr)); }

LoadingScene::LoadingScene(userinterface::Scene* destination, Factory factory)
    : userinterface::LoadingScene(destination, std::move(factory))
{
}

void LoadingScene::onLoad()
{
    userinterface::LoadingScene::onLoad();
    const stage::Size window = stage::Director::getInstance().getWinSize();
    m_tipsNode = layout::Loader::getInstance().createNode(kTipsLayout);
    if (m_tipsNode != nullptr)
    {
        m_tipsNode->setPosition(window.width / 2.0f, window.height / 2.0f);
        addChild(m_tipsNode);
    }
    level::LevelManager* levels = level::LevelManager::getInstance();
    // Without a level manager or a level id the number is -1, so setLevelId has to be called
    // before onLoad for the tip to suit the level.
    const int levelNumber = levels != nullptr && !m_levelId.isNull() ? levels->getAbsoluteLevelNumber(m_levelId) : -1;
    m_tip = ProtoDataManager::instance()->getRandomProtoTipForLevel(levelNumber, false);
    m_titleLabel = m_tipsNode != nullptr ? m_tipsNode->getChildByName("tipTitleLabel") : nullptr;
    // Without a tip for the level nothing of a tip shows.
    if (m_titleLabel != nullptr && (m_tip == nullptr || !m_tip->is_detailed))
        m_titleLabel->setVisible(false);
    if (m_tip != nullptr && m_tipsNode != nullptr)
    {
        stage::Label* text = stage::Label::withFontFile(m_tip->text, kTipFont, kTipFontSize);
        if (text != nullptr)
        {
            text->setAlignment(stage::TextAlignment::Center, text->getVerticalAlignment());
            text->setTextColor(stage::Rgba{138, 10, 190, 255});
            text->setPosition(0.0f, 323.0f);
            m_tipsNode->addChild(text);
        }
        // Only a detailed tip has a picture, while the character below is tried for both kinds. An
        // image that gives no sprite is left out and the rest still shows.
        if (m_tip->is_detailed)
        {
            if (stage::Sprite* picture = stage::Sprite::create(m_tip->tip_img))
            {
                picture->setPosition(0.0f, 162.0f);
                m_tipsNode->addChild(picture);
            }
        }
        if (stage::Sprite* character = stage::Sprite::create(m_tip->character_img))
        {
            character->setPosition(0.0f, -204.0f);
            m_tipsNode->addChild(character);
        }
    }
    // The high order puts the curtains in front of the tips node, which is added at the default
    // order. The open size is set before openCurtains so that the opening can use it.
    m_curtains.addCurtainsAt(this, kCurtainsZOrder);
    m_curtains.setOpenSize(kCurtainsOpenSize);
    m_curtains.openCurtains(true);
    // Comes last so that the tip's label is already part of the tree handed over.
    localizedWithNode(this);
}

void LoadingScene::onLoadingStart()
{
    // Frames go first because a cached frame keeps its texture in use; the other way round,
    // textures held only by unused frames would stay.
    stage::SpriteFrameCache::getInstance().removeUnusedFrames();
    stage::TextureCache::getInstance().removeUnusedTextures();
    userinterface::LoadingScene::onLoadingStart();
}

void LoadingScene::onApplicationSizeChanged()
{
    userinterface::LoadingScene::onApplicationSizeChanged();
    const stage::Size design = designSize();
    if (m_tipsNode != nullptr)
        m_tipsNode->setPositionX(design.width / 2.0f);
    m_curtains.setPosition(stage::Vector2(design.width / 2.0f, 0.0f));
}

} // namespace korvane::glazons
