#pragma once

#include "platform/core/Bounds.h"
#include "platform/core/Math.h"

namespace tf {

/// The sun's shadow box for one view: an orthographic box seen from the sun that covers the
/// part of the camera's view within the shadow distance, trimmed to the surfaces actually in
/// view, so the map's texels go where the player looks.
struct ShadowFit {
  /// World to the sun's view (looking along the light, from the origin).
  Mat4 lightView{1.0f};
  /// Box across the light, in the sun's view: x and y.
  Vec2 min{0.0f}, max{0.0f};

  /// The view's slice from the near plane out to `reach`, for a camera at `eye` with these
  /// axes, vertical field of view `fovDegrees` and aspect width / height.
  struct View {
    Vec3 eye, forward, right, up;
    float fovDegrees = 60.0f, aspect = 16.0f / 9.0f, nearClip = 0.3f, reach = 25.0f;
  };
  /// `visible`: what the camera sees, in world space (empty: nothing trims the slice).
  /// `texels`: the map's size, for snapping the box to whole texels so shadow edges stand
  /// still while the camera moves; its size moves in steps for the same reason.
  static ShadowFit Fit(const Vec3& lightDirection, const View& view, const Bounds& visible,
                       int texels);

  /// A shape's box in the sun's view.
  Bounds lightSpace(const Bounds& world) const { return world.transformed(lightView); }
  /// Whether a shape's light-space box falls across the box (at any depth: casters between
  /// the sun and the view still shadow it).
  bool covers(const Bounds& light) const {
    return light.max.x >= min.x && light.min.x <= max.x && light.max.y >= min.y &&
           light.min.y <= max.y;
  }
};

}  // namespace tf
