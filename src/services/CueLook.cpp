#include "services/CueLook.h"

#include <algorithm>

#include "data/PreferenceKeys.h"
#include "platform/ui/Canvas.h"
#include "services/GameplayUiStyle.h"

namespace tf {

namespace {
// Blue and orange stay apart for the red-green colour blind; orange keeps the warning warm.
constexpr unsigned kSafeGood = hudstyle::kBlue;
constexpr unsigned kSafeBad = 0xe08700;

bool colourSafe() { return PreferenceKeys::getInt(PreferenceKeys::ColourSafe) != 0; }
}  // namespace

unsigned hudstyle::goodCue() { return colourSafe() ? kSafeGood : kGreen; }
unsigned hudstyle::badCue() { return colourSafe() ? kSafeBad : kRed; }

void ApplyUiScale(Canvas& canvas, Vec2 needs) {
  // Out-of-range stored values (a hand edit) are held to the setting's own bounds.
  const int percent = std::clamp(PreferenceKeys::getInt(PreferenceKeys::UiScale), 80, 150);
  canvas.userScale = static_cast<float>(percent) / 100.0f;
  canvas.minimumSize = needs;
}

}  // namespace tf
