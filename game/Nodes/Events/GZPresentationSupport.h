// Small steps the game's presentations share: the nodes at a board location, the play driver's
// hand-on of children, delayed calls on the board view's clock, sounds by key and particle bursts.
// Every helper tolerates a missing board view, node or event: a presentation must still hand its
// children on and complete once.
#pragma once

#include "collapse/DataModels/Board/KVPoint.h"
#include "levelnodes/Events/KVUIEvent.h"
#include "platform/stage/Geometry.h"

#include <functional>
#include <memory>

namespace stage {
class Node;
class ParticleSystem;
}

namespace korvane::levelnodes {
class BoardView;
class LevelController;
class LevelView;
}

namespace korvane::glazons {

class BoardTile;
class PieceNode;

namespace presentation {

using Event = std::shared_ptr<collapse::BoardEvent>;
using Completion = std::function<void()>;

levelnodes::BoardView* boardOf(const levelnodes::LevelController* controller);
levelnodes::LevelView* levelViewOf(const levelnodes::LevelController* controller);
// The game's piece node at the location, null when none stands there (no failed check).
PieceNode* pieceAt(levelnodes::BoardView* view, const collapse::Point& location);
BoardTile* tileAt(levelnodes::BoardView* view, const collapse::Point& location);

void processChildren(const Event& event, const levelnodes::LevelController* controller);
void processChild(const Event& child, const levelnodes::LevelController* controller);
inline void complete(const Completion& done)
{
    if (done)
        done();
}

// Runs on the board view the sequence [wait the delay; fn]: fn runs in a later frame, in the next
// one for a delay of 0 or less (a wait of no length ends in the step that reaches it). At once
// only without a board view, since nothing could run it later.
void runAfter(levelnodes::BoardView* view, float delay, std::function<void()> fn);

// The board distance in the running game's geometry; 0 without one, and 0 to or from the null
// point: an event without a cell (a post-play event hung under a blast) is handed on as one at
// distance 0 rather than after the distance to the null point, which no clock reaches.
int boardDistance(const collapse::Point& a, const collapse::Point& b);
bool hasCell(const collapse::Point& location);

void playEffect(const char* key);

// Adds the system at the position and lets it emit once: it stops after (particles / rate)
// seconds and removes itself when its last particles are gone. A null system does nothing.
void particleBurst(stage::ParticleSystem* system, stage::Node* parent, const stage::Vector2& position, int z);

// A finished effect skeleton: hidden at once, removed half a second later; it reports no more.
void hideAndRemoveLater(stage::Node* skeleton);

// The score of the event in a colour, when there is a board view.
void popScore(levelnodes::BoardView* view, const Event& event, const stage::Rgb& colour);

} // namespace presentation
} // namespace korvane::glazons
