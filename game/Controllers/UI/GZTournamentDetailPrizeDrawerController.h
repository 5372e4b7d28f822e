// The prize bands and the band the player's score has reached.
#pragma once

#include "game/Controllers/UI/GZTournamentDetailDrawerController.h"

#include <string>
#include <vector>

namespace korvane::tournament {
class TournamentPrize;
}

namespace korvane::glazons {

class TournamentDetailPrizeDrawerController : public TournamentDetailDrawerController
{
public:
    static constexpr const char* kLayoutFile = "tournamentWorld/detailPrize/TournamentPrizeDrawerNode.csb";
    static constexpr const char* kRowFile = "tournamentWorld/detailPrize/DetailPrizeRow.csb";

    TournamentDetailPrizeDrawerController(stage::Node* parent, TournamentMapScene* scene)
        : TournamentDetailDrawerController(parent, scene, kLayoutFile)
    {
    }

    // Of the bands whose bubble score is at most the score, the index of the one with the highest
    // bubble score (the first of equals); -1 when the score reaches none. A band is reached at its
    // bubble score here, while the map's own band marker wants a score above it.
    static int reachedBandIndex(const std::vector<tournament::TournamentPrize>& bands, long long score);
    // "start-end" for a band of fixed ranks, else the localised "Top", a blank, the end rank and "%".
    static std::string bandRankText(const tournament::TournamentPrize& band);

protected:
    void fillDrawer() override;

private:
    void showReachedBand(const tournament::TournamentPrize& band, int index);
    void hideReachedBand();
    void addBandRows(const std::vector<tournament::TournamentPrize>& bands);
};

} // namespace korvane::glazons
