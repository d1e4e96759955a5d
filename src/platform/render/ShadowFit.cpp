#include "platform/render/ShadowFit.h"

#include <algorithm>
#include <cmath>

namespace tf {

ShadowFit ShadowFit::Fit(const Vec3& lightDirection, const View& view, const Bounds& visible,
                         int texels) {
  ShadowFit fit;
  const Vec3 dir = vec::Normalized(lightDirection);
  const Vec3 up = std::fabs(dir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
  fit.lightView = glm::lookAt(Vec3(0.0f), dir, up);

  const float tanHalf = std::tan(glm::radians(view.fovDegrees) * 0.5f);
  const float nearD = std::max(view.nearClip, 0.01f);
  const float farD = std::max(nearD + 0.1f, view.reach);
  Bounds slice;
  for (float d : {nearD, farD}) {
    const float h = d * tanHalf, w = h * view.aspect;
    for (int i = 0; i < 4; ++i) {
      const Vec3 corner = view.eye + view.forward * d + view.right * ((i & 1) ? w : -w) +
                          view.up * ((i & 2) ? h : -h);
      slice.encapsulate(Vec3(fit.lightView * Vec4(corner, 1.0f)));
    }
  }
  Vec2 lo(slice.min), hi(slice.max);
  if (!visible.empty()) {
    // Open sky and empty ground beyond the track need no shadow texels.
    const Bounds seen = fit.lightSpace(visible);
    lo = glm::max(lo, Vec2(seen.min));
    hi = glm::min(hi, Vec2(seen.max));
    if (lo.x > hi.x || lo.y > hi.y) {
      lo = Vec2(slice.min);
      hi = Vec2(slice.max);
    }
  }
  // A square box whose side moves in 1 m steps, so the texel size holds still as the view
  // slides along the track; its corner lands on whole texels.
  const float side = std::max(1.0f, std::ceil(std::max(hi.x - lo.x, hi.y - lo.y) + 0.5f));
  const float texel = side / static_cast<float>(std::max(1, texels));
  const Vec2 centre = (lo + hi) * 0.5f;
  fit.min = Vec2(std::floor((centre.x - side * 0.5f) / texel) * texel,
                 std::floor((centre.y - side * 0.5f) / texel) * texel);
  fit.max = fit.min + Vec2(side);
  return fit;
}

}  // namespace tf
