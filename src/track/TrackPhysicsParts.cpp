/*
 * Builds the collision shapes of track parts: a triangle strip for the ground, and boxes and
 * spheres that act as triggers.
 */
#include <cstdint>

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/MeshCollider.h"
#include "track/TrackParts.h"

namespace tf::track::parts {

void GroundCollider(GameObject& go, const std::vector<Vec2>& line) {
  std::vector<Vec3> v;
  std::vector<std::uint32_t> idx;
  const float h = kTrackDepth * 0.5f;
  for (const Vec2& p : line) {
    v.emplace_back(p.x, p.y, -h);
    v.emplace_back(p.x, p.y, h);
  }
  for (std::uint32_t i = 0; i + 1 < line.size(); ++i) {
    // Point i owns vertices 2i (near -z) and 2i + 1, so three points give four triangles. This
    // winding faces up when x grows; fewer than two points give no triangles.
    const std::uint32_t a = 2 * i, b = a + 1, c = a + 2, d = a + 3;
    idx.insert(idx.end(), {a, b, c, b, d, c});
  }
  go.AddComponent<MeshCollider>(std::move(v), std::move(idx), false);
}

void TriggerBox(GameObject& go, const Vec3& size, const Vec3& center) {
  auto& c = go.AddComponent<BoxCollider>(size, center);
  c.setIsTrigger(true);
}

void TriggerSphere(GameObject& go, float radius) {
  auto& c = go.AddComponent<SphereCollider>(radius);
  c.setIsTrigger(true);
}

}  // namespace tf::track::parts
