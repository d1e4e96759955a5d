#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

namespace tf {

class Animator;
class Motorcycle_Controller;

/// Crank and pedals turning with the rear wheel; the rider's pedalling and lean parameters.
class Pedals : public Behaviour {
 public:
  Pedals();
  ~Pedals() override;

  // The crank and pedals turned from the rear wheel's speed.
  Ref<GameObject> Paddles;
  Ref<GameObject> pedalRight, pedalLeft;
  float paddlesspeed = 1.0f;
  Ref<Motorcycle_Controller> mc;
  Ref<Animator> anim;
  float currentvelocity = 0.0f;

  void Awake() override;
  void FixedUpdate() override;
};

}  // namespace tf
