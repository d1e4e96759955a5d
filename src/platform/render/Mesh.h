#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Bounds.h"
#include "platform/core/Math.h"

namespace tf {

/// One vertex: position, normal, colour (RGBA8) and the bones it follows (skinned meshes).
/// A zero normal means "use the face normal" (faceted shading). A skinned vertex follows
/// `bone`, or a blend of `bone` and `bone2` where `bone2Weight` (0-1, the share of bone2) is
/// above zero: vertices near a joint bend with both limbs instead of tearing apart.
struct Vertex {
  Vec3 position{0.0f};
  Vec3 normal{0, 1, 0};
  std::uint8_t color[4] = {255, 255, 255, 255};
  float bone = 0.0f;
  float bone2 = 0.0f;
  float bone2Weight = 0.0f;
};

/// Triangle mesh kept on the CPU and uploaded to the GPU on first draw (and after changes).
/// Shared between renderers through std::shared_ptr.
class Mesh {
 public:
  Mesh() = default;
  ~Mesh();
  Mesh(const Mesh&) = delete;
  Mesh& operator=(const Mesh&) = delete;

  std::vector<Vertex> vertices;
  std::vector<std::uint32_t> indices;

  /// Call after editing vertices or indices: recomputes bounds and re-uploads on next draw.
  void markChanged();
  const Bounds& bounds() const { return bounds_; }
  std::size_t triangleCount() const { return indices.size() / 3; }

  /// Gives every triangle its own vertices and face normal: the faceted low-poly look with
  /// explicit normals (three vertices per triangle).
  void flatten();
  /// The same look without splitting vertices: normals are zeroed, which tells the shader to
  /// light each triangle by its own face. Several times fewer vertices than flatten().
  void setFaceted();
  /// A zero normal marks a vertex lit by its triangle's face.
  static bool facetedNormal(const Vec3& n) { return glm::dot(n, n) < 1e-6f; }
  /// Smooth normals averaged over shared vertices.
  void recalculateNormals();
  /// Paints every vertex one colour.
  void setColor(const Color& c);
  /// Appends another mesh transformed by m (normals by its inverse transpose).
  void append(const Mesh& other, const Mat4& m = Mat4(1.0f));
  /// Every vertex follows this bone of a skinned renderer.
  void setBone(int bone);
  /// Every vertex follows `bone`, blended toward `bone2` by `weight2` (0-1).
  void setBones(int bone, int bone2, float weight2);

  std::uint64_t id() const { return id_; }
  /// GPU side (render module internal).
  struct Gpu {
    unsigned vao = 0, vbo = 0, ibo = 0;
    std::size_t uploadedIndices = 0;
    std::uint64_t uploadedVersion = 0;
    std::uint64_t generation = 0;  // RenderDevice::generation() at upload
  };
  Gpu& gpu() { return gpu_; }
  std::uint64_t version() const { return version_; }
  /// Releases GL objects (the context must be current, or the device already gone).
  void releaseGpu();

 private:
  Bounds bounds_;
  Gpu gpu_;
  std::uint64_t version_ = 1;
  std::uint64_t id_ = nextId();
  static std::uint64_t nextId();
};

using MeshPtr = std::shared_ptr<Mesh>;

/// Packs a colour into RGBA8.
void packColor(const Color& c, std::uint8_t out[4]);

}  // namespace tf
