#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace tf {

/// The 32 physics layers and their names. Layers 0-7 are the engine's; the game names the
/// others it uses with SetLayerName.
class LayerMask {
 public:
  static constexpr int kLayerCount = 32;
  static constexpr int kDefault = 0;
  static constexpr int kIgnoreRaycast = 2;
  /// Every layer but "Ignore Raycast": the mask ray casts use when given none.
  static constexpr int kDefaultRaycastLayers = ~(1 << kIgnoreRaycast);
  static constexpr int kAllLayers = ~0;

  /// The layer with this name, or -1.
  static int NameToLayer(std::string_view name);
  /// The name of a layer, or "" for an unnamed or out-of-range layer.
  static std::string LayerToName(int layer);
  /// Bit mask of the named layers; unknown names are skipped.
  static int GetMask(std::initializer_list<std::string_view> names);
  /// Names a layer at run time (empty clears it). Built-in layers 0-7 keep their names.
  static bool SetLayerName(int layer, std::string_view name);

  LayerMask() = default;
  constexpr LayerMask(int v) : value(v) {}          // NOLINT: a mask is an int
  constexpr operator int() const { return value; }  // NOLINT
  int value = 0;
};

}  // namespace tf
