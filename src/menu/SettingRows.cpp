/*
 * Holds the table of editable settings with their bounds, finds a row by key and snaps a value
 * onto its row's steps.
 */
#include "menu/SettingRows.h"

#include <algorithm>
#include <array>

#include "data/PreferenceKeys.h"

namespace tf {

using K = PreferenceKeys;

int SettingRow::clamp(int value) const {
  const int v = std::clamp(value, min, max);
  // Already a valid value here, and it keeps a step of 0 from reaching the division.
  if (step <= 1) return v;
  // Half a step rounds up, so a hand-edited 125 % reads as 130 %, not 120 %.
  const int n = (v - min + step / 2) / step;
  // UiScale 125: (125 - 80 + 5) / 10 = 5 steps, so 130. Rounding up may pass max when the range is
  // no whole number of steps, hence the min.
  return std::min(max, min + n * step);
}

std::span<const SettingRow> SettingRows() {
  static constexpr std::array<SettingRow, 11> kRows{{
      {K::GraphicsAuto},
      {K::Ghosts},
      {K::CrashMarkers},
      {K::ThrottleToggle},
      {K::Rumble},
      {K::ReducedMotion},
      {K::ColourSafe},
      {K::UiScale, 80, 150, 10},
      {K::ButtonSize, 60, 140, 10},
      {K::ButtonOpacity, 30, 100, 10},
      {K::LeftHanded},
  }};
  return kRows;
}

const SettingRow* FindSettingRow(std::string_view key) {
  for (const SettingRow& r : SettingRows())
    if (key == r.key) return &r;
  return nullptr;
}

}  // namespace tf
