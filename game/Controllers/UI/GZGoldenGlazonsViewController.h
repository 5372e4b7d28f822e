// The golden-currency counter of the HUDs: the amount in its text, its background narrowed for
// short amounts, optionally refreshed every frame.
#pragma once

#include "userinterface/Utility/KVResourceViewController.h"

namespace stage {
class Button;
class Node;
class Text;
} // namespace stage

namespace korvane::glazons {

class GoldenGlazonsViewController : public userinterface::ResourceViewController
{
public:
    static constexpr const char* kRefreshKey = "update";

    GoldenGlazonsViewController();
    ~GoldenGlazonsViewController() override;
    GoldenGlazonsViewController(const GoldenGlazonsViewController&) = delete;
    GoldenGlazonsViewController& operator=(const GoldenGlazonsViewController&) = delete;

    // Finds the button "goldenGlazon", the text "goldenGlazonText" and the node "background"
    // among the node's direct children, then refreshes. The button opens the golden shop.
    void setNode(stage::Node* node) override;
    void refreshUI() override;
    void setEnabled(bool enabled) override;
    void setAutoRefreshed(bool on);

    bool isAutoRefreshed() const { return m_autoRefreshed; }
    stage::Button* getButton() const { return m_button; }
    stage::Text* getText() const { return m_text; }
    stage::Node* getBackground() const { return m_background; }

private:
    stage::Button* m_button = nullptr;
    stage::Text* m_text = nullptr;
    stage::Node* m_background = nullptr;
    bool m_autoRefreshed = false;
};

} // namespace korvane::glazons
