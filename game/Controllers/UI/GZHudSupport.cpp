/*
 * Holds the replaceable makers of the HUD's dialogs and the helpers that push the results onto the
 * modal queue. The makers are static and shared by the program, filled at start-up by reset and
 * open to replacement later. Messages go through the modal factory and then pushHudModal, and are
 * dropped when the factory or the dialog is null. A separate rule sizes the counters' backgrounds.
 */
#include "game/Controllers/UI/GZHudSupport.h"

#include "game/Nodes/GZCharacterSelectionScene.h"
#include "game/Nodes/GZCreateAndInit.h"
#include "game/Nodes/Modals/GZAskForLivesModal.h"
#include "game/Nodes/Modals/GZGameRequestsIntroModal.h"
#include "game/Nodes/Modals/GZGameRequestsModal.h"
#include "game/Nodes/Modals/GZGlazonShopModal.h"
#include "game/Nodes/Modals/GZResourceSaleModal.h"
#include "game/Nodes/Modals/GZTournamentTicketShopModal.h"

#include "platform/stage/Director.h"
#include "platform/stage/Scene.h"
#include "userinterface/KVUserInterfaceServiceLocator.h"
#include "userinterface/Modals/Base/KVFriendSelectorModal.h"
#include "userinterface/Modals/Base/KVGameRequestsModal.h"
#include "userinterface/Modals/Base/KVModalFactory.h"
#include "userinterface/Modals/Base/KVModalQueue.h"
#include "userinterface/Modals/Base/KVResourceSaleModal.h"
#include "userinterface/Modals/Base/KVTournamentTicketShopModal.h"

namespace korvane::glazons {

namespace ui = userinterface;

std::function<ui::Modal*()> HudDialogs::glazonShop;
std::function<ui::Modal*()> HudDialogs::ticketShop;
std::function<ui::Modal*(const HudDialogs::Friends&)> HudDialogs::askForLives;
std::function<ui::Modal*(const data::Value&)> HudDialogs::gameRequests;
std::function<ui::Modal*()> HudDialogs::gameRequestsIntro;
std::function<ui::Modal*(const data::Value&)> HudDialogs::resourceSale;
std::function<void()> HudDialogs::openCharacterSelection;

namespace {

// Installs the placeholders before any controller runs.
struct DefaultDialogs
{
    // Must stay below the makers' definitions: statics of one source file are constructed in
    // order, and a maker constructed after this call would come up empty again.
    DefaultDialogs() { HudDialogs::reset(); }
} s_defaults;

} // namespace

void HudDialogs::reset()
{
    glazonShop = [] { return createAndInit<GlazonShopModal>(); };
    ticketShop = [] { return TournamentTicketShopModal::create(); };
    askForLives = [](const Friends& friends) { return AskForLivesModal::create(friends); };
    gameRequests = [](const data::Value& requests) { return GameRequestsModal::create(requests); };
    gameRequestsIntro = [] { return GameRequestsIntroModal::create(); };
    resourceSale = [](const data::Value& event) { return ResourceSaleModal::create(event); };
    openCharacterSelection = [] { CharacterSelectionScene::switchTo(); };
}

void checkFacebookSyncOnRunningScene()
{
    // A cross-cast from the scene to the interface; a null scene gives null as well, so without a
    // scene nothing is checked.
    if (auto* target = dynamic_cast<FacebookSyncTarget*>(stage::Director::getInstance().getRunningScene()))
        target->checkFacebookSync();
}

ui::ModalFactory* hudModalFactory()
{
    if (!ui::UserInterfaceServiceLocator::isInitialized())
        return nullptr;
    return ui::UserInterfaceServiceLocator::getInstance()->getModalFactory();
}

void pushHudModal(ui::Modal* modal)
{
    if (modal != nullptr)
        ui::ModalQueue::getInstance()->pushModal(modal);
}

void pushHudMessage(const std::string& title, const std::string& text) { pushHudMessage(title, text, "OK"); }

void pushHudMessage(const std::string& title, const std::string& text, const std::string& button)
{
    if (ui::ModalFactory* factory = hudModalFactory())
        pushHudModal(factory->createGenericMessageModal(title, text, button));
}

float counterBackgroundWidth(float firstWidth, std::size_t digits)
{
    // Each digit short of four takes 15% off: from a width of 200, one digit gives 110, two give
    // 140 and three 170, while four or more give 193. The count is cast to int so that the
    // subtraction is signed.
    if (digits <= 3)
        return (1.0f - static_cast<float>(4 - static_cast<int>(digits)) * 0.15f) * firstWidth;
    return firstWidth - 7.0f;
}

} // namespace korvane::glazons
