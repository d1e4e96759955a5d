#pragma once

#include "platform/core/Object.h"

namespace tf {

class GameObject;
class Transform;

/// Something attached to a GameObject. Engine components (colliders, renderers, sources)
/// derive from this directly; game logic derives from Behaviour.
class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;

  bool enabled() const { return enabled_; }
  /// Enabling or disabling calls OnEnable/OnDisable when the object is active.
  void setEnabled(bool e);
  /// Active in the hierarchy, enabled, and not yet destroyed.
  bool isActiveAndEnabled() const { return live_; }
  bool destroyRequested() const { return destroyRequested_; }

  template <class T>
  T* GetComponent() const;

  /// Creation step: once, the first time the object is active in the hierarchy.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 private:
  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awakened_ = false;
  bool live_ = false;  // OnEnable called and not yet matched by OnDisable
  bool destroyRequested_ = false;

  friend class GameObject;
  friend class Engine;
};

}  // namespace tf
