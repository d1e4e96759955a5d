#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace tf {

class GameObject;

/// Position, rotation and scale of a GameObject, local to its parent.
/// The track plane is x (along the track) and y (up); the camera looks down -z, so the
/// rotation about z grows as an object's +x end rises.
class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;
  ~Transform();

  GameObject& gameObject() const { return *owner_; }

  const Vec3& localPosition() const { return localPosition_; }
  const Quat& localRotation() const { return localRotation_; }
  const Vec3& localScale() const { return localScale_; }
  void setLocalPosition(const Vec3& p);
  void setLocalRotation(const Quat& q);
  void setLocalScale(const Vec3& s);
  Vec3 localEulerAngles() const;
  void setLocalEulerAngles(const Vec3& degrees);

  Vec3 position() const {
    if (positionStale_) refreshPosition();
    return Vec3(world_[3]);
  }
  Quat rotation() const {
    if (rotationStale_) refreshRotation();
    return worldRotation_;
  }
  void setPosition(const Vec3& p);
  void setRotation(const Quat& q);
  void setPositionAndRotation(const Vec3& p, const Quat& q);
  /// World Euler angles in degrees, each 0–360 (z applied first, then x, then y).
  Vec3 eulerAngles() const;
  void setEulerAngles(const Vec3& degrees);
  Vec3 lossyScale() const;

  /// Local axes in world space: forward is -z, up +y, right +x.
  Vec3 forward() const;
  Vec3 up() const;
  Vec3 right() const;

  const Mat4& localToWorldMatrix() const {
    if (matrixStale_) rebuildWorld();
    return world_;
  }
  const Mat4& worldToLocalMatrix() const;
  Vec3 TransformPoint(const Vec3& p) const;
  Vec3 InverseTransformPoint(const Vec3& p) const;
  Vec3 TransformDirection(const Vec3& d) const;
  Vec3 InverseTransformDirection(const Vec3& d) const;

  void Translate(const Vec3& delta, bool worldSpace = false);
  void Rotate(const Vec3& eulerDegrees, bool worldSpace = false);
  void LookAt(const Vec3& worldPoint, const Vec3& up = Vec3(0, 1, 0));

  Transform* parent() const { return parent_; }
  /// Re-parents; by default the world pose is kept.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  Transform& root();
  std::size_t childCount() const { return children_.size(); }
  Transform* GetChild(std::size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
  const std::vector<Transform*>& children() const { return children_; }
  /// Child by name, or by a path of names separated by '/'.
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform& other) const;
  std::size_t GetSiblingIndex() const;
  void SetAsLastSibling();
  void SetSiblingIndex(std::size_t i);

  /// Grows whenever the world pose of this transform may have changed (own or ancestors').
  std::uint64_t changeCount() const { return changeCount_; }

  /// Until endPinnedWorld, this transform reads as standing at `world` (world rotation
  /// `rotation`) and its children follow it: work captured at an earlier pose (a culled
  /// animator's last step) replays exactly. Nothing else may move this transform or its
  /// ancestors in between.
  void beginPinnedWorld(const Mat4& world, const Quat& rotation);
  /// Follows the parent again.
  void endPinnedWorld() { markDirty(); }

 private:
  void markDirty();
  /// This transform's own pose changed: the matrix always, the world position and rotation
  /// when asked (neither depends on the own scale, nor the position on the own rotation).
  void changed(bool position, bool rotation);
  void rebuildWorld() const;
  void refreshPosition() const;
  void refreshRotation() const;
  void detachFromParent();

  GameObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vec3 localPosition_{0.0f};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1.0f};
  // World pose, rebuilt lazily in parts: column 3 of world_ (the position) and the rotation
  // can be fresh while the rest of the matrix is stale. A wholly stale transform has every
  // descendant wholly stale.
  mutable Mat4 world_{1.0f};
  mutable Quat worldRotation_{1, 0, 0, 0};
  mutable Mat4 worldInverse_{1.0f};  // of world_, made on first use after each rebuild
  mutable bool matrixStale_ = false;
  mutable bool positionStale_ = false;
  mutable bool rotationStale_ = false;
  mutable bool inverseStale_ = false;
  std::uint64_t changeCount_ = 0;

  friend class GameObject;
  friend class Engine;
};

}  // namespace tf
