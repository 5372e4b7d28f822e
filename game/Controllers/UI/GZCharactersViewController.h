// The character-selection button of the HUDs with the count of characters won but not yet seen.
#pragma once

namespace stage {
class Button;
class Node;
class Text;
} // namespace stage

namespace korvane::userinterface {
class CharactersManager;
}

namespace korvane::glazons {

class CharactersViewController
{
public:
    // The characters manager of the user-interface services unless another is given.
    explicit CharactersViewController(const userinterface::CharactersManager* characters = nullptr)
        : m_characters(characters)
    {}

    // Remembers the node, finds the button "characterSelection" anywhere below it and the node
    // "notificationNode" with its text "unlockedLabel", then refreshes the notification.
    void setNode(stage::Node* node);
    void refreshNotifications();
    void setEnabled(bool enabled);

    stage::Node* getNode() const { return m_node; }
    stage::Button* getButton() const { return m_button; }
    stage::Node* getNotificationNode() const { return m_notification; }

private:
    const userinterface::CharactersManager* characters() const;

    const userinterface::CharactersManager* m_characters;
    stage::Node* m_node = nullptr;
    stage::Button* m_button = nullptr;
    stage::Node* m_notification = nullptr;
    stage::Text* m_unlockedLabel = nullptr;
};

} // namespace korvane::glazons
