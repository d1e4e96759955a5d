#pragma once

// Looks the player's settings change: the colour pair of good and bad cues and the scale of
// the menu and HUD canvases.

#include "platform/core/Math.h"

namespace tf {

class Canvas;

namespace hudstyle {
/// A cue that says ahead, gained or open: green, or blue while "ColourSafe" is on.
unsigned goodCue();
/// A cue that says behind, lost or locked: red, or orange while "ColourSafe" is on.
unsigned badCue();
}  // namespace hudstyle

/// Puts the stored "UiScale" (held to 80-150 %) in force on a canvas whose layout takes
/// `needs` (canvas units) before its pieces run into each other or off the screen: it is
/// drawn larger only as far as that room stays on the screen.
void ApplyUiScale(Canvas& canvas, Vec2 needs);
/// What the layouts take: the menu's screens fill the whole reference; the riding screen's
/// pieces keep apart on a narrower canvas, and its tallest card, the result, needs 1000.
inline constexpr Vec2 kMenuLayoutNeeds{1920.0f, 1080.0f};
inline constexpr Vec2 kHudLayoutNeeds{1560.0f, 1000.0f};

}  // namespace tf
