// The dialog that sells moves during a level, opened from the level's moves counter: the price of
// the level's current tier and the moves it gives.
#pragma once

#include "userinterface/Modals/Base/KVBuyMoreMovesModal.h"

#include <memory>
#include <string>

namespace korvane::userinterface {
class Button;
}

namespace korvane::glazons {

class BuyMoreMovesModal : public userinterface::BuyMoreMovesModal
{
public:
    static constexpr const char* kLayoutFile = "modals/BuyMovesModal.csb";
    static constexpr const char* kCharacterSkeleton = "spine/modalCharacters/modal_nerd.json";
    static constexpr const char* kCharacterAtlas = "Glazons/Modal/settings/modal_nerd.atlas";

    static BuyMoreMovesModal* create(levelnodes::LevelController* levelController);

    BuyMoreMovesModal() = default;
    ~BuyMoreMovesModal() override;

    void onEnter() override;
    std::shared_ptr<economy::Transaction> getMovesTransaction(int tier) const override;

    const char* className() const override { return "glazons::BuyMoreMovesModal"; }

private:
    stage::Node* m_root = nullptr;
    userinterface::Button* m_closeButton = nullptr;
    userinterface::Button* m_moreMovesButton = nullptr;
};

} // namespace korvane::glazons
