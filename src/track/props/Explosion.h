#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Template.h"

namespace tf {

class AudioClip;

/// A mine: a bike collider entering its trigger crashes the rider and throws everything near.
class Explosion : public Behaviour {
 public:
  float radius = 5.0f;
  float power = 10.0f;
  Template explosionParticle;
  Ref<GameObject> particlePosition;
  const AudioClip* explosionSound = nullptr;

  void OnTriggerEnter(Collider& other) override;

 private:
  Coroutine ActiveExplosion();
};

}  // namespace tf
