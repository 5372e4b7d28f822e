// The screen every later scene switch passes: a tip for the destination level (or any tip), the
// curtains aside, and the framework building and preloading the destination behind it.
#pragma once

#include "game/Controllers/UI/GZCurtainsViewController.h"
#include "level/KVLevelId.h"
#include "userinterface/Scenes/Base/KVLoadingScene.h"

#include <memory>

namespace korvane::glazons {

class ProtoTip;

class LoadingScene : public userinterface::LoadingScene
{
public:
    static constexpr const char* kTipsLayout = "modals/tips/Tips.csb";
    static constexpr const char* kTipFont = "fonts/HirukoBlack.ttf";
    static constexpr float kTipFontSize = 36.0f;

    // The destination built by the factory when loading is due.
    static LoadingScene* create(Factory factory);
    static LoadingScene* create(userinterface::Scene* destination);
    static LoadingScene* create();

    LoadingScene(userinterface::Scene* destination, Factory factory);

    void onLoad() override;
    void onApplicationSizeChanged() override;
    float getMinimumLoadingTime() const override { return userinterface::LoadingScene::getMinimumLoadingTime(); }
    // Lets go of unused sprite frames and textures before the destination is built.
    void onLoadingStart() override;
    void setLevelId(const level::LevelId& level) { m_levelId = level; }
    const level::LevelId& getLevelId() const { return m_levelId; }

    std::shared_ptr<ProtoTip> getTip() const { return m_tip; }
    stage::Node* getTipsNode() const { return m_tipsNode; }
    const CurtainsViewController& getCurtains() const { return m_curtains; }
    std::string getContextName() const override { return "LoadingScene"; }
    const char* className() const override { return "glazons::LoadingScene"; }

private:
    level::LevelId m_levelId;
    stage::Node* m_tipsNode = nullptr;
    stage::Node* m_titleLabel = nullptr;
    std::shared_ptr<ProtoTip> m_tip;
    CurtainsViewController m_curtains;
};

} // namespace korvane::glazons
