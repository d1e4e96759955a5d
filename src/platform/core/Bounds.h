#pragma once

#include "platform/core/Math.h"

namespace tf {

/// An axis-aligned box (mesh extents, culling, collider bounds). Empty until a point is added.
struct Bounds {
  Vec3 min{1e30f};
  Vec3 max{-1e30f};

  static Bounds FromCenterExtents(const Vec3& center, const Vec3& extents) {
    return {center - extents, center + extents};
  }
  bool empty() const { return min.x > max.x; }
  void encapsulate(const Vec3& p) {
    min = glm::min(min, p);
    max = glm::max(max, p);
  }
  Vec3 center() const { return (min + max) * 0.5f; }
  Vec3 extents() const { return (max - min) * 0.5f; }
  Vec3 size() const { return max - min; }
  bool Contains(const Vec3& p) const {
    return p.x >= min.x && p.y >= min.y && p.z >= min.z && p.x <= max.x && p.y <= max.y &&
           p.z <= max.z;
  }
  /// The box around this one after a transform.
  Bounds transformed(const Mat4& m) const {
    Bounds out;
    if (empty()) return out;
    for (int i = 0; i < 8; ++i) {
      Vec3 c((i & 1) ? max.x : min.x, (i & 2) ? max.y : min.y, (i & 4) ? max.z : min.z);
      out.encapsulate(Vec3(m * Vec4(c, 1.0f)));
    }
    return out;
  }
};

}  // namespace tf
