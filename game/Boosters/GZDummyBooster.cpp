/*
 * Fires an event that prints one fixed line and adds no child events, so the board stays as it is;
 * news of a destroyed piece is ignored.
 */
#include "game/Boosters/GZDummyBooster.h"

#include <cstdio>

namespace korvane::glazons {

DummyBooster::DummyBooster() : collapse::Booster(false) {}

std::shared_ptr<collapse::BoardEvent> DummyBooster::triggerEvent() { return std::make_shared<DummyBoosterEvent>(this); }

void DummyBooster::notifyPieceDestroyed(const collapse::Piece*) {}

collapse::BoardEvent::EventType DummyBoosterEvent::s_type = 0;

void DummyBoosterEvent::doEvent() { std::fputs("DummyBoosterEvent doEvent\n", stdout); }

const collapse::BoardEvent::EventType* DummyBoosterEvent::getEventType() const { return &s_type; }

} // namespace korvane::glazons
