#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"

namespace tf {

class Animator;

/// The crash-scene animal: flies to the fallen rider, picks it up and carries it off (or, on
/// every other pick-up, drops it again).
class FollowLookAt : public Behaviour {
 public:
  Ref<GameObject> Target;
  float speed = 3.0f;
  bool ismoving = false;
  Ref<Animator> character_Animator;
  bool moveauto = false;
  Ref<GameObject> objpos;  // kept for the scenes; nothing reads it
  bool pickedup = false;
  bool onmouseDown = false;
  float force_Speed = 500.0f;
  Ref<GameObject> colliderobject;
  Vec3 deadpos{0.0f};

  /// Sets what to fly to (also reachable as the message "SetTarget").
  void SetTarget(GameObject* target);

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnTriggerEnter(Collider& other) override;

 private:
  Coroutine objLift();
  Coroutine fallobj();
};

}  // namespace tf
