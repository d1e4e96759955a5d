#pragma once

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace tf {

/// Holds the mesh a MeshRenderer on the same object draws.
class MeshFilter : public Component {
 public:
  MeshFilter() = default;
  explicit MeshFilter(MeshPtr m) : mesh(std::move(m)) {}
  MeshPtr mesh;
};

/// Draws the MeshFilter's mesh of its object with a material, when active and enabled.
class MeshRenderer : public Component {
 public:
  MeshRenderer() = default;
  explicit MeshRenderer(MaterialPtr m) : sharedMaterial_(std::move(m)) {}

  /// The material shared with other renderers.
  const MaterialPtr& sharedMaterial() const { return sharedMaterial_; }
  void setSharedMaterial(MaterialPtr m);
  /// This renderer's own material: the shared one is copied on first use, so a colour change
  /// (a checkpoint turning green) touches only this renderer.
  Material& material();
  bool hasOwnMaterial() const { return ownMaterial_; }

  bool castShadows = true;
  /// Skips frustum culling (very large ground pieces, sky props).
  bool alwaysVisible = false;

  /// The mesh drawn (the MeshFilter's), or null.
  Mesh* mesh() const;
  /// World-space bounds of the mesh.
  Bounds worldBounds() const;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  MaterialPtr sharedMaterial_;
  bool ownMaterial_ = false;
  mutable Ref<MeshFilter> filter_;
};

/// A mesh whose vertices follow bones (rigid skinning: one bone per vertex, set with
/// Mesh::setBone or per vertex). Bone i of the mesh follows `bones[i]`'s world pose relative
/// to its pose when bindPose() was called.
class SkinnedMeshRenderer : public MeshRenderer {
 public:
  static constexpr int kMaxBones = 48;
  using MeshRenderer::MeshRenderer;

  std::vector<Ref<GameObject>> bones;
  /// Records the current world pose of every bone as its rest pose.
  void bindPose();
  /// The rest pose bindPose() recorded; a copy of a figure (a ghost) takes its original's.
  const std::vector<Mat4>& inverseBindPoses() const { return inverseBind_; }
  void setInverseBindPoses(std::vector<Mat4> m) { inverseBind_ = std::move(m); }
  /// Bone matrices for this frame, relative to the object's own transform.
  std::vector<Mat4> boneMatrices() const;

 private:
  std::vector<Mat4> inverseBind_;
};

/// Builds one skinned mesh out of rigid parts that each ride on a bone, for a
/// SkinnedMeshRenderer on `root`: one draw for a whole figure. Near a joint (the origin of a
/// part's bone) a part's vertices blend toward the bone on the other side of the joint, half
/// and half at the joint itself, so limbs bend smoothly instead of creasing. Bones and parts
/// are taken in the pose they have while building: that pose is the bind pose.
class SkinBuilder {
 public:
  explicit SkinBuilder(GameObject& root);
  /// Adds a bone; returns its index, or -1 past SkinnedMeshRenderer::kMaxBones.
  int addBone(GameObject& bone);
  /// Adds `part`, placed by `partToBone` in bone `bone`'s space. Vertices within `reach` of
  /// the bone's origin blend toward `jointBone` (-1: none).
  void addPart(int bone, const Mesh& part, const Mat4& partToBone, int jointBone = -1,
               float reach = 0.0f);
  bool empty() const { return mesh_->vertices.empty(); }
  /// Puts the mesh and a SkinnedMeshRenderer with `material` on the root and binds the pose.
  SkinnedMeshRenderer& finish(MaterialPtr material);

 private:
  GameObject& root_;
  MeshPtr mesh_ = std::make_shared<Mesh>();
  std::vector<Ref<GameObject>> bones_;
};

}  // namespace tf
