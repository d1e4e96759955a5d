/*
 * Holds each transform's local pose as the source and derives the world pose from it on demand.
 * Local setters write the local values and mark the world parts stale here and below; world
 * getters refresh the part they need, climbing through the parents. World setters convert the
 * wanted pose into the parent's space and store it as a local one. Const getters write the mutable
 * caches, so even reads must not run on two threads at once. Parent and child links are plain
 * pointers that SetParent and the destructor keep matched on both sides.
 */
#include "platform/core/Transform.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace tf {

Transform::~Transform() {
  // Owners destroy children first; whatever remains is detached so nothing points here.
  for (Transform* c : children_) c->parent_ = nullptr;
  detachFromParent();
}

void Transform::markDirty() {
  ++changeCount_;
  // A wholly stale transform's descendants are wholly stale too and unread since (reading
  // any part of one refreshes a part of each ancestor), so the walk can stop here.
  if (matrixStale_ && positionStale_ && rotationStale_) return;
  matrixStale_ = positionStale_ = rotationStale_ = true;
  for (Transform* c : children_) c->markDirty();
}

void Transform::changed(bool position, bool rotation) {
  ++changeCount_;
  // Taken before the flags change. If only the rotation is still fresh, setLocalRotation makes all
  // three stale, and a test made afterwards would skip children that still hold fresh rotations.
  const bool walk = !(matrixStale_ && positionStale_ && rotationStale_);
  matrixStale_ = true;
  positionStale_ = positionStale_ || position;
  rotationStale_ = rotationStale_ || rotation;
  if (walk) {
    // Children go wholly stale even when only the scale changed here, because their positions pass
    // through this whole matrix.
    for (Transform* c : children_) c->markDirty();
  }
}

void Transform::setLocalPosition(const Vec3& p) {
  localPosition_ = p;
  changed(true, false);
}
void Transform::setLocalRotation(const Quat& q) {
  localRotation_ = glm::normalize(q);
  changed(false, true);
}
void Transform::setLocalScale(const Vec3& s) {
  localScale_ = s;
  changed(false, false);
}
Vec3 Transform::localEulerAngles() const { return quat::ToEuler(localRotation_); }
void Transform::setLocalEulerAngles(const Vec3& d) { setLocalRotation(quat::Euler(d)); }

void Transform::rebuildWorld() const {
  // Applied right to left: scale, then rotation, then translation, so the scale acts along the
  // object's own axes.
  Mat4 local = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
               glm::scale(Mat4(1.0f), localScale_);
  world_ = parent_ ? parent_->localToWorldMatrix() * local : local;
  matrixStale_ = positionStale_ = false;
  inverseStale_ = true;
  if (rotationStale_) refreshRotation();
}

// Column 3 of translate(p) * R * S is (p + 0, 1) whatever R and S are (the +0 turns a -0
// into +0, as the product does), and column 3 of parent * local is the parent's columns
// weighed by it, summed in the product's order: the same bits as the whole rebuild, for a
// fraction of its work. Non-finite positions take the whole rebuild, whose NaNs spread.
void Transform::refreshPosition() const {
  const Vec3& p = localPosition_;
  if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
    rebuildWorld();
    return;
  }
  const Vec4 local(p.x + 0.0f, p.y + 0.0f, p.z + 0.0f, 1.0f);
  if (parent_) {
    const Mat4& m = parent_->localToWorldMatrix();
    // For a parent at (5, 0, 0) turned 90 degrees about z and a local position of (2, 0, 0), m[0]
    // is (0, 1, 0, 0), which gives the world position (5, 2, 0).
    world_[3] = m[0] * local.x + m[1] * local.y + m[2] * local.z + m[3] * local.w;
  } else {
    world_[3] = local;
  }
  positionStale_ = false;
}

void Transform::refreshRotation() const {
  worldRotation_ = parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
  rotationStale_ = false;
}

void Transform::beginPinnedWorld(const Mat4& world, const Quat& rotation) {
  world_ = world;
  worldRotation_ = rotation;
  // Clearing the flags is what holds the pose, since reads then never consult the parent. The
  // local values stay untouched, so marking dirty again is enough to drop the pin.
  matrixStale_ = positionStale_ = rotationStale_ = false;
  inverseStale_ = true;
  ++changeCount_;
  for (Transform* c : children_) c->markDirty();
}

const Mat4& Transform::worldToLocalMatrix() const {
  // Children placed in world space ask for their parent's inverse once per move each; the
  // parent rarely moves in between.
  const Mat4& world = localToWorldMatrix();
  // Tested only after localToWorldMatrix(), whose rebuild raises this flag; the other order could
  // return the inverse of an earlier pose.
  if (inverseStale_) {
    worldInverse_ = glm::inverse(world);
    inverseStale_ = false;
  }
  return worldInverse_;
}

void Transform::setPosition(const Vec3& p) {
  // With an unrotated parent at (5, 0, 0) and scale 2, world (9, 0, 0) is stored as local (2, 0,
  // 0). The parent's scale must be non-zero on each axis for the inverse to exist.
  setLocalPosition(parent_ ? Vec3(parent_->worldToLocalMatrix() * Vec4(p, 1.0f)) : p);
}

void Transform::setRotation(const Quat& q) {
  setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

void Transform::setPositionAndRotation(const Vec3& p, const Quat& q) {
  if (parent_) {
    localPosition_ = Vec3(parent_->worldToLocalMatrix() * Vec4(p, 1.0f));
    localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * q);
  } else {
    localPosition_ = p;
    localRotation_ = glm::normalize(q);
  }
  // One call for both parts, so the children are walked once and the change count grows by one.
  changed(true, true);
}

Vec3 Transform::eulerAngles() const { return quat::ToEuler(rotation()); }
void Transform::setEulerAngles(const Vec3& d) { setRotation(quat::Euler(d)); }

Vec3 Transform::lossyScale() const {
  const Mat4& m = localToWorldMatrix();
  // Column lengths carry no sign, so a mirrored axis reads as a positive scale.
  return {glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))};
}

Vec3 Transform::forward() const { return rotation() * Vec3(0, 0, -1); }
Vec3 Transform::up() const { return rotation() * Vec3(0, 1, 0); }
Vec3 Transform::right() const { return rotation() * Vec3(1, 0, 0); }

Vec3 Transform::TransformPoint(const Vec3& p) const {
  return Vec3(localToWorldMatrix() * Vec4(p, 1.0f));
}
Vec3 Transform::InverseTransformPoint(const Vec3& p) const {
  return Vec3(worldToLocalMatrix() * Vec4(p, 1.0f));
}
// Uses the rotation alone, so the length of d is kept whatever the scale.
Vec3 Transform::TransformDirection(const Vec3& d) const { return rotation() * d; }
Vec3 Transform::InverseTransformDirection(const Vec3& d) const {
  return glm::inverse(rotation()) * d;
}

void Transform::Translate(const Vec3& delta, bool worldSpace) {
  setPosition(position() + (worldSpace ? delta : TransformDirection(delta)));
}

void Transform::Rotate(const Vec3& euler, bool worldSpace) {
  Quat r = quat::Euler(euler);
  if (worldSpace) {
    // Multiplying on the left turns about the world axes; on the right, as below, about the
    // object's own.
    setRotation(r * rotation());
  } else {
    setLocalRotation(localRotation_ * r);
  }
}

void Transform::LookAt(const Vec3& worldPoint, const Vec3& up) {
  Vec3 d = worldPoint - position();
  // Points closer than this give no usable direction, so the rotation is left as it is.
  if (glm::length(d) > 1e-6f) setRotation(quat::LookRotation(d, up));
}

// Leaves the world caches as they are; a caller that lives on must mark them stale itself, as
// SetParent does.
void Transform::detachFromParent() {
  if (!parent_) return;
  auto& sib = parent_->children_;
  sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  parent_ = nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_ || parent == this) return;
  if (parent && parent->IsChildOf(*this)) return;  // would make a cycle
  // The world pose has to be read while the old parent is still linked.
  Vec3 wp = position();
  Quat wr = rotation();
  Vec3 ws = lossyScale();
  detachFromParent();
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  if (worldPositionStays) {
    Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1.0f);
    // A world scale of 6 under a parent of scale 2 becomes 3. The floor avoids dividing by zero.
    // Written directly because the next call marks the matrix stale.
    localScale_ = ws / glm::max(ps, Vec3(1e-6f));
    setPositionAndRotation(wp, wr);
  } else {
    markDirty();
  }
  // Comes last, so the owner sees the new links and pose.
  owner_->onParentChanged();
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

Transform* Transform::Find(std::string_view path) const {
  std::size_t slash = path.find('/');
  std::string_view head = path.substr(0, slash);
  for (Transform* c : children_) {
    if (c->owner_->name == head) {
      if (slash == std::string_view::npos) return c;
      // A failed branch does not end the search: for "Body/Wheel", a second child named Body is
      // tried when the first has no Wheel.
      if (Transform* r = c->Find(path.substr(slash + 1))) return r;
    }
  }
  return nullptr;
}

// The walk starts at this transform, so it counts as a child of itself.
bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->parent_) {
    if (t == &other) return true;
  }
  return false;
}

std::size_t Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto& sib = parent_->children_;
  return static_cast<std::size_t>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetAsLastSibling() { SetSiblingIndex(static_cast<std::size_t>(-1)); }

void Transform::SetSiblingIndex(std::size_t i) {
  if (!parent_) return;
  auto& sib = parent_->children_;
  sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  // The limit is taken after removal, so i is the final index: moving A to 2 in A, B, C gives B,
  // C, A. SetAsLastSibling passes the largest value and relies on this clamp.
  i = std::min(i, sib.size());
  sib.insert(sib.begin() + static_cast<std::ptrdiff_t>(i), this);
  if (Engine::exists()) Engine::current().structureChanged();
}

}  // namespace tf
