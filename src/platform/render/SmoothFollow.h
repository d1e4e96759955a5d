#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"

namespace tf {

/// Follows a target from behind and above, easing its height and its turn about the vertical
/// axis, and always looks at the target. Put it on the camera's object.
class SmoothFollow : public Behaviour {
 public:
  Ref<GameObject> target;
  /// Distance behind the target (against its forward), ignoring height.
  float distance = 10.0f;
  /// Height above the target.
  float height = 5.0f;
  /// Rates (per second) of the height and turn easing; 0 freezes that part.
  float heightDamping = 2.0f;
  float rotationDamping = 3.0f;

  void setTarget(Transform* t) { target = t ? &t->gameObject() : nullptr; }
  Transform* targetTransform() const { return target ? &target->transform() : nullptr; }

  /// One step of dt seconds (LateUpdate does this with the frame time).
  void Follow(float dt);
  void LateUpdate() override;
};

}  // namespace tf
