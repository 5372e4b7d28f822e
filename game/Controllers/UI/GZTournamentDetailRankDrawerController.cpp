/*
 * Fills a drawer with the player's score and rank for each tournament level and for the tournament
 * as a whole. The constructor aligns the layout, and fillDrawer runs updateLevel over the fixed
 * rows before writing the totals. Ranks come from the tournament counted from 0 and are shown
 * counted from 1. Labels without a score to show are hidden rather than left with the layout's
 * text.
 */
#include "game/Controllers/UI/GZTournamentDetailRankDrawerController.h"

#include "game/Nodes/Modals/GZModalPattern.h"
#include "platform/stage/Label.h"
#include "platform/stage/Node.h"
#include "tournament/DataModels/KVTournament.h"
#include "utility/KVNumberFormatter.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>

namespace korvane::glazons {

namespace {

// A score text from the server through the number formatter; text that is no whole number shows
// as it came.
std::string formattedScore(const std::string& text)
{
    // Cleared first because strtoll leaves errno alone on success, and a stale error would send a
    // valid score down the unformatted path.
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    // Empty text, trailing characters and numbers too large for long long are returned unchanged,
    // so "12a" shows as "12a".
    if (text.empty() || errno != 0 || end == text.c_str() || *end != '\0')
        return text;
    return utility::NumberFormatter().toString(value);
}

std::string formatted(long long value) { return utility::NumberFormatter().toString(value); }

stage::Node* child(stage::Node* root, const std::string& name)
{
    // Looks up by getChildByName and passes a null root through as null, so the constructor copes
    // with a drawer that has no layout.
    return root != nullptr ? root->getChildByName(name) : nullptr;
}

void setText(stage::Node* node, const std::string& text)
{
    if (auto* label = dynamic_cast<stage::LabelProtocol*>(node))
        label->setString(text);
}

void setVisible(stage::Node* node, bool visible)
{
    if (node != nullptr)
        node->setVisible(visible);
}

} // namespace

TournamentDetailRankDrawerController::TournamentDetailRankDrawerController(stage::Node* parent,
                                                                           TournamentMapScene* scene)
    : TournamentDetailDrawerController(parent, scene, kLayoutFile)
{
    if (stage::Node* layoutNode = child(m_drawerNode, "layoutNode"))
        layoutNode->setPosition(0.0f, 0.0f);
}

void TournamentDetailRankDrawerController::fillDrawer()
{
    // Runs over the layout's rows, not the tournament's levels; updateLevel hides the labels of
    // rows beyond the last level.
    for (int i = 0; i < kRowCount; ++i)
        updateLevel(i);
    const std::string score = m_tournament->getScore();
    stage::Node* totalScore = findNamedNode(m_drawerNode, "totalScoreLabel");
    setText(totalScore, formattedScore(score));
    setVisible(totalScore, !score.empty());
    // A rank of 0 among 250 entries is shown as 1 / 250, each number passing through the
    // formatter.
    setText(findNamedNode(m_drawerNode, "totalRankLabel"),
            formatted(static_cast<long long>(m_tournament->getRank()) + 1) + " / " +
                formatted(m_tournament->getTotalEntries()));
}

// Can be called again for a single row: it sets the visibility of the labels both ways. Index 2
// fills the node "level_2" and shows level number 3.
void TournamentDetailRankDrawerController::updateLevel(int index)
{
    stage::Node* row = findNamedNode(m_drawerNode, "level_" + std::to_string(index));
    if (row == nullptr || !m_tournament)
        return;
    const int levelCount = static_cast<int>(m_tournament->getLevels().size());
    const bool isLevel = index >= 0 && index < levelCount;
    stage::Node* levelLabel = findNamedNode(row, "levelLabel");
    setText(levelLabel, std::to_string(index + 1));
    setVisible(levelLabel, isLevel);

    stage::Node* scoreLabel = findNamedNode(row, "yourScoreLabel");
    stage::Node* rankLabel = findNamedNode(row, "yourRankLabel");
    // The tournament is asked only about an index within its levels; any other index gets an empty
    // score and so takes the hiding path below.
    const std::string score = isLevel ? m_tournament->getScoreForLevel(index) : std::string();
    if (score.empty())
    {
        setVisible(rankLabel, false);
        setVisible(scoreLabel, false);
        return;
    }
    setText(scoreLabel, formattedScore(score));
    // Widened before 1 is added, so the sum is made in long long and matches the type of the entry
    // count below. With a stored rank of 120 and 100 entries, the label reads 121 / 121 instead of
    // 121 / 100.
    const long long rank = static_cast<long long>(m_tournament->getRankForLevel(index)) + 1;
    // The level's rank can run ahead of the entry count the server last sent.
    const long long entries = std::max<long long>(m_tournament->getTotalEntries(), rank);
    setText(rankLabel, formatted(rank) + " / " + formatted(entries));
    // Needed because an earlier call without a score may have hidden both labels.
    setVisible(scoreLabel, true);
    setVisible(rankLabel, true);
}

} // namespace korvane::glazons
