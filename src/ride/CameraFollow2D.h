#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace tf {

class Camera;

/// Side-on follow camera: exact along the track, damped vertically, wider view at speed.
class CameraFollow2D : public Behaviour {
 public:
  CameraFollow2D();
  ~CameraFollow2D() override;

  // Follow offsets and easing state of the side-on camera.
  Ref<GameObject> target;
  float offsetX = 0.0f, offsetY = 0.0f;
  Ref<GameObject> cam;
  Ref<Camera> cameraComponent;
  float currentfieldofView = 60.0f;
  float currentVelocity = 0.0f;
  float maxFieldOfView = 60.0f;
  float Speed = 1.0f;
  Vec3 velocity{0.0f};
  float YDamping = 0.1f;
  float angle = 0.0f;
  /// "ReducedMotion" (read on Awake): the view keeps its width whatever the speed.
  bool reducedMotion = false;

  void Awake() override;
  void FixedUpdate() override;
};

}  // namespace tf
