/*
 * Edits a mesh's CPU vertices and indices and frees its GL objects. Edits raise version_, which
 * tells the GPU copy's uploadedVersion apart from newer data. Changes to geometry go through
 * markChanged(), which also rebuilds the bounds, while colour and bone edits raise the version
 * alone.
 */
#include "platform/render/Mesh.h"

#include <epoxy/gl.h>

#include <atomic>
#include <unordered_map>

#include "platform/render/RenderDevice.h"

namespace tf {

void packColor(const Color& c, std::uint8_t out[4]) {
  // Adding 0.5 before the cast rounds to nearest: 0.5 becomes 128, and 1.0 becomes 255.5, cut to
  // 255.
  out[0] = static_cast<std::uint8_t>(mathf::Clamp01(c.r) * 255.0f + 0.5f);
  out[1] = static_cast<std::uint8_t>(mathf::Clamp01(c.g) * 255.0f + 0.5f);
  out[2] = static_cast<std::uint8_t>(mathf::Clamp01(c.b) * 255.0f + 0.5f);
  out[3] = static_cast<std::uint8_t>(mathf::Clamp01(c.a) * 255.0f + 0.5f);
}

std::uint64_t Mesh::nextId() {
  static std::atomic<std::uint64_t> n{1};
  return n++;
}

Mesh::~Mesh() { releaseGpu(); }

void Mesh::releaseGpu() {
  // Without a live context the GL names died with it; nothing to free.
  if (gpu_.vao && RenderDevice::current() && gpu_.generation == RenderDevice::generation()) {
    glDeleteVertexArrays(1, &gpu_.vao);
    glDeleteBuffers(1, &gpu_.vbo);
    glDeleteBuffers(1, &gpu_.ibo);
  }
  // With the names zeroed, a second call, such as the destructor's, deletes nothing.
  gpu_ = {};
}

void Mesh::markChanged() {
  bounds_ = {};
  for (const Vertex& v : vertices) bounds_.encapsulate(v.position);
  ++version_;
}

void Mesh::flatten() {
  std::vector<Vertex> out;
  out.reserve(indices.size());
  // Stops before an incomplete last triangle, so leftover indices are dropped.
  for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
    // Copies, not references: a vertex shared by several triangles needs a different normal in
    // each.
    Vertex a = vertices[indices[i]], b = vertices[indices[i + 1]], c = vertices[indices[i + 2]];
    Vec3 n = vec::Normalized(glm::cross(b.position - a.position, c.position - a.position));
    a.normal = b.normal = c.normal = n;
    out.push_back(a);
    out.push_back(b);
    out.push_back(c);
  }
  vertices = std::move(out);
  indices.resize(vertices.size());
  for (std::size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<std::uint32_t>(i);
  markChanged();
}

void Mesh::setFaceted() {
  for (Vertex& v : vertices) v.normal = Vec3(0.0f);
  markChanged();
}

void Mesh::recalculateNormals() {
  // Vertices at the same place share a normal even when they are separate entries (seams).
  struct Key {
    // Positions are compared exactly, so two vertices that differ in the last bit do not share a
    // normal.
    float x, y, z;
    bool operator==(const Key&) const = default;
  };
  struct Hash {
    std::size_t operator()(const Key& k) const {
      auto h = [](float f) { return std::hash<float>()(f); };
      return h(k.x) * 73856093u ^ h(k.y) * 19349663u ^ h(k.z) * 83492791u;
    }
  };
  std::unordered_map<Key, Vec3, Hash> sum;
  for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
    const Vec3& a = vertices[indices[i]].position;
    const Vec3& b = vertices[indices[i + 1]].position;
    const Vec3& c = vertices[indices[i + 2]].position;
    // Left unnormalised on purpose of the sum: its length is twice the triangle's area, so large
    // faces weigh more in the average.
    Vec3 n = glm::cross(b - a, c - a);
    for (const Vec3* p : {&a, &b, &c}) sum[Key{p->x, p->y, p->z}] += n;
  }
  for (Vertex& v : vertices) {
    auto it = sum.find(Key{v.position.x, v.position.y, v.position.z});
    // A vertex whose position no triangle uses keeps the normal it had.
    if (it != sum.end()) v.normal = vec::Normalized(it->second);
  }
  markChanged();
}

void Mesh::setColor(const Color& c) {
  std::uint8_t p[4];
  packColor(c, p);
  for (Vertex& v : vertices) std::copy(p, p + 4, v.color);
  ++version_;
}

// Both slots name the same bone and the second has no share, so the vertex follows one bone
// rigidly.
void Mesh::setBone(int bone) { setBones(bone, bone, 0.0f); }

void Mesh::setBones(int bone, int bone2, float weight2) {
  for (Vertex& v : vertices) {
    v.bone = static_cast<float>(bone);
    v.bone2 = static_cast<float>(bone2);
    v.bone2Weight = mathf::Clamp01(weight2);
  }
  ++version_;
}

void Mesh::append(const Mesh& other, const Mat4& m) {
  // The other mesh's indices count from its own vertex 0, so they are shifted by the number of
  // vertices already here.
  const auto base = static_cast<std::uint32_t>(vertices.size());
  // The inverse transpose keeps normals perpendicular under uneven scale: with x doubled, normal
  // (1, 1, 0) becomes (0.5, 1, 0), still at right angles to the edge (1, -1, 0) stretched to (2,
  // -1, 0).
  const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(m)));
  for (Vertex v : other.vertices) {
    v.position = Vec3(m * Vec4(v.position, 1.0f));
    // A zero normal is the faceted marker and is passed on as exact zero.
    v.normal = Mesh::facetedNormal(v.normal) ? Vec3(0.0f) : vec::Normalized(nm * v.normal);
    vertices.push_back(v);
  }
  // A mirroring transform flips the winding; keep triangles front-facing.
  const bool mirrored = glm::determinant(glm::mat3(m)) < 0.0f;
  for (std::size_t i = 0; i + 2 < other.indices.size(); i += 3) {
    indices.push_back(base + other.indices[i]);
    indices.push_back(base + other.indices[mirrored ? i + 2 : i + 1]);
    indices.push_back(base + other.indices[mirrored ? i + 1 : i + 2]);
  }
  markChanged();
}

}  // namespace tf
