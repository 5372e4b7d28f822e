// The live-event sale button of the map's HUD with the time left of the event.
#pragma once

#include "data/KVValue.h"
#include "garden/KVSplitTimeFormatter.h"
#include "garden/KVTimePoint.h"

namespace stage {
class Button;
class Node;
class Text;
} // namespace stage

namespace korvane::glazons {

class SalesViewController
{
public:
    virtual ~SalesViewController() = default;

    // Finds the node "node", under it the button "salesButton" and the node "timeNode" with its
    // texts "hourLabel", "minuteLabel" and "secondLabel"; the button starts hidden.
    void setNode(stage::Node* node);
    void setVisible(bool visible);
    // Every frame on the map: shown while an event runs, the store knows its products and at least a
    // second of the event is left.
    void refreshUI();
    void setEnabled(bool enabled);

    stage::Button* getButton() const { return m_button; }
    stage::Node* getTimeNode() const { return m_timeNode; }

protected:
    // The live-events manager's and the store's answers.
    virtual data::Value getLastEvent() const;
    virtual garden::Duration getTimeLeft(const data::Value& event) const;
    virtual bool productsRefreshed() const;

private:
    void onButtonClicked();

    garden::SplitTimeFormatter m_formatter;
    stage::Button* m_button = nullptr;
    stage::Node* m_timeNode = nullptr;
    stage::Text* m_hours = nullptr;
    stage::Text* m_minutes = nullptr;
    stage::Text* m_seconds = nullptr;
};

} // namespace korvane::glazons
