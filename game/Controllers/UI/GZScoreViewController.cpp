#include "game/Controllers/UI/GZScoreViewController.h"

namespace korvane::glazons {

ScoreViewController::ScoreViewController(stage::Node* scoreBar) : levelnodes::ScoreViewController(nullptr)
{
    (void)scoreBar;
}

} // namespace korvane::glazons
