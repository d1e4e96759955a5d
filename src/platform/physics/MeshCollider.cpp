/*
 * Turns a vertex and index list into either a convex hull or an exact triangle mesh. The input is
 * checked before any Bullet object is built, and a bad mesh yields null instead of a shape.
 * Setters replace the data and call shapeChanged so that the shape is made anew.
 */
#include "platform/physics/MeshCollider.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsInternal.h"

namespace tf {

using detail::ShapeRecord;

void MeshCollider::setMesh(std::vector<Vec3> vertices, std::vector<std::uint32_t> indices) {
  vertices_ = std::move(vertices);
  indices_ = std::move(indices);
  shapeChanged();
}

void MeshCollider::setConvex(bool c) {
  convex_ = c;
  shapeChanged();
}

ShapeRecord* MeshCollider::createShape(const Vec3& scale, bool onBody) const {
  if (vertices_.empty()) return nullptr;
  for (const Vec3& v : vertices_) {
    if (!detail::finite(v)) {
      Log::warn("physics: mesh of '", gameObject().name, "' has a non-finite vertex; ignored");
      return nullptr;
    }
  }
  auto rec = std::make_unique<ShapeRecord>();
  // The indices matter only to the triangle mesh; a hull is made from the vertices alone, so the
  // index checks below are skipped for it.
  bool hull = convex_ || onBody;
  if (!convex_ && onBody) {
    Log::warnOnce("physics.mesh.hull." + gameObject().name,
                  "physics: non-convex mesh on a moving body '" + gameObject().name +
                      "' uses its convex hull");
  }
  // Integer division drops an incomplete last triangle: 8 indices give 2 triangles, and only the
  // first 6 are copied later.
  std::size_t triangles = indices_.size() / 3;
  if (!hull) {
    for (std::uint32_t i : indices_) {
      if (i >= vertices_.size()) {
        Log::warn("physics: mesh of '", gameObject().name, "' has an index out of range; ignored");
        return nullptr;
      }
    }
    if (triangles == 0) return nullptr;
  }
  rec->vertices.reserve(vertices_.size() * 3);
  for (const Vec3& v : vertices_) {
    Vec3 p = v * scale;
    rec->vertices.push_back(p.x);
    rec->vertices.push_back(p.y);
    rec->vertices.push_back(p.z);
  }
  if (hull) {
    auto shape = std::make_unique<btConvexHullShape>(rec->vertices.data(),
                                                     static_cast<int>(vertices_.size()),
                                                     static_cast<int>(3 * sizeof(btScalar)));
    shape->optimizeConvexHull();
    shape->initializePolyhedralFeatures();
    rec->shape = std::move(shape);
    // The hull shape has its own copy of the points, so these can go. The triangle mesh below does
    // not copy: its arrays must stay in the record, unresized, as long as the shape lives.
    rec->vertices.clear();
    return rec.release();
  }
  rec->indices.assign(indices_.begin(),
                      indices_.begin() + static_cast<std::ptrdiff_t>(triangles * 3));
  rec->meshInterface = std::make_unique<btTriangleIndexVertexArray>(
      static_cast<int>(triangles), rec->indices.data(), static_cast<int>(3 * sizeof(int)),
      static_cast<int>(vertices_.size()), rec->vertices.data(),
      static_cast<int>(3 * sizeof(btScalar)));
  auto mesh = std::make_unique<btBvhTriangleMeshShape>(rec->meshInterface.get(), true, true);
  rec->edgeInfo = std::make_unique<btTriangleInfoMap>();
  // Fills the map with the edges shared by neighbouring triangles and attaches it to the mesh, so
  // the record has to keep it too.
  btGenerateInternalEdgeInfo(mesh.get(), rec->edgeInfo.get());
  rec->shape = std::move(mesh);
  rec->triangleMesh = true;
  return rec.release();
}

}  // namespace tf
