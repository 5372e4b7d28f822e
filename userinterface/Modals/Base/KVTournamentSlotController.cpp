/*
 * Builds a placeholder slot node and keeps it in the controller; neither constructor reads its
 * argument, so the text does not depend on it.
 */
#include "userinterface/Modals/Base/KVTournamentSlotController.h"

#include "platform/stage/Label.h"
#include "platform/stage/Widget.h"
#include "userinterface/Modals/Base/KVDummyModalBuilder.h"

namespace korvane::userinterface {

TournamentSlotController::TournamentSlotController(const std::shared_ptr<tournament::Tournament>&) {}

TournamentSlotController::TournamentSlotController(const tournament::Stadium&) {}

stage::Node* TournamentSlotController::build()
{
    stage::Widget* widget = stage::Widget::create();
    stage::Label* label = stage::Label::withSystemFont("Tournament X", DummyModalBuilder::kFontName, kFontSize);
    // On failure setNode() is not reached, and getNode() keeps what it held before.
    if (widget == nullptr || label == nullptr)
        return nullptr;
    widget->setContentSize({kWidth, kHeight});
    label->setAnchorPoint({0.5f, 0.5f});
    // With the anchor at the label's middle, half the widget's size, here (200, 100), centres it.
    label->setPosition(kWidth * 0.5f, kHeight * 0.5f);
    widget->addChild(label);
    stage::LinearLayoutParameter parameter;
    parameter.setGravity(stage::LinearLayoutParameter::Gravity::CenterHorizontal);
    widget->setLayoutParameter(parameter);
    setNode(widget);
    return widget;
}

} // namespace korvane::userinterface
