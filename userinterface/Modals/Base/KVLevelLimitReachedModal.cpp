#include "userinterface/Modals/Base/KVLevelLimitReachedModal.h"

#include "userinterface/Modals/Base/KVDummyModalBuilder.h"

#include <new>

namespace korvane::userinterface {

LevelLimitReachedModal* LevelLimitReachedModal::create(levelnodes::LevelController* levelController, bool flag,
                                                       const std::string& text)
{
    auto* modal = new (std::nothrow) LevelLimitReachedModal();
    if (modal == nullptr)
        return nullptr;
    if (!modal->init(levelController, flag, text))
    {
        delete modal;
        return nullptr;
    }
    if (stage::Node* content = modal->buildDummyContent())
        modal->addChild(content);
    modal->autorelease();
    return modal;
}

LevelLimitReachedModal::LevelLimitReachedModal() : DefaultModal(true, false, kDefaultModalPlacementCenter) {}

bool LevelLimitReachedModal::init(levelnodes::LevelController* levelController, bool flag, const std::string& text)
{
    if (!DefaultModal::init())
        return false;
    m_levelController = levelController;
    m_flag = flag;
    m_text = text;
    return true;
}

std::shared_ptr<economy::Transaction> LevelLimitReachedModal::getMovesTransaction(int) const { return nullptr; }

void LevelLimitReachedModal::onKeepPlayingClicked(stage::Node*) { hideModal(false); }

void LevelLimitReachedModal::onQuitClicked(stage::Node*) { hideModal(false); }

void LevelLimitReachedModal::onWatchVideoClicked(stage::Node*) { hideModal(false); }

stage::Node* LevelLimitReachedModal::buildDummyContent()
{
    return DummyModalBuilder({550, 500})
        .addTitle("Out of limit\n")
        .addButton("Keep Playing\n", [this](stage::Node* sender) { onKeepPlayingClicked(sender); })
        .addButton("Quit", [this](stage::Node* sender) { onQuitClicked(sender); })
        .build();
}

} // namespace korvane::userinterface
