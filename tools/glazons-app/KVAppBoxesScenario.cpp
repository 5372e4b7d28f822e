#include "tools/glazons-app/KVAppBoxesScenario.h"

#include "tools/glazons-app/KVAppSession.h"

namespace korvane::apprun {

bool AppBoxesScenario::play(AppSession& s)
{
    if (!s.onLevel())
        return s.fail("the stars-and-boxes scenario needs a first start (0-0 without a star: --fresh)");
    if (!(s.playLevel() && s.toWorldMap()))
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
    return s.quitFromMap() && s.background();
}

} // namespace korvane::apprun
