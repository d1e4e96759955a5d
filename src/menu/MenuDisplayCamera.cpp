/*
 * Keeps the active display stand inside a chosen part of the screen by moving the camera at a
 * fixed pitch. Each LateUpdate passes the screen's aspect to the framing step, which takes the
 * first active stand and searches for the closest distance at which its turned box fits. That
 * distance is kept until the stand, aspect or field of view changes, while the camera's position
 * is worked out anew on each call.
 */
#include "menu/MenuDisplayCamera.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/ui/UiSystem.h"

namespace tf {

void MenuDisplayCamera::LateUpdate() {
  // The window may be resized at any time: frame for this frame's shape.
  float aspect = 16.0f / 9.0f;
  if (UiSystem* ui = Engine::current().findSystem<UiSystem>()) {
    const Vec2 size = ui->screenSize();
    if (size.x > 0.0f && size.y > 0.0f) aspect = size.x / size.y;
  }
  frame(aspect);
}

namespace {

// The stand's turn is sampled every 15 degrees, giving 24 times 8 corners to test for each
// distance.
constexpr int kTurns = 24;

struct View {
  Quat rot;
  Vec3 forward, right, up;
};

View viewFor(float pitchDegrees) {
  View v;
  v.rot = quat::Euler(-pitchDegrees, 0.0f, 0.0f);
  v.forward = v.rot * Vec3(0, 0, -1);
  v.right = v.rot * Vec3(1, 0, 0);
  v.up = v.rot * Vec3(0, 1, 0);
  return v;
}

// Where the camera stands for a distance: the stand's centre drawn at the area's centre.
Vec3 placeFor(const View& v, const Vec3& centre, float distance, float t, float aspect,
              Vec2 areaCentre) {
  // For an area centre of 0.275 the factor is -0.45, so the camera shifts right by 0.45 of the
  // half width at that distance and the stand is drawn left of the middle.
  const float x = (2.0f * areaCentre.x - 1.0f) * distance * t * aspect;
  const float y = (1.0f - 2.0f * areaCentre.y) * distance * t;
  return centre - v.forward * distance - v.right * x - v.up * y;
}

}  // namespace

float MenuDisplayCamera::fitDistance(const Stand& s, float aspect) const {
  const float t = std::tan(mathf::kDeg2Rad * camera->fieldOfView * 0.5f);
  const View v = viewFor(pitchDegrees);
  // Stand space with the stand unturned: its scale and place in the world, not its turn.
  const Transform& st = s.container->transform();
  const Vec3 origin = st.position();
  const Vec3 scale = st.lossyScale();
  const Vec3 centre = origin + Vec3(0.0f, (s.boxMin.y + s.boxMax.y) * 0.5f * scale.y, 0.0f);
  std::vector<Vec3> points;
  points.reserve(8 * kTurns);
  for (int k = 0; k < kTurns; ++k) {
    const Quat turn = quat::Euler(0.0f, 360.0f * static_cast<float>(k) / kTurns, 0.0f);
    for (int c = 0; c < 8; ++c) {
      const Vec3 corner((c & 1) ? s.boxMax.x : s.boxMin.x, (c & 2) ? s.boxMax.y : s.boxMin.y,
                        (c & 4) ? s.boxMax.z : s.boxMin.z);
      points.push_back(origin + turn * (corner * scale));
    }
  }
  const Vec2 lo = areaCentre - areaSize * 0.5f;
  const Vec2 hi = areaCentre + areaSize * 0.5f;
  auto fits = [&](float d) {
    const Vec3 eye = placeFor(v, centre, d, t, aspect, areaCentre);
    for (const Vec3& p : points) {
      const Vec3 rel = p - eye;
      const float depth = glm::dot(rel, v.forward);
      // Tested before the divisions below, where a depth of zero or less would give meaningless
      // screen positions.
      if (depth <= camera->nearClipPlane) return false;
      // Screen fractions with the origin top left, as the area is given.
      const float sx = 0.5f + glm::dot(rel, v.right) / (depth * t * aspect) * 0.5f;
      const float sy = 0.5f - glm::dot(rel, v.up) / (depth * t) * 0.5f;
      if (sx < lo.x || sx > hi.x || sy < lo.y || sy > hi.y) return false;
    }
    return true;
  };
  // farD always holds a distance that fits, so returning it is correct wherever the search stops.
  // Thirty halvings shrink the 199.9 span to under a millionth. If even 200 does not fit, 200 is
  // used.
  float nearD = 0.1f, farD = 200.0f;
  if (!fits(farD)) return farD;
  for (int i = 0; i < 30; ++i) {
    const float mid = (nearD + farD) * 0.5f;
    (fits(mid) ? farD : nearD) = mid;
  }
  return farD;
}

void MenuDisplayCamera::frame(float aspect) {
  Camera* cam = camera.get();
  if (!cam) return;
  const Stand* shown = nullptr;
  for (const Stand& s : stands) {
    if (s.container && s.container->activeInHierarchy()) {
      shown = &s;
      break;
    }
  }
  if (!shown) return;
  // Keeps the projection from dividing by zero on a very narrow aspect.
  aspect = std::max(aspect, 0.1f);
  if (fitted_ != shown->container.get() || aspect != aspect_ || fov_ != cam->fieldOfView) {
    distance_ = fitDistance(*shown, aspect);
    fitted_ = shown->container.get();
    aspect_ = aspect;
    fov_ = cam->fieldOfView;
  }
  const float t = std::tan(mathf::kDeg2Rad * cam->fieldOfView * 0.5f);
  const View v = viewFor(pitchDegrees);
  const Transform& st = shown->container->transform();
  const Vec3 centre =
      st.position() +
      Vec3(0.0f, (shown->boxMin.y + shown->boxMax.y) * 0.5f * st.lossyScale().y, 0.0f);
  Transform& tr = cam->transform();
  tr.setRotation(v.rot);
  tr.setPosition(placeFor(v, centre, distance_, t, aspect, areaCentre));
}

}  // namespace tf
