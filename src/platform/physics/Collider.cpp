/*
 * Carries a collider in and out of the physics world and builds the Bullet shapes for boxes,
 * spheres and capsules. Enabling hands the collider to PhysicsWorld; setters store their value and
 * then go through shapeChanged, which tells the world or drops the cached shape. The createShape
 * overrides turn local sizes and the world scale into a new ShapeRecord, or return null when the
 * size cannot make a shape. Centres are left out of those shapes and reported separately by
 * shapeCenter.
 */
#include "platform/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace tf {

using detail::fromBt;
using detail::ShapeRecord;

namespace {
std::uint64_t gNextSerial = 1;

PhysicsWorld* worldIfAny() {
  return Engine::exists() ? Engine::current().findSystem<PhysicsWorld>() : nullptr;
}

float positive(float v, float fallback) { return std::isfinite(v) && v > 0.0f ? v : fallback; }
Vec3 absScale(const Vec3& s) { return glm::abs(s); }
}  // namespace

void detail::ShapeRecordDeleter::operator()(ShapeRecord* s) const { delete s; }

Collider::Collider() : serial_(gNextSerial++) {}

// The world is looked up, not requested, because a collider may be destroyed when there is no
// engine any more.
Collider::~Collider() {
  if (registered_) {
    if (PhysicsWorld* w = worldIfAny()) w->removeCollider(*this);
  }
}

void Collider::OnEnable() { Engine::current().system<PhysicsWorld>().addCollider(*this); }

void Collider::OnDisable() {
  if (PhysicsWorld* w = worldIfAny()) w->removeCollider(*this);
}

// A registered collider leaves the rebuild to the world, which holds Bullet objects tied to the
// old shape. Otherwise the cached shape is simply dropped.
void Collider::shapeChanged() {
  if (registered_) {
    if (PhysicsWorld* w = worldIfAny()) {
      w->colliderChanged(*this);
      return;
    }
  }
  shape_.reset();
}

void Collider::setIsTrigger(bool t) {
  if (isTrigger_ == t) return;
  isTrigger_ = t;
  shapeChanged();
}

void Collider::setMaterial(const PhysicMaterial& m) {
  // NaN and infinity fall back to the defaults 0.6 and 0, while finite values are clamped:
  // friction -1 becomes 0, bounciness 3 becomes 1.
  material_.dynamicFriction =
      std::isfinite(m.dynamicFriction) ? std::max(0.0f, m.dynamicFriction) : 0.6f;
  material_.bounciness = std::isfinite(m.bounciness) ? std::clamp(m.bounciness, 0.0f, 1.0f) : 0.0f;
  shapeChanged();
}

Rigidbody* Collider::attachedRigidbody() const {
  if (registered_) return body_;
  return gameObject().GetComponentInParent<Rigidbody>();
}

Bounds Collider::bounds() const {
  if (object_ && shape_ && shape_->shape) {
    btVector3 lo, hi;
    btTransform t;
    // A body's collider is one child of a compound, so its pose is the body's pose times the
    // child's local one. The index check covers a collider without a slot in the compound.
    if (object_->kind == detail::PhysObject::Kind::Body && object_->compound && childIndex_ >= 0 &&
        childIndex_ < object_->compound->getNumChildShapes()) {
      t = object_->co->getWorldTransform() * object_->compound->getChildTransform(childIndex_);
    } else {
      t = object_->co->getWorldTransform();
    }
    shape_->shape->getAabb(t, lo, hi);
    Vec3 a = fromBt(lo), b = fromBt(hi);
    return Bounds{a, b};
  }
  // Without a built shape the box has zero size and sits at the transform's position; the
  // collider's centre is not added.
  return Bounds::FromCenterExtents(transform().position(), Vec3(0.0f));
}

// ---------------------------------------------------------------------------------------------

void BoxCollider::setSize(const Vec3& s) {
  size_ = s;
  shapeChanged();
}
void BoxCollider::setCenter(const Vec3& c) {
  center_ = c;
  shapeChanged();
}
ShapeRecord* BoxCollider::createShape(const Vec3& scale, bool) const {
  Vec3 half = glm::abs(size_) * absScale(scale) * 0.5f;
  if (!detail::finite(half)) return nullptr;
  // Flat boxes keep a little thickness: size (2, 0, 2) at scale 1 gives half extents (1, 0.001,
  // 1).
  half = glm::max(half, Vec3(1e-3f));
  auto* r = new ShapeRecord();
  r->shape = std::make_unique<btBoxShape>(detail::toBt(half));
  // Keep the margin inside small boxes so they do not grow.
  r->shape->setMargin(std::min(0.04f, std::min(half.x, std::min(half.y, half.z)) * 0.2f));
  return r;
}

void SphereCollider::setRadius(float r) {
  radius_ = r;
  shapeChanged();
}
void SphereCollider::setCenter(const Vec3& c) {
  center_ = c;
  shapeChanged();
}
ShapeRecord* SphereCollider::createShape(const Vec3& scale, bool) const {
  Vec3 s = absScale(scale);
  // A sphere cannot stretch, so the largest axis scale wins: radius 0.5 at scale (1, 3, 2) becomes
  // 1.5.
  float r = positive(radius_, 0.0f) * std::max(s.x, std::max(s.y, s.z));
  if (!(r > 0.0f) || !std::isfinite(r)) return nullptr;
  auto* rec = new ShapeRecord();
  rec->shape = std::make_unique<btSphereShape>(r);
  return rec;
}

void CapsuleCollider::setRadius(float r) {
  radius_ = r;
  shapeChanged();
}
void CapsuleCollider::setHeight(float h) {
  height_ = h;
  shapeChanged();
}
void CapsuleCollider::setDirection(int d) {
  direction_ = std::clamp(d, 0, 2);
  shapeChanged();
}
void CapsuleCollider::setCenter(const Vec3& c) {
  center_ = c;
  shapeChanged();
}
ShapeRecord* CapsuleCollider::createShape(const Vec3& scale, bool) const {
  Vec3 s = absScale(scale);
  int axis = std::clamp(direction_, 0, 2);
  float across = axis == 0   ? std::max(s.y, s.z)
                 : axis == 1 ? std::max(s.x, s.z)
                             : std::max(s.x, s.y);
  float r = positive(radius_, 0.0f) * across;
  float h = std::max(0.0f, height_) * s[axis];
  if (!(r > 0.0f) || !std::isfinite(r) || !std::isfinite(h)) return nullptr;
  // Bullet wants the length between the cap centres: radius 0.5 and height 2 give 1. A height
  // below the diameter gives 0, which is a sphere.
  float cyl = std::max(0.0f, h - 2.0f * r);
  auto* rec = new ShapeRecord();
  if (axis == 0) {
    rec->shape = std::make_unique<btCapsuleShapeX>(r, cyl);
  } else if (axis == 1) {
    rec->shape = std::make_unique<btCapsuleShape>(r, cyl);
  } else {
    rec->shape = std::make_unique<btCapsuleShapeZ>(r, cyl);
  }
  return rec;
}

}  // namespace tf
