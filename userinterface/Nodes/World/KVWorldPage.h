// One page of the world book: a widget holding the page's layout, with the steps and scroll barriers
// among the layout's direct children.
#pragma once

#include "data/KVValue.h"
#include "platform/stage/Widget.h"

#include <string>
#include <vector>

namespace korvane::userinterface {

class WorldBook;
class WorldCharacterStep;
class WorldScrollBarrier;

class WorldPage : public stage::Widget
{
public:
    static WorldPage* createWithConfig(WorldBook* book, int index, const data::Value& config, float scale);

    WorldPage(WorldBook* book, int index, const data::Value& config, float scale);

    // Loads the page's layout (once) and collects its steps and barriers.
    void onEnter() override;
    void updateSize(const stage::Size& size, float scale);
    virtual void setEnabled(bool enabled);
    void setEnabled(const std::string& name, bool enabled);
    void refreshLayout();

    int getPageIndex() const { return m_index; }
    const data::Value& getConfig() const { return m_config; }
    const std::vector<WorldCharacterStep*>& getSteps() const { return m_steps; }
    const std::vector<WorldScrollBarrier*>& getScrollBarriers() const { return m_barriers; }
    stage::Node* getContentNode() const { return m_content; }
    float getPageScale() const { return m_scale; }

    const char* className() const override { return "WorldPage"; }

private:
    int m_index;
    data::Value m_config;
    std::vector<WorldCharacterStep*> m_steps;
    std::vector<WorldScrollBarrier*> m_barriers;
    WorldBook* m_book;
    stage::Node* m_content = nullptr;
    float m_scale;
};

} // namespace korvane::userinterface
