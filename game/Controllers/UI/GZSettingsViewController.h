// The settings buttons of the HUDs.
#pragma once

namespace stage {
class Button;
class Node;
} // namespace stage

namespace korvane::glazons {

class SettingsViewController
{
public:
    SettingsViewController() = default;
    virtual ~SettingsViewController() = default;
    SettingsViewController(const SettingsViewController&) = delete;
    SettingsViewController& operator=(const SettingsViewController&) = delete;

    // Finds the buttons "settingsButton" and "settingsOverlay" among the node's direct children;
    // both open the settings dialog.
    void setNode(stage::Node* node);
    void setEnabled(bool enabled);
    void refreshUI() {}

    stage::Button* getButton() const { return m_button; }
    stage::Button* getOverlay() const { return m_overlay; }

private:
    stage::Button* m_button = nullptr;
    stage::Button* m_overlay = nullptr;
};

} // namespace korvane::glazons
