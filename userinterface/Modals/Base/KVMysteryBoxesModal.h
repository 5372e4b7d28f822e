// The mystery boxes; the framework's own is created without content. The back key is ignored: the
// boxes close only through their own button.
#pragma once

#include "userinterface/Modals/Base/KVDefaultModal.h"

#include <functional>
#include <memory>
#include <string>

namespace korvane::userinterface {

class MysteryBoxesModal : public DefaultModal
{
public:
    using BackHandler = std::function<void(stage::Node* sender)>;

    static MysteryBoxesModal* createDummy();

    MysteryBoxesModal();

    // The back handler, when set, with the pressed node; then the dialog hides.
    void onBackClicked(stage::Node* sender);
    void onDeviceBackClicked() override {}
    // The close callback, without arguments: the back handler from now on. It runs on the first
    // close only, however often the dialog is asked to close.
    void setCloseCallback(std::function<void()> callback)
    {
        if (!callback)
        {
            m_backHandler = nullptr;
            return;
        }
        auto once = std::make_shared<std::function<void()>>(std::move(callback));
        m_backHandler = [once](stage::Node*) {
            std::function<void()> run = std::move(*once);
            *once = nullptr;
            if (run)
                run();
        };
    }

    std::string getContextName() const override { return "MysteryBoxesModal"; }
    const char* className() const override { return "MysteryBoxesModal"; }

    // 300 x 500 placeholder content.
    stage::Node* buildDummyContent();

protected:
    void setBackHandler(BackHandler handler) { m_backHandler = std::move(handler); }

private:
    BackHandler m_backHandler;
};

} // namespace korvane::userinterface
