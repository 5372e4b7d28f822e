#include "tools/glazons-app/KVAppBoxesScenario.h"

#include "game/GZResources.h"
#include "level/KVLevelId.h"
#include "platform/stage/HeadlessHost.h"
#include "platform/stage/Scene.h"
#include "tools/glazons-app/KVAppSession.h"

namespace korvane::apprun {

bool AppBoxesScenario::play(AppSession& s)
{
    if (!s.onLevel())
        return s.fail("the stars-and-boxes scenario needs a first start (0-0 without a star: --fresh)");
    // The first win's dialogs left through "back", to the world map without going on to 0-1.
    if (!(s.playLevel(level::LevelId(0, 0), true) && s.leaveWonLevel("back_button") && s.toWorldMap()))
        return false;
    if (s.lastStars != 3)
        return s.fail("0-0 was won with " + std::to_string(s.lastStars) + " stars, not three (the seed plays the game)");
    if (s.openedBoxes.size() != 1)
        return s.fail("the first three-star win opened " + std::to_string(s.openedBoxes.size()) +
                      " mystery boxes, expected one");
    const OpenedBox& box = s.openedBoxes.front();
    if (!box.cards)
        return s.fail("the mystery box gave " + std::to_string(box.amount) + " " + box.resourceId +
                      ", no character cards: the card reveal did not run (the seed draws the reward)");
    if (box.cardsTurned != 3 || box.cardsShown != 3)
        return s.fail("the card reveal showed " + std::to_string(box.cardsShown) + " cards and the player turned " +
                      std::to_string(box.cardsTurned) + ", expected three");
    // A card for a character still collecting cards is neither an unlock nor a repeat: at most three.
    if (box.charactersUnlocked + box.repeatedCards > 3)
        return s.fail("the card reveal counted " + std::to_string(box.charactersUnlocked) + " characters unlocked and " +
                      std::to_string(box.repeatedCards) + " repeats for three cards");
    s.ok("a first three-star win: one mystery box, its card reveal ran to its summary");

    // 0-0 replayed and won with three stars again: the box comes with the first three-star result
    // only, so no box dialog comes up and the boxes held stay as they are.
    const std::string boxesId = glazons::Resources::s_mysteryBoxes.getId();
    const unsigned long long boxesHeld = AppSession::amountOf(boxesId);
    // Back from the level the character stands on its step; the first tap there may not open it,
    // and a second tap on the step the character stands on opens it at once, as a player taps again.
    bool tappedTwice = false;
    if (!s.tapMapStep("level_0_0"))
        return false;
    if (!s.waitReal([&]() { return s.onLevel(); }, 5.0, "the level 0-0 after a first tap"))
    {
        s.failure.clear();
        tappedTwice = true;
        if (!s.tapMapStep("level_0_0"))
            return false;
    }
    if (!s.waitReal([&]() { return s.onLevel(); }, AppSession::kScreenSeconds, "the level 0-0 again"))
    {
        s.failure += " (the running scene is " + AppSession::classNameOf(s.running()) + ", dialogs up: " +
                     s.shownNames() + ")";
        return false;
    }
    if (tappedTwice)
        s.ok("the map's step level_0_0 opened the level on a second tap");
    if (!(s.playLevel(level::LevelId(0, 0), true) && s.leaveWonLevel() && s.toWorldMap()))
        return false;
    if (s.lastStars != 3)
        return s.fail("0-0 replayed was won with " + std::to_string(s.lastStars) +
                      " stars, not three (the seed plays the game)");
    if (s.openedBoxes.size() != 1)
        return s.fail("the second three-star win of 0-0 brought " + std::to_string(s.openedBoxes.size() - 1) +
                      " more mystery box dialogs; the box comes with the first three-star result only");
    if (AppSession::amountOf(boxesId) != boxesHeld)
        return s.fail("the second three-star win of 0-0 left " + std::to_string(AppSession::amountOf(boxesId)) + " " +
                      boxesId + ", " + std::to_string(boxesHeld) + " before it");
    s.ok("0-0 won with three stars again: no mystery box dialog, " + std::to_string(boxesHeld) + " " + boxesId +
         " held as before");
    // The background's check reads the saved amounts back from the data store's file.
    return s.quitFromMap() && s.background();
}

} // namespace korvane::apprun
