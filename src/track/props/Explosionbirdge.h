#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Template.h"

namespace tf {

class AudioClip;
class Rigidbody;

/// A bridge piece that falls once the bike has left its trigger, with or without a blast.
class Explosionbirdge : public Behaviour {
 public:
  enum class ExplosionType { bridge = 0, bridgenoExplosion = 1 };

  Template explosionParticle;
  const AudioClip* explosionSound = nullptr;
  Ref<Rigidbody> rgBody;
  ExplosionType esType = ExplosionType::bridge;
  bool enableforceToPlayer = true;

  void ActivateFall();
  bool falling() const { return falling_; }

  void Start() override;
  void OnTriggerExit(Collider& other) override;

 private:
  Coroutine fallobj();
  bool falling_ = false;
};

}  // namespace tf
