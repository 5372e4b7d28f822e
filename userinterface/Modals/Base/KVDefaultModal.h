// The modal every dialog derives from: it rests at the centre or the bottom of the screen, slides in
// with an elastic ease and out with a back ease, and lays a dimmed full-screen layer behind itself.
#pragma once

#include "platform/stage/ColorLayer.h"
#include "platform/stage/Geometry.h"
#include "userinterface/Modals/Base/KVKestraModal.h"

#include <cstdint>

namespace korvane::userinterface {

using DefaultModalPlacement = int;
constexpr DefaultModalPlacement kDefaultModalPlacementCenter = 0;
constexpr DefaultModalPlacement kDefaultModalPlacementBottom = 1;

class DefaultModal : public KestraModal
{
public:
    static constexpr float kShowDuration = 0.4f;
    static constexpr float kElasticPeriod = 1.0f;
    static constexpr float kHideDuration = 0.7f;
    static constexpr float kBackgroundFadeDuration = 0.1f;
    static constexpr uint8_t kDefaultBackgroundOpacity = 230;

    DefaultModal(bool animated, bool useFadedBackground, DefaultModalPlacement placement);

    // Take effect on the next show or entry.
    void setUseFadedBackground(bool use) { m_useFadedBackground = use; }
    void setFadedBackgroundColor(uint8_t red, uint8_t green, uint8_t blue) { m_backgroundColor = {red, green, blue}; }
    void setFadedBackgroundColorOpacity(uint8_t opacity) { m_backgroundOpacity = opacity; }

    stage::FiniteTimeAction* getShowAction(const stage::Vector2& from, const stage::Vector2& to) const override;
    stage::FiniteTimeAction* getHideAction(const stage::Vector2& from, const stage::Vector2& to) const override;
    // From the design resolution, read anew on each call.
    stage::Vector2 getModalOffscreenPosition() const override;
    stage::Vector2 getModalOnscreenPosition() const override;
    // Re-centres the dialog horizontally and stretches its background over the new screen.
    void onApplicationSizeChanged() override;
    // Lays a new background layer (replacing the one of an earlier entry), then carries out a
    // hide that was asked while the dialog was off stage.
    void onEnter() override;

    DefaultModalPlacement getPlacement() const { return m_placement; }
    bool isAnimated() const { return m_animated; }
    stage::ColorLayer* getBackgroundLayer() const { return m_backgroundLayer.get(); }

    const char* className() const override { return "DefaultModal"; }

private:
    void fadeBackground(uint8_t opacity) const;

    DefaultModalPlacement m_placement;
    bool m_animated;
    bool m_useFadedBackground;
    stage::Rgb m_backgroundColor{0, 0, 0};
    uint8_t m_backgroundOpacity = kDefaultBackgroundOpacity;
    // A child of the dialog.
    stage::Handle<stage::ColorLayer> m_backgroundLayer;
};

} // namespace korvane::userinterface
