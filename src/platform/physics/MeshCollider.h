#pragma once

#include <cstdint>
#include <vector>

#include "platform/physics/Collider.h"

namespace tf {

/// A shape from a vertex list (local units) and triangle indices (three per triangle).
/// Convex: the convex hull of the vertices (works on moving bodies). Not convex: an exact
/// triangle mesh for static ground, with internal-edge smoothing so bodies roll across
/// triangle seams without bumping. A non-convex mesh on a moving body falls back to its hull.
class MeshCollider : public Collider {
 public:
  MeshCollider() = default;
  MeshCollider(std::vector<Vec3> vertices, std::vector<std::uint32_t> indices, bool convex = false)
      : vertices_(std::move(vertices)), indices_(std::move(indices)), convex_(convex) {}

  void setMesh(std::vector<Vec3> vertices, std::vector<std::uint32_t> indices);
  const std::vector<Vec3>& vertices() const { return vertices_; }
  const std::vector<std::uint32_t>& indices() const { return indices_; }
  bool convex() const { return convex_; }
  void setConvex(bool c);

 protected:
  detail::ShapeRecord* createShape(const Vec3& scale, bool onBody) const override;

 private:
  std::vector<Vec3> vertices_;
  std::vector<std::uint32_t> indices_;
  bool convex_ = false;
};

}  // namespace tf
