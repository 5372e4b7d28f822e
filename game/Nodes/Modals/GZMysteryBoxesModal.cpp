#include "game/Nodes/Modals/GZMysteryBoxesModal.h"

#include "game/Nodes/GZCreateAndInit.h"

namespace korvane::glazons {

MysteryBoxesModal* MysteryBoxesModal::create() { return createAndInit<MysteryBoxesModal>(); }

} // namespace korvane::glazons
