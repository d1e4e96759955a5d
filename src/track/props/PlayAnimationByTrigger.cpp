/*
 * Turns trigger contacts into animator changes. Start resolves an animator for the enter half and
 * the exit half separately; each contact then checks its half's switch and tag list, and a match
 * plays the states by layer before writing the bools, ints, floats and triggers. A half without an
 * animator does nothing.
 */
#include "track/props/PlayAnimationByTrigger.h"

#include <algorithm>

#include "platform/anim/Animator.h"
#include "platform/physics/Collider.h"

namespace tf {

namespace {
constexpr const char* kEmptyState = "Null";
// A tenth of the state's length.
constexpr float kFadeFraction = 0.1f;
// Used when the state has no clip to measure.
constexpr float kFallbackFadeSeconds = 0.1f;
}  // namespace

void PlayAnimationByTrigger::AnimatorTriggerEvent::FindAnimator() {
  // An animator assigned beforehand wins over the name lookup, and turning the lookup off also
  // turns off the rig fallback below.
  if (animator || !getAnimatorByGOName) return;
  if (GameObject* g = GameObject::Find(animatorGOName)) animator = g->GetComponent<Animator>();
  // The level's rig may go by another name; the default still means that rig.
  if (!animator && animatorGOName == props::kCameraRigName) animator = props::CameraRigAnimator();
}

bool PlayAnimationByTrigger::AnimatorTriggerEvent::ActivatedBy(const GameObject& other) const {
  // One matching tag is enough; an empty list matches nothing, so such an event stays silent even
  // when switched on.
  return useThisTriggerEvent &&
         std::find(activatorTags.begin(), activatorTags.end(), other.tag) != activatorTags.end();
}

void PlayAnimationByTrigger::AnimatorTriggerEvent::ApplyAnimatorUpdates() {
  PlayAnims();
  SetBool_All();
  SetInt_All();
  SetFloat_All();
  SetTrigger_All();
}

void PlayAnimationByTrigger::AnimatorTriggerEvent::PlayAnims() {
  Animator* a = animator.get();
  if (!a) return;
  for (std::size_t i = 0; i < stateNamesByLayer.size(); ++i) {
    // The position in the list is the layer number, so a layer to be left blank still needs an
    // empty entry to keep later ones in place.
    const int layer = static_cast<int>(i);
    if (stateNamesByLayer[i].empty()) {
      const float len = a->GetCurrentAnimatorStateInfo(layer).length;
      // Fades in proportion to the current state: a 2 s state gives 0.2 s, while a zero length
      // takes the fixed fallback.
      a->CrossFade(kEmptyState, len > 0.0f ? len * kFadeFraction : kFallbackFadeSeconds, layer);
    } else {
      a->Play(stateNamesByLayer[i], layer, 0.0f);
    }
  }
}

void PlayAnimationByTrigger::AnimatorTriggerEvent::SetBool_All() {
  if (Animator* a = animator.get()) {
    for (const auto& b : setBool) a->SetBool(b.name, b.value);
  }
}

void PlayAnimationByTrigger::AnimatorTriggerEvent::SetInt_All() {
  if (Animator* a = animator.get()) {
    for (const auto& v : setInt) a->SetInteger(v.name, v.value);
  }
}

void PlayAnimationByTrigger::AnimatorTriggerEvent::SetFloat_All() {
  if (Animator* a = animator.get()) {
    for (const auto& v : setFloat) a->SetFloat(v.name, v.value);
  }
}

void PlayAnimationByTrigger::AnimatorTriggerEvent::SetTrigger_All() {
  if (Animator* a = animator.get()) {
    for (const auto& t : setTrigger) {
      // False withdraws a trigger that was set earlier and not yet used.
      if (t.state) {
        a->SetTrigger(t.name);
      } else {
        a->ResetTrigger(t.name);
      }
    }
  }
}

void PlayAnimationByTrigger::Start() {
  // Resolved once, here, so a rig that appears after Start is not picked up by later contacts.
  triggerEnterEvent.FindAnimator();
  triggerExitEvent.FindAnimator();
}

void PlayAnimationByTrigger::OnTriggerEnter(Collider& other) {
  if (triggerEnterEvent.ActivatedBy(other.gameObject())) triggerEnterEvent.ApplyAnimatorUpdates();
}

void PlayAnimationByTrigger::OnTriggerExit(Collider& other) {
  if (triggerExitEvent.ActivatedBy(other.gameObject())) triggerExitEvent.ApplyAnimatorUpdates();
}

}  // namespace tf
