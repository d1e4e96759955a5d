#pragma once

#include <cstdint>
#include <memory>

#include "platform/core/Component.h"
#include "platform/physics/PhysicsTypes.h"

namespace tf {

class Rigidbody;

namespace detail {
struct PhysObject;
struct ShapeRecord;
struct ShapeRecordDeleter {
  void operator()(ShapeRecord* s) const;
};
}  // namespace detail

/// Base of every collision shape. Enabled with the component's enabled flag. A collider
/// belongs to the nearest Rigidbody on its object or above it; without one it is static.
/// Shape settings are read when the collider enters the world; changing one rebuilds it.
class Collider : public Component {
 public:
  Collider();
  ~Collider() override;

  /// A trigger takes part in no contact; it reports OnTriggerEnter/Stay/Exit instead.
  bool isTrigger() const { return isTrigger_; }
  void setIsTrigger(bool t);
  const PhysicMaterial& material() const { return material_; }
  void setMaterial(const PhysicMaterial& m);

  /// The body this collider moves with, or null for a static collider.
  Rigidbody* attachedRigidbody() const;
  /// World-space bounding box (from the shape when it is in the world, else from the transform).
  Bounds bounds() const;

  /// Stable creation number: reports and queries are ordered by it.
  std::uint64_t serial() const { return serial_; }

  void OnEnable() override;
  void OnDisable() override;

 protected:
  /// Builds the shape for the given world scale; onBody when it will move with a body.
  virtual detail::ShapeRecord* createShape(const Vec3& scale, bool onBody) const = 0;
  /// Offset of the shape's centre in local (unscaled) coordinates.
  virtual Vec3 shapeCenter() const { return Vec3(0.0f); }
  /// Called by setters: rebuilds the shape at the next step.
  void shapeChanged();

 private:
  bool isTrigger_ = false;
  PhysicMaterial material_{};
  std::uint64_t serial_;
  std::unique_ptr<detail::ShapeRecord, detail::ShapeRecordDeleter> shape_;
  detail::PhysObject* object_ = nullptr;  // static/trigger object of its own, or its body's
  Rigidbody* body_ = nullptr;             // body this collider is part of (or attached to)
  int childIndex_ = -1;                   // index within the body's compound shape
  bool registered_ = false;
  detail::ReceiverCache receivers_;

  friend class PhysicsWorld;
};

/// Box of the given size centred at center (local units, scaled by the transform).
class BoxCollider : public Collider {
 public:
  BoxCollider() = default;
  explicit BoxCollider(const Vec3& size, const Vec3& center = Vec3(0.0f))
      : size_(size), center_(center) {}
  Vec3 size() const { return size_; }
  void setSize(const Vec3& s);
  Vec3 center() const { return center_; }
  void setCenter(const Vec3& c);

 protected:
  detail::ShapeRecord* createShape(const Vec3& scale, bool onBody) const override;
  Vec3 shapeCenter() const override { return center_; }

 private:
  Vec3 size_{1.0f};
  Vec3 center_{0.0f};
};

class SphereCollider : public Collider {
 public:
  SphereCollider() = default;
  explicit SphereCollider(float radius, const Vec3& center = Vec3(0.0f))
      : radius_(radius), center_(center) {}
  float radius() const { return radius_; }
  void setRadius(float r);
  Vec3 center() const { return center_; }
  void setCenter(const Vec3& c);

 protected:
  detail::ShapeRecord* createShape(const Vec3& scale, bool onBody) const override;
  Vec3 shapeCenter() const override { return center_; }

 private:
  float radius_ = 0.5f;
  Vec3 center_{0.0f};
};

/// Capsule along local axis `direction` (0 = x, 1 = y, 2 = z); height includes both caps.
class CapsuleCollider : public Collider {
 public:
  CapsuleCollider() = default;
  CapsuleCollider(float radius, float height, int direction = 1, const Vec3& center = Vec3(0.0f))
      : radius_(radius), height_(height), direction_(direction), center_(center) {}
  float radius() const { return radius_; }
  void setRadius(float r);
  float height() const { return height_; }
  void setHeight(float h);
  int direction() const { return direction_; }
  void setDirection(int d);
  Vec3 center() const { return center_; }
  void setCenter(const Vec3& c);

 protected:
  detail::ShapeRecord* createShape(const Vec3& scale, bool onBody) const override;
  Vec3 shapeCenter() const override { return center_; }

 private:
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = 1;
  Vec3 center_{0.0f};
};

}  // namespace tf
