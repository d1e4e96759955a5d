#pragma once

#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Template.h"

namespace tf {

class AudioSource;
class Behaviour;
class MeshRenderer;

/// A trigger volume on the track. The bike passing it makes it the respawn point; a respawn
/// builds a fresh bike there and restores the score of that moment.
class Checkpoint : public Behaviour {
 public:
  Checkpoint();
  ~Checkpoint() override;

  // Per-checkpoint settings, set by the segment that places it.
  bool isStartLineCheckpoint = false;
  Template motorcyclePrefab;
  std::string tagToCheck = "Player";
  Color activatedColor{0.0f, 1.0f, 0.0f, 1.0f};
  Ref<MeshRenderer> objectToChangeColor;
  Ref<Behaviour> objectToAnimate;
  Ref<AudioSource> audioSource;

  // Class-wide state, shared by every checkpoint.
  /// Puts the class-wide fields back to their first values (registered with ProcessState).
  static void ResetClassState();
  /// The checkpoint passed last; reads empty once its scene is gone.
  static inline Ref<GameObject> lastPoint;
  /// The bike template, from the last checkpoint created.
  static inline Template moto;
  static inline int scoreAtLastPoint = 0;

  void Awake() override;
  void OnTriggerEnter(Collider& other) override;

  /// Builds a fresh bike from `moto` at the last checkpoint, upright, and restores the score
  /// of that moment. Does nothing before the first checkpoint. Returns the new bike's root.
  static GameObject* Reset();

  /// The activation itself, given the entering object's tag (physics reports call it).
  void Activate(const std::string& enteringTag);
};

}  // namespace tf
