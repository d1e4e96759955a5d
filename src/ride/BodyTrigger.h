#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/core/Template.h"

namespace tf {

class AudioClip;
class AudioSource;
class Collider;

/// Trigger volume on the rider's body: touching anything but a checkpoint, a level trigger or
/// the finish is a crash.
class BodyTrigger : public Behaviour {
 public:
  BodyTrigger();
  ~BodyTrigger() override;

  // Fields, in the documented order.
  static inline bool finish = false;
  const AudioClip* bonesCrackSound = nullptr;
  const AudioClip* hitSound = nullptr;
  const AudioClip* oohCrowdSound = nullptr;
  const AudioClip* OhCrowd_new = nullptr;
  const AudioClip* coinCollectSound = nullptr;
  const AudioClip* FailedSound = nullptr;
  Ref<AudioSource> bonesCrackSC, hitSC, oohCrowdSC, OhCrowdSC_new, coinCollectSC;
  Template hitParticle;
  float particleoffset = 1.0f;
  bool nextLevel = false;

  void Awake() override;
  void Update() override;
  void OnTriggerEnter(Collider& other) override;

  void DeadPlayer();
  void PlayOhcrowdSound();
};

}  // namespace tf
