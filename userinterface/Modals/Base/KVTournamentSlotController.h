// One slot of the tournament lobby: builds the node that stands for a tournament or a stadium.
// The framework's slot is a plain placeholder; the game derives its own look and state.
#pragma once

#include "platform/stage/Node.h"

#include <memory>

namespace korvane::tournament {
class Stadium;
class Tournament;
}

namespace korvane::userinterface {

class TournamentSlotController
{
public:
    static constexpr float kWidth = 400.0f;
    static constexpr float kHeight = 200.0f;
    static constexpr float kFontSize = 50.0f;
    static constexpr int kInitialState = 2;

    // The argument is for derived controllers.
    explicit TournamentSlotController(const std::shared_ptr<tournament::Tournament>& tournament);
    explicit TournamentSlotController(const tournament::Stadium& stadium);
    virtual ~TournamentSlotController() = default;
    TournamentSlotController(const TournamentSlotController&) = delete;
    TournamentSlotController& operator=(const TournamentSlotController&) = delete;

    // A 400 x 200 widget with "Tournament X" at its centre, which becomes the slot's node; null
    // when the engine cannot make it.
    virtual stage::Node* build();

    stage::Node* getNode() const { return m_node.get(); }
    int getState() const { return m_state; }

protected:
    void setNode(stage::Node* node) { m_node = node; }
    void setState(int state) { m_state = state; }

private:
    stage::Handle<stage::Node> m_node;
    int m_state = kInitialState;
};

} // namespace korvane::userinterface
