/*
 * Plays a named state whenever the object is enabled, through an Animator or else a
 * SimpleAnimation. PlayStateOn stores the player it finds in the caller's fields, which is how
 * selectanimationplay can later reuse it without a new search. Messages registered in Awake reach
 * the end event and the second state by name.
 */
#include "track/props/PlayAnimationScript.h"

#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "track/props/SimpleAnimation.h"

namespace tf {

void PlayStateOn(GameObject& object, Ref<Animator>& animator, Ref<SimpleAnimation>& animation,
                 const std::string& state) {
  // When the object has neither player, the fields keep what they held, so a player assigned
  // beforehand is still used.
  if (auto* a = object.GetComponent<Animator>()) {
    animator = a;
  } else if (auto* s = object.GetComponent<SimpleAnimation>()) {
    animation = s;
  }
  if (Animator* a = animator.get()) {
    a->Play(state, -1, 0.0f);
  } else if (SimpleAnimation* s = animation.get()) {
    s->Play(state);
  }
}

void PlayAnimationScript::Awake() {
  RegisterMessage("PlayAnimationEndEvents",
                  [this](const MessageArg&) { PlayAnimationEndEvents(); });
}

void PlayAnimationScript::OnEnable() { PlayStateOn(gameObject(), animator, animation, stateName); }

void PlayAnimationScript::PlayAnimationEndEvents() { animationEndEvent.Invoke(); }

void AnimationScript::Awake() {
  RegisterMessage("selectanimationplay", [this](const MessageArg&) { selectanimationplay(); });
}

void AnimationScript::OnEnable() { PlayStateOn(gameObject(), animator, animation, stateName); }

void AnimationScript::selectanimationplay() {
  if (Animator* a = animator.get()) {
    a->Play(selectedstatename, -1, 0.0f);
  } else if (SimpleAnimation* s = animation.get()) {
    s->Play(selectedstatename);
  }
}

}  // namespace tf
