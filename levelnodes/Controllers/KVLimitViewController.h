// Shows the level's limit (the moves left) in one label. The limit changes inside the board engine
// without telling the view, so the label follows it by comparing texts every frame.
#pragma once

#include "userinterface/Utility/KVLabelAdapter.h"

namespace stage {
class Node;
}

namespace korvane::collapse {
class LevelLimit;
}

namespace korvane::levelnodes {

class LevelView;

class LimitViewController
{
public:
    static constexpr const char* kDummyFont = "fonts/Signika-Bold.ttf";
    static constexpr float kDummyFontSize = 50.0f;
    static constexpr const char* kDummyLabelName = "dummyLabel";
    static constexpr const char* kUpdateKey = "update";

    // A plain grey label added to the parent, which goes to the top right of the frame.
    static LimitViewController* newDummy(LevelView* view, stage::Node* parent);

    LimitViewController(LevelView* view, const userinterface::LabelAdapter& label);
    LimitViewController(const LimitViewController&) = delete;
    LimitViewController& operator=(const LimitViewController&) = delete;
    virtual ~LimitViewController();
    virtual void resetNode(stage::Node* node) { (void)node; }
    virtual void setLimitRemaining(unsigned long remaining) { m_limitRemaining = remaining; }
    virtual void subtractLimitRemainint(unsigned long amount) { setLimitRemaining(m_limitRemaining - amount); }
    virtual void checkForLowLimit() {}

    // Shows the limit at once and follows it from the next frame on.
    void setLimit(collapse::LevelLimit* limit);
    void startUpdate();
    void stopUpdate();
    // The per-frame step: a changed text goes to the label, then the low-limit check.
    void update(float dt);

    unsigned long getLimitRemaining() const { return m_limitRemaining; }
    collapse::LevelLimit* getLimit() const { return m_limit; }
    const userinterface::LabelAdapter& getLabel() const { return m_label; }
    LevelView* getView() const { return m_levelView; }

protected:
    unsigned long m_limitRemaining = 0;
    LevelView* m_levelView;
    collapse::LevelLimit* m_limit = nullptr;
    userinterface::LabelAdapter m_label;
};

} // namespace korvane::levelnodes
