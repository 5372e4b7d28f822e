/*
 * Hands on the children of every thaw event, but shows the breaking ice only when no layer
 * remains. The shatter, sound and score are started first; then done goes to the piece's own thaw,
 * or runs directly if the cell has no piece.
 */
#include "game/Nodes/Events/GZUICellDefreezeEvent.h"

#include "collapse/KVCellDefreezeEvent.h"
#include "game/GZAudioManager.h"
#include "game/Nodes/GZBoardTile.h"
#include "game/Nodes/GZPieceNode.h"
#include "game/Nodes/Events/GZPresentationSupport.h"
#include "levelnodes/Views/KVBoardView.h"
#include "platform/skeleton/SkeletonAnimation.h"

namespace korvane::glazons {

namespace p = presentation;
namespace c = korvane::collapse;

void UICellDefreezeEvent::fireEvent(std::shared_ptr<c::BoardEvent> event, levelnodes::LevelController* controller,
                                    Completion done) const
{
    p::processChildren(event, controller);
    auto* thaw = dynamic_cast<c::CellDefreezeEvent*>(event.get());
    levelnodes::BoardView* view = p::boardOf(controller);
    // An event with 2 layers remaining completes here without any effect; only 0 goes on to the
    // break.
    if (thaw == nullptr || thaw->getRemaining() != 0 || view == nullptr)
    {
        p::complete(done);
        return;
    }
    const c::Point location = event->getLocation();
    // The break is shown before the thaw may complete: the completion may move the replay on.
    if (BoardTile* tile = p::tileAt(view, location))
    {
        auto* shatter = skeleton::SkeletonAnimation::create(kBreakSkeleton, kBreakAtlas, 0.5f);
        tile->addChild(shatter);
        shatter->setAnimation(0, "FreezeBreak", false);
        // The skeleton is hidden now and removed later, as this runs inside its own callback.
        shatter->setCompleteListener([shatter](int, int) { p::hideAndRemoveLater(shatter); });
    }
    p::playEffect(AudioManager::kAudioEffectFrozen);
    p::popScore(view, event, stage::Rgb{0, 0, 255});
    // Exactly one branch takes done, so it is not run twice.
    if (PieceNode* node = p::pieceAt(view, location))
        node->unfreezeGlazon(done);
    else
        p::complete(done);
}

} // namespace korvane::glazons
