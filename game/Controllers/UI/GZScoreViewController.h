// The game's score bar: a filling bar, three stars placed by the level's thresholds and a label
// that counts up.
#pragma once

#include "levelnodes/Controllers/KVScoreViewController.h"

namespace stage {
class Node;
}

namespace korvane::glazons {

class ScoreViewController : public levelnodes::ScoreViewController
{
public:
    // Over the score bar's layout node; the label is its child "scoreLabel".
    explicit ScoreViewController(stage::Node* scoreBar);
};

} // namespace korvane::glazons
