#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"

namespace tf {

class Rigidbody;

/// A plank that flies off, spinning, when the bike touches its trigger.
class woodPlank : public Behaviour {
 public:
  Ref<Rigidbody> plankDrop;
  float dropForce = 50.0f;
  bool forceActive = false;

  void OnTriggerEnter(Collider& other) override;
  void Update() override;
};

}  // namespace tf
