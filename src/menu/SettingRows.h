#pragma once

#include <span>
#include <string_view>

namespace tf {

/// A setting the menu's card edits besides the graphics level, the music and the axis: a
/// switch (0 or 1) or a percentage moved in steps between two bounds. Stored under its
/// preference key; a missing key reads as the key's default.
struct SettingRow {
  const char* key;
  int min = 0, max = 1, step = 1;

  bool isSwitch() const { return min == 0 && max == 1; }
  /// A stored or edited value brought into the bounds and onto the nearest step from min.
  int clamp(int value) const;
};

/// Every such setting, GraphicsAuto first.
std::span<const SettingRow> SettingRows();
/// The row of a key, or null for a key the card does not edit.
const SettingRow* FindSettingRow(std::string_view key);

}  // namespace tf
