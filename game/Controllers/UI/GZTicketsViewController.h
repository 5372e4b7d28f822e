// The tournament-ticket counter of the HUDs: the amount in its label, its background narrowed for
// short amounts; the button opens the ticket shop.
#pragma once

#include "userinterface/Utility/KVResourceViewController.h"

namespace stage {
class Button;
class Node;
class Text;
} // namespace stage

namespace korvane::glazons {

class TicketsViewController : public userinterface::ResourceViewController
{
public:
    TicketsViewController();

    // Finds the node "background", the text "ticketsLabel" and the button "ticketButton" among the
    // node's direct children, then refreshes.
    void setNode(stage::Node* node) override;
    void refreshUI() override;
    void setEnabled(bool enabled) override;

    stage::Node* getNode() const { return m_node; }
    stage::Button* getButton() const { return m_button; }
    stage::Text* getLabel() const { return m_label; }
    stage::Node* getBackground() const { return m_background; }

private:
    stage::Node* m_node = nullptr;
    stage::Node* m_background = nullptr;
    stage::Text* m_label = nullptr;
    stage::Button* m_button = nullptr;
};

} // namespace korvane::glazons
