/*
 * Takes one honey layer off the tile at the event's location, redraws it and its neighbours, and
 * may lay a one-shot break animation over it. The children are handed on before the tile changes,
 * and completion does not wait for the break. Without a tile the sound, the score and the
 * completion still follow.
 */
#include "game/Nodes/Events/GZHoneyCellDecrementedEvent.h"

#include "collapse/DataModels/Board/KVBoardDataSource.h"
#include "collapse/DataModels/Board/KVBoardGeometry.h"
#include "collapse/DataModels/Board/KVCell.h"
#include "collapse/DataModels/KVMatchBoardModel.h"
#include "collapse/KVCollapseServiceLocator.h"
#include "collapse/KVGameDefinition.h"
#include "collapse/KVHoneyDecrementEvent.h"
#include "game/GZAudioManager.h"
#include "game/Nodes/GZBoardTile.h"
#include "game/Nodes/Events/GZPresentationSupport.h"
#include "levelnodes/Views/KVBoardView.h"
#include "platform/skeleton/SkeletonAnimation.h"

namespace korvane::glazons {

namespace p = presentation;
namespace c = korvane::collapse;

void HoneyCellDecrementedEvent::fireEvent(std::shared_ptr<c::BoardEvent> event, levelnodes::LevelController* controller,
                                          Completion done) const
{
    p::processChildren(event, controller);
    levelnodes::BoardView* view = p::boardOf(controller);
    BoardTile* tile = event ? p::tileAt(view, event->getLocation()) : nullptr;
    // A tile is found only with both a view and an event, so this block uses them without further
    // checks.
    if (tile != nullptr)
    {
        // The count drops before the redraws, so that they come after the change.
        tile->decrementCountForKey(c::Cell::kCellAttributeHoney);
        tile->updateHoney();
        // Honey borders follow the neighbours: every used neighbour redraws too.
        c::CollapseServiceLocator* locator = c::CollapseServiceLocator::peekInstance();
        // Each link from locator to geometry may be missing; then the neighbours are not redrawn
        // but the break still plays.
        c::GameDefinition* definition = locator != nullptr ? locator->getGameDefinition() : nullptr;
        c::BoardGeometry* geometry = definition != nullptr ? definition->getGeometry() : nullptr;
        std::shared_ptr<c::MatchBoardModel> model = view->getBoardModel();
        c::BoardDataSource* source = model ? model->getSource() : nullptr;
        if (geometry != nullptr && source != nullptr)
            for (const c::Point& neighbour : geometry->adjacentsAt(event->getLocation()))
                if (source->locationIsUsed(neighbour))
                    if (BoardTile* next = p::tileAt(view, neighbour))
                        next->updateHoney();
        auto* honey = dynamic_cast<c::HoneyDecrementEvent*>(event.get());
        // An event of another type counts as 0 left and shows "Blue"; 1 left shows "Purple", and 2
        // or more show no break.
        const int left = honey != nullptr ? honey->getRemaining() : 0;
        // Only the last two layers have a break; the break goes once it has played, so a level
        // of honey does not pile up dead skeletons.
        if (left == 0 || left == 1)
        {
            auto* shatter = skeleton::SkeletonAnimation::create(kBreakSkeleton, kBreakAtlas, 0.5f);
            tile->addChild(shatter);
            shatter->setAnimation(0, left == 0 ? "Blue" : "Purple", false);
            // The skeleton owns this closure, and the helper clears the listener while it runs, so
            // nothing captured may be read after the call.
            shatter->setCompleteListener([shatter](int, int) { p::hideAndRemoveLater(shatter); });
        }
    }
    p::playEffect(AudioManager::kAudioEffectFrosting);
    p::popScore(view, event, stage::Rgb{255, 127, 0});
    p::complete(done);
}

} // namespace korvane::glazons
