#pragma once

#include <memory>

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/core/Template.h"

namespace tf {

class AudioClip;
class AudioSource;
class Collider;

/// Trigger volume on the rider's body: touching anything but a checkpoint, a level trigger or
/// the finish is a crash. After the finish it listens for no taps or keys: the result screen's
/// buttons are the only way on, and the scene after this one holds another set's levels.
class BodyTrigger : public Behaviour {
 public:
  BodyTrigger();
  ~BodyTrigger() override;

  // Sounds and effects of the rider's body hitting the ground or picking up coins.
  static inline bool finish = false;
  /// Puts the class-wide fields back to their first values (registered with ProcessState).
  static void ResetClassState();
  std::shared_ptr<const AudioClip> bonesCrackSound;
  std::shared_ptr<const AudioClip> hitSound;
  std::shared_ptr<const AudioClip> oohCrowdSound;
  std::shared_ptr<const AudioClip> OhCrowd_new;
  std::shared_ptr<const AudioClip> coinCollectSound;
  std::shared_ptr<const AudioClip> FailedSound;
  Ref<AudioSource> bonesCrackSC, hitSC, oohCrowdSC, OhCrowdSC_new, coinCollectSC;
  Template hitParticle;
  float particleoffset = 1.0f;
  bool nextLevel = false;

  void Awake() override;
  void OnTriggerEnter(Collider& other) override;

  void DeadPlayer();
  void PlayOhcrowdSound();
};

}  // namespace tf
