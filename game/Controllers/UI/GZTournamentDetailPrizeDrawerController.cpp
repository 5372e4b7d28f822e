/*
 * Fills a tournament's prize drawer: a header for the band the player's score has reached, and
 * below it a list with a row for each band. fillDrawer turns the score text into a number, lets
 * reachedBandIndex pick the band, then shows or blanks the header and adds the rows. Header and
 * rows share fillEntries, which tells them apart by an EntryNames set of node-name prefixes. A
 * band's position in the vector also decides its medal, so the order of the bands matters. Nodes
 * that a layout lacks are skipped.
 */
#include "game/Controllers/UI/GZTournamentDetailPrizeDrawerController.h"

#include "game/GZCharacterManager.h"
#include "game/GZTournamentPrizes.h"
#include "game/Nodes/GZAssetManager.h"
#include "game/Nodes/Modals/GZModalPattern.h"
#include "game/Nodes/Modals/GZUIUtil.h"
#include "platform/layout/Loader.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/stage/Label.h"
#include "platform/stage/ScrollView.h"
#include "platform/stage/Sprite.h"
#include "tournament/DataModels/KVTournament.h"
#include "tournament/DataModels/KVTournamentPrize.h"
#include "userinterface/Character/KVCharacterInfo.h"
#include "userinterface/Utility/KVNodeUtils.h"

#include <cerrno>
#include <cstdlib>

namespace korvane::glazons {

namespace {

// The best band's rank texts stand out in orange.
const stage::Rgb kBestBandColour{252, 119, 0};

// The names of one band's pictures and texts: the drawer's header or a row of the list.
struct EntryNames
{
    // Both names are prefixes; fillEntries appends a number counted from 1, so the header's first
    // icon is "bigPrizeIcon_1".
    const char* icon;
    const char* label;
    // Chooses the big or the small variant of both the textures and the character scale.
    bool big;
};

const EntryNames kHeaderEntries{"bigPrizeIcon_", "currentPrizeLevelLabel_", true};
const EntryNames kRowEntries{"prizeIcon_", "prizeLabel_", false};

// The score text as a number; empty or malformed text counts as 0.
long long scoreValue(const std::string& text)
{
    if (text.empty())
        return 0;
    // strtoll sets errno on overflow but never clears it, so an older error would otherwise make a
    // good score count as 0.
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    // Requires the whole text to be one number in range: "1200" gives 1200, while "1200x" stops at
    // the x and gives 0.
    if (errno != 0 || end == text.c_str() || *end != '\0')
        return 0;
    return value;
}

void setText(stage::Node* node, const std::string& text)
{
    // The cast gives null for a null node as well as for one that is no label, so callers can pass
    // a lookup's result unchecked.
    if (auto* label = dynamic_cast<stage::LabelProtocol*>(node))
        label->setString(text);
}

void hide(stage::Node* root, const std::string& name)
{
    if (stage::Node* node = findNamedNode(root, name))
        node->setVisible(false);
}

void colour(stage::Node* root, const char* name)
{
    if (stage::Node* node = findNamedNode(root, name))
        node->setColor(kBestBandColour);
}

// Each prize of the band as an icon and its amount, or as the character it is.
void fillEntries(stage::Node* root, const tournament::TournamentPrize& band, const EntryNames& names)
{
    const TournamentPrizes::PrizeAmounts amounts = TournamentPrizes::getPrizeAmounts(band);
    int n = 1;
    // The n-th amount goes to the nodes numbered n; the numbers follow the iteration order of the
    // amounts, not the resource ids.
    for (const auto& [resourceId, amount] : amounts)
    {
        const std::string suffix = std::to_string(n);
        stage::Node* icon = findNamedNode(root, names.icon + suffix);
        if (TournamentPrizes::isCharacterPrize(resourceId))
        {
            // A character takes the place of the icon, which is hidden even when no anchor or
            // character is found for the skeleton.
            if (icon != nullptr)
                icon->setVisible(false);
            stage::Node* anchor = findNamedNode(root, "characterSpineAnchor_" + suffix);
            const userinterface::CharacterInfo* character = TournamentPrizes::getCharacterForResource(resourceId);
            if (anchor != nullptr && character != nullptr)
            {
                if (skeleton::SkeletonAnimation* skeleton =
                        createCharacter(character, "book_in", false, true, stage::Rgb{255, 255, 255}))
                {
                    skeleton->setScale(names.big ? TournamentPrizes::getBigCharacterScale()
                                                 : TournamentPrizes::getSmallCharacterScale());
                    anchor->addChild(skeleton);
                }
            }
        }
        else if (auto* sprite = dynamic_cast<stage::Sprite*>(icon))
        {
            sprite->setSpriteFrame(names.big ? TournamentPrizes::getBigTexturePathForResource(resourceId)
                                             : TournamentPrizes::getSmallTexturePathForResource(resourceId));
        }
        // The amount is written for characters too, since this stands outside the branches above.
        setText(findNamedNode(root, names.label + suffix), std::to_string(amount));
        ++n;
    }
    // With a lone prize the loop never reaches the nodes numbered 2, so the layout's second icon
    // and label would stay on view.
    if (amounts.size() == 1)
    {
        hide(root, std::string(names.icon) + "2");
        hide(root, std::string(names.label) + "2");
    }
}

} // namespace

// Scans all bands, so they need not be sorted by score. With bubble scores 300, 200, 200, 100 and
// a score of 250, the first is skipped, index 1 is taken, and neither the equal 200 nor the 100
// replaces it, so the result is 1.
int TournamentDetailPrizeDrawerController::reachedBandIndex(const std::vector<tournament::TournamentPrize>& bands,
                                                            long long score)
{
    int reached = -1;
    for (size_t i = 0; i < bands.size(); ++i)
    {
        const int bubble = bands[i].getBubbleScore();
        if (bubble > score)
            continue;
        // The strict comparison keeps the first of equal bands; testing for -1 first keeps the
        // index from being used before a band is found.
        if (reached < 0 || bubble > bands[static_cast<size_t>(reached)].getBubbleScore())
            reached = static_cast<int>(i);
    }
    return reached;
}

std::string TournamentDetailPrizeDrawerController::bandRankText(const tournament::TournamentPrize& band)
{
    // Fixed ranks 11 to 20 read "11-20"; otherwise an end rank of 20 reads as the localised "Top"
    // followed by " 20%", and the start rank is not used.
    if (band.isRankFixed())
        return std::to_string(band.getStartRank()) + "-" + std::to_string(band.getEndRank());
    return localizedWithString("Top") + " " + std::to_string(band.getEndRank()) + "%";
}

void TournamentDetailPrizeDrawerController::fillDrawer()
{
    const std::vector<tournament::TournamentPrize>& bands = m_tournament->getPrizes();
    // A missing or malformed score counts as 0 here, so a band with a bubble score of 0 or less is
    // still reached.
    const int reached = reachedBandIndex(bands, scoreValue(m_tournament->getScore()));
    if (reached >= 0)
        showReachedBand(bands[static_cast<size_t>(reached)], reached);
    else
        hideReachedBand();
    addBandRows(bands);
}

void TournamentDetailPrizeDrawerController::showReachedBand(const tournament::TournamentPrize& band, int index)
{
    if (stage::Node* medalNode = findNamedNode(m_drawerNode, "currentRankMedalNode"))
    {
        // Clears what the container already holds, so that the medal does not end up on top of it.
        medalNode->removeAllChildren();
        if (AssetManager* assets = AssetManager::getFactory())
            if (stage::Node* medal = assets->getBigMedalForRank(index + 1))
                medalNode->addChild(medal);
    }
    setText(findNamedNode(m_drawerNode, "currentMedalRankLabel"), std::to_string(band.getEndRank()));
    fillEntries(m_drawerNode, band, kHeaderEntries);
    // Only the first band in the vector gets the orange texts; addBandRows applies the same rule
    // to its first row.
    if (index == 0)
    {
        colour(m_drawerNode, "currentMedalRankLabel");
        colour(m_drawerNode, "rankText");
    }
}

void TournamentDetailPrizeDrawerController::hideReachedBand()
{
    // Covers the medal, both prize slots and the rank texts; the band list is still filled
    // afterwards.
    for (const char* name : {"currentRankMedalNode", "currentPrizeLevelLabel_1", "currentPrizeLevelLabel_2",
                             "bigPrizeIcon_1", "bigPrizeIcon_2", "currentPrizeLevelText", "rankText",
                             "currentMedalRankLabel"})
        hide(m_drawerNode, name);
}

void TournamentDetailPrizeDrawerController::addBandRows(const std::vector<tournament::TournamentPrize>& bands)
{
    stage::ListView* list = userinterface::findChild<stage::ListView>("listView", m_drawerNode);
    if (list == nullptr)
        return;
    stage::Node* lastRow = nullptr;
    for (size_t i = 0; i < bands.size(); ++i)
    {
        stage::Node* row = layout::Loader::getInstance().createNode(kRowFile);
        // A row that fails to load is left out, but i still advances, so later rows keep the medal
        // that belongs to their band.
        if (row == nullptr)
            continue;
        const tournament::TournamentPrize& band = bands[i];
        fillEntries(row, band, kRowEntries);
        if (stage::Node* medalNode = findNamedNode(row, "medalContainer"))
        {
            medalNode->removeAllChildren();
            if (AssetManager* assets = AssetManager::getFactory())
                if (stage::Node* medal = assets->getMedalForRank(static_cast<int>(i) + 1))
                    medalNode->addChild(medal);
        }
        setText(findNamedNode(row, "rankLabel"), std::to_string(band.getEndRank()));
        if (i == 0)
        {
            colour(row, "rankLabel");
            colour(row, "rankText");
        }
        setText(findNamedNode(row, "levelLabel"), bandRankText(band));
        // Comes after the icons and texts are set, as the row's size is fitted to its contents,
        // and before the list receives the row.
        userinterface::fitContentSizeToContents(row);
        list->addItem(row);
        lastRow = row;
    }
    // Uses the last row really added rather than the last band, so the closing divider is hidden
    // even if the final row failed to load.
    if (lastRow != nullptr)
        hide(lastRow, "blue-divider-line");
}

} // namespace korvane::glazons
