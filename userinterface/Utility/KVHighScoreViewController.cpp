/*
 * Pairs a record with a node. Both setNode and a non-null setInfo end in refreshUI, so an override
 * must cope with whichever of the two is still unset.
 */
#include "userinterface/Utility/KVHighScoreViewController.h"

#include "platform/stage/Node.h"

namespace korvane::userinterface {

void HighScoreViewController::setNode(stage::Node* node)
{
    m_node = node;
    nodeChanged();
    refreshUI();
}

void HighScoreViewController::hideNode()
{
    if (m_node != nullptr)
        m_node->setVisible(false);
}

void HighScoreViewController::setInfo(const data::Value& record)
{
    // The previous record stays in m_info; only the node's visibility changes.
    if (record.isNull())
    {
        hideNode();
        return;
    }
    m_info = record;
    refreshUI();
}

HighScoreViewContainer::~HighScoreViewContainer()
{
    for (HighScoreViewController* controller : m_controllers)
        delete controller;
}

void HighScoreViewContainer::setEnabled(bool enabled)
{
    for (HighScoreViewController* controller : m_controllers)
        controller->setEnabled(enabled);
}

void HighScoreViewContainer::addController(HighScoreViewController* controller)
{
    // Add a controller once only, since the destructor deletes each entry.
    if (controller != nullptr)
        m_controllers.push_back(controller);
}

} // namespace korvane::userinterface
