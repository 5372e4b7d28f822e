// A developers' stand-in for the "too few tickets" dialog: its one action leads to the development
// store. Nothing in the game creates it.
#pragma once

#include "userinterface/Modals/Base/KVDefaultModal.h"

#include <string>

namespace korvane::glazons {

class NotEnoughTicketsModal : public userinterface::DefaultModal
{
public:
    static constexpr float kWidth = 400.0f;
    static constexpr float kHeight = 700.0f;

    // New and initialised; null when the initialisation fails.
    static NotEnoughTicketsModal* create();

    NotEnoughTicketsModal();

    std::string getContextName() const override { return "NotEnoughTicketsModal"; }
    bool init() override;
    void onDeviceBackClicked() override;

    void onCloseClicked(stage::Node* sender);
    // Hides the dialog and puts the development store in place of the running scene, at once.
    void onBuyMore(stage::Node* sender);

    const char* className() const override { return "glazons::NotEnoughTicketsModal"; }
};

} // namespace korvane::glazons
