/*
 * Turns a side-on line of points into a tagged game object with a triangle-mesh collider and, if
 * asked, a drawn look.
 */
#include "scenes/TestSlopeGround.h"

#include <cstdint>

#include "platform/core/GameObject.h"
#include "platform/physics/MeshCollider.h"
#include "scenes/TestSlopeLook.h"

namespace tf {

GameObject& BuildGroundProfile(const char* name, const std::vector<Vec2>& line, const char* tag,
                               float depth, float bottom, bool visible) {
  GameObject& g = GameObject::Create(name);
  g.tag = tag;
  std::vector<Vec3> v;
  std::vector<std::uint32_t> idx;
  const float hz = depth * 0.5f;
  for (const Vec2& p : line) {
    v.emplace_back(p.x, p.y, -hz);
    v.emplace_back(p.x, p.y, hz);
  }
  // Neighbouring points share a quad: points 0 and 1 give triangles 0,1,2 and 2,1,3, which face up
  // while x increases.
  for (std::uint32_t i = 0; i + 1 < line.size(); ++i) {
    const std::uint32_t a = 2 * i, b = 2 * i + 1, c = 2 * i + 2, d = 2 * i + 3;
    idx.insert(idx.end(), {a, b, c, c, b, d});
  }
  g.AddComponent<MeshCollider>(std::move(v), std::move(idx));
  if (visible) AddGroundLook(g, line, bottom, depth);
  return g;
}

}  // namespace tf
