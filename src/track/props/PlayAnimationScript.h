#pragma once

#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/SceneEvent.h"

namespace tf {

class Animator;
class SimpleAnimation;

/// Plays a state each time its object is activated; an event at the clip's end fans out.
class PlayAnimationScript : public Behaviour {
 public:
  using CustomEvents = SceneEvent;

  Ref<Animator> animator;
  Ref<SimpleAnimation> animation;
  std::string stateName;
  CustomEvents animationEndEvent;

  void PlayAnimationEndEvents();

  void Awake() override;
  void OnEnable() override;
};

/// Plays a state on activation, and a second, chosen state on request.
class AnimationScript : public Behaviour {
 public:
  Ref<Animator> animator;
  Ref<SimpleAnimation> animation;
  std::string stateName;
  std::string selectedstatename;

  void selectanimationplay();

  void Awake() override;
  void OnEnable() override;
};

/// Plays a state on the object's own animator, else its clip player.
void PlayStateOn(GameObject& object, Ref<Animator>& animator, Ref<SimpleAnimation>& animation,
                 const std::string& state);

}  // namespace tf
