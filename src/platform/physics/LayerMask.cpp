/*
 * Maps layer numbers to names and names to bit masks through one table shared by the whole
 * process. The table is built on first use and has no lock, so SetLayerName must not run while
 * another thread reads names.
 */
#include "platform/physics/LayerMask.h"

#include <array>

namespace tf {

namespace {
std::array<std::string, LayerMask::kLayerCount>& names() {
  static std::array<std::string, LayerMask::kLayerCount> n = [] {
    std::array<std::string, LayerMask::kLayerCount> a{};
    a[0] = "Default";
    a[1] = "TransparentFX";
    a[2] = "Ignore Raycast";
    a[4] = "Water";
    a[5] = "UI";
    return a;
  }();
  return n;
}
}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
  // Unnamed layers hold an empty string, so an empty name would otherwise match layer 3.
  if (name.empty()) return -1;
  const auto& n = names();
  for (int i = 0; i < kLayerCount; ++i) {
    if (n[static_cast<std::size_t>(i)] == name) return i;
  }
  return -1;
}

std::string LayerMask::LayerToName(int layer) {
  if (layer < 0 || layer >= kLayerCount) return {};
  return names()[static_cast<std::size_t>(layer)];
}

int LayerMask::GetMask(std::initializer_list<std::string_view> list) {
  unsigned mask = 0;
  for (std::string_view s : list) {
    int l = NameToLayer(s);
    // "Water" and "UI" give 16 | 32 = 48.
    if (l >= 0) mask |= 1u << l;
  }
  return static_cast<int>(mask);
}

bool LayerMask::SetLayerName(int layer, std::string_view name) {
  if (layer < 8 || layer >= kLayerCount) return false;
  names()[static_cast<std::size_t>(layer)] = std::string(name);
  return true;
}

}  // namespace tf
