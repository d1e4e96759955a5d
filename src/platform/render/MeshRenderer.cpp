#include "platform/render/MeshRenderer.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/Renderer.h"

namespace tf {

void MeshRenderer::setSharedMaterial(MaterialPtr m) {
  sharedMaterial_ = std::move(m);
  ownMaterial_ = false;
}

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
    Mat4 bone = b ? b->transform().localToWorldMatrix() : object;
    inverseBind_.push_back(glm::inverse(bone) * object);
  }
}

std::vector<Mat4> SkinnedMeshRenderer::boneMatrices() const {
  std::vector<Mat4> out(std::min<std::size_t>(bones.size(), kMaxBones), Mat4(1.0f));
  const Mat4 toObject = glm::inverse(transform().localToWorldMatrix());
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (!bones[i] || i >= inverseBind_.size()) continue;
    out[i] = toObject * bones[i]->transform().localToWorldMatrix() * inverseBind_[i];
  }
  return out;
}

}  // namespace tf
