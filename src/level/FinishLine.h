#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

namespace tf {

class Animator;
class AudioClip;
class AudioSource;

/// The trigger volume at the end of a track: camera finish view, interface hidden, the bike
/// rides on or brakes while the rider celebrates, effects, then the bike reports the finish.
class FinishLine : public Behaviour {
 public:
  enum class FinshType { accelaccelerate = 0, brake = 1 };
  struct AnimationsPlay {
    Ref<Animator> animator;
    std::string animationName;
  };

  FinishLine();
  ~FinishLine() override;

  // What the finish plays and how the bike stops once it is crossed.
  std::vector<AnimationsPlay> animPlay;
  std::shared_ptr<const AudioClip> finshsound;
  Ref<AudioSource> audio_finsh;
  Ref<GameObject> enableFireWorks;
  std::string celebrationName = "celebration";
  FinshType Ft = FinshType::accelaccelerate;

  void Awake() override;
  void OnTriggerEnter(Collider& other) override;

  /// The contact itself, given the entering shape's tag.
  void Reached(const std::string& enteringTag);
  Coroutine BrakeActive();
};

}  // namespace tf
