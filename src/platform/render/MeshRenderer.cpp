/*
 * Connects meshes and materials to game objects, and assembles skinned characters. A MeshRenderer
 * registers with the Renderer in OnEnable() and leaves in OnDisable(), finding its mesh through
 * the MeshFilter on the same object. For skinning, SkinBuilder takes bones first, then the parts
 * that refer to them by index, and finish() attaches the mesh and records the bind pose that
 * boneMatrices() later measures movement against.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/Renderer.h"

namespace tf {

void MeshRenderer::setSharedMaterial(MaterialPtr m) {
  sharedMaterial_ = std::move(m);
  ownMaterial_ = false;
}

// Gives a material that can be edited without affecting other renderers: a shared one is cloned on
// first access, and later calls return that same clone until setSharedMaterial() resets ownership.
Material& MeshRenderer::material() {
  if (!sharedMaterial_) {
    sharedMaterial_ = std::make_shared<Material>();
    ownMaterial_ = true;
  } else if (!ownMaterial_) {
    sharedMaterial_ = sharedMaterial_->clone();
    ownMaterial_ = true;
  }
  return *sharedMaterial_;
}

Mesh* MeshRenderer::mesh() const {
  MeshFilter* f = filter_.get();
  // The cached filter is used only while it still belongs to this object; otherwise it is looked
  // up again.
  if (!f || &f->gameObject() != &gameObject()) {
    f = gameObject().GetComponent<MeshFilter>();
    filter_ = f;
  }
  return f ? f->mesh.get() : nullptr;
}

Bounds MeshRenderer::worldBounds() const {
  Mesh* m = mesh();
  if (!m) return {};
  return m->bounds().transformed(transform().localToWorldMatrix());
}

void MeshRenderer::OnEnable() {
  if (Engine::exists()) Engine::current().system<Renderer>().add(*this);
}

void MeshRenderer::OnDisable() {
  if (!Engine::exists()) return;
  if (Renderer* r = Engine::current().findSystem<Renderer>()) r->remove(*this);
}

void SkinnedMeshRenderer::bindPose() {
  inverseBind_.clear();
  const Mat4 object = transform().localToWorldMatrix();
  for (const Ref<GameObject>& b : bones) {
    // An empty bone slot uses the object's own matrix, which keeps inverseBind_ aligned with
    // bones.
    Mat4 bone = b ? b->transform().localToWorldMatrix() : object;
    inverseBind_.push_back(glm::inverse(bone) * object);
  }
}

std::vector<Mat4> SkinnedMeshRenderer::boneMatrices() const {
  // Unset bones, and those added after bindPose(), keep the identity matrix.
  std::vector<Mat4> out(std::min<std::size_t>(bones.size(), kMaxBones), Mat4(1.0f));
  const Mat4 toObject = glm::inverse(transform().localToWorldMatrix());
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (!bones[i] || i >= inverseBind_.size()) continue;
    // Read right to left: mesh space to the bone's space at bind time, out to the world with the
    // bone's present pose, back to object space. A bone that has not moved relative to the object
    // gives the identity.
    out[i] = toObject * bones[i]->transform().localToWorldMatrix() * inverseBind_[i];
  }
  return out;
}

SkinBuilder::SkinBuilder(GameObject& root) : root_(root) {}

int SkinBuilder::addBone(GameObject& bone) {
  // The -1 returned when the bones are full makes addPart() skip the part.
  if (bones_.size() >= static_cast<std::size_t>(SkinnedMeshRenderer::kMaxBones)) return -1;
  bones_.push_back(&bone);
  return static_cast<int>(bones_.size()) - 1;
}

void SkinBuilder::addPart(int bone, const Mesh& part, const Mat4& partToBone, int jointBone,
                          float reach) {
  if (bone < 0 || bone >= static_cast<int>(bones_.size()) || !bones_[bone]) return;
  // Uses the bones' present transforms, so they must stand in their bind pose already.
  const Mat4 boneToRoot = glm::inverse(root_.transform().localToWorldMatrix()) *
                          bones_[bone]->transform().localToWorldMatrix();
  const std::size_t first = mesh_->vertices.size();
  mesh_->append(part, boneToRoot * partToBone);
  const bool blend = jointBone >= 0 && jointBone < static_cast<int>(bones_.size()) && reach > 0;
  for (std::size_t i = first; i < mesh_->vertices.size(); ++i) {
    Vertex& v = mesh_->vertices[i];
    // append() keeps vertex order, so i - first finds the source vertex. The distance is measured
    // from the bone's origin.
    const float d = glm::length(Vec3(partToBone * Vec4(part.vertices[i - first].position, 1.0f)));
    v.bone = static_cast<float>(bone);
    v.bone2 = static_cast<float>(blend ? jointBone : bone);
    // Both bones share equally at the origin, fading to none at reach: with reach 0.2, a distance
    // of 0.05 gives 0.5 x 0.75 = 0.375.
    v.bone2Weight = blend ? 0.5f * (1.0f - mathf::Clamp01(d / reach)) : 0.0f;
  }
}

SkinnedMeshRenderer& SkinBuilder::finish(MaterialPtr material) {
  mesh_->markChanged();
  root_.AddComponent<MeshFilter>(mesh_);
  auto& skin = root_.AddComponent<SkinnedMeshRenderer>(std::move(material));
  skin.bones = bones_;
  // Needs skin.bones filled in, as it stores one matrix per entry.
  skin.bindPose();
  return skin;
}

}  // namespace tf
