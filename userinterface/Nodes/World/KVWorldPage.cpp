/*
 * Builds a page from the layout its configuration names and passes size, enabling and refresh
 * calls on to what it found there. The steps and barriers are gathered when the page first enters,
 * so before that their lists are empty and calls for them do nothing.
 */
#include "userinterface/Nodes/World/KVWorldPage.h"

#include "platform/layout/Loader.h"
#include "userinterface/Nodes/World/Barriers/KVWorldScrollBarrier.h"
#include "userinterface/Nodes/World/Steps/KVWorldCharacterStep.h"

namespace korvane::userinterface {

WorldPage* WorldPage::createWithConfig(WorldBook* book, int index, const data::Value& config, float scale)
{
    return stage::create<WorldPage>(book, index, config, scale);
}

WorldPage::WorldPage(WorldBook* book, int index, const data::Value& config, float scale)
    : m_index(index), m_config(config), m_book(book), m_scale(scale)
{
}

void WorldPage::onEnter()
{
    stage::Widget::onEnter();
    // Entering again keeps the loaded content and the lists. If no layout could be loaded, the
    // next entry tries again.
    if (m_content == nullptr)
    {
        const std::string file = m_config.at("pages").at("bottomKestraFile").asString();
        stage::Node* content = file.empty() ? nullptr : layout::Loader::getInstance().createNode(file);
        if (content != nullptr)
        {
            m_content = content;
            addChild(content);
            for (stage::Node* child : content->getChildren())
            {
                if (auto* step = dynamic_cast<WorldCharacterStep*>(child))
                {
                    // Without the book the step ignores clicks.
                    step->setWorldBook(m_book);
                    m_steps.push_back(step);
                }
                else if (auto* barrier = dynamic_cast<WorldScrollBarrier*>(child))
                {
                    m_barriers.push_back(barrier);
                }
            }
        }
    }
    updateSize(getContentSize(), m_scale);
}

void WorldPage::updateSize(const stage::Size& size, float scale)
{
    m_scale = scale;
    setContentSize(size);
    if (m_content != nullptr)
    {
        // The content's origin goes to the middle of the bottom edge: a page 1000 wide puts it at
        // x = 500.
        m_content->setPosition(size.width * 0.5f, 0.0f);
        m_content->setScale(scale);
    }
}

void WorldPage::setEnabled(bool enabled)
{
    for (WorldCharacterStep* step : m_steps)
        step->setEnabled(enabled);
}

void WorldPage::setEnabled(const std::string& name, bool enabled)
{
    // Names need not be unique: the loop goes on after a match, so each step with this name is
    // switched.
    for (WorldCharacterStep* step : m_steps)
        if (step->getName() == name)
            step->setEnabled(enabled);
}

void WorldPage::refreshLayout()
{
    for (WorldCharacterStep* step : m_steps)
        step->refreshLayout();
}

} // namespace korvane::userinterface
