// The dialog that opens the mystery boxes the player was awarded.
#pragma once

#include "userinterface/Modals/Base/KVMysteryBoxesModal.h"

#include <string>

namespace korvane::glazons {

class MysteryBoxesModal : public userinterface::MysteryBoxesModal
{
public:
    static MysteryBoxesModal* create();

    MysteryBoxesModal() = default;

    const char* className() const override { return "glazons::MysteryBoxesModal"; }
};

} // namespace korvane::glazons
