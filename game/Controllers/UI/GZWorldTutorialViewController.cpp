/*
 * Shows the map's tutorial texts as speech bubbles and keeps the current one. Each show call first
 * starts hiding the previous bubble and then stores the new one, so the old hide sequence can
 * still be running when its successor appears.
 */
#include "game/Controllers/UI/GZWorldTutorialViewController.h"

#include "game/Controllers/UI/GZTutorialNodeController.h"
#include "platform/stage/Node.h"

namespace korvane::glazons {

void WorldTutorialViewController::setNode(stage::Node* node)
{
    m_tutorialNode = node;
    if (node != nullptr)
        node->setLocalZOrder(100);
}

void WorldTutorialViewController::show(int type, const char* text)
{
    hideCurrentTutorial();
    // These texts are shown as written.
    m_current = TutorialNodeController::create(type, text, m_tutorialNode, false);
}

void WorldTutorialViewController::showFirstLevelTutorial() { show(TutorialNodeTypeLayout3, kFirstLevelText); }

void WorldTutorialViewController::showTournamentTutorial() { show(TutorialNodeTypeLayout4, kTournamentText); }

void WorldTutorialViewController::showTournamentEndTutorial() { show(TutorialNodeTypeLayout4, kTournamentEndText); }

void WorldTutorialViewController::hideCurrentTutorial()
{
    if (!m_current)
        return;
    // The copy in the completion keeps the controller alive until its hide sequence ends, even
    // after show has put another bubble in m_current.
    std::shared_ptr<TutorialNodeController> hiding = m_current;
    // Only the bubble being hidden is dropped, not one shown after it.
    hiding->hide([this, hiding]() {
        if (m_current == hiding)
            m_current.reset();
    });
}

} // namespace korvane::glazons
