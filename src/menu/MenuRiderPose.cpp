/*
 * Drives the weight of both hand IK goals from what the animator is playing. Awake fetches the
 * animator and the IK component; each Update then asks cheering(), moves hands_ one step towards 0
 * or 1 and writes it to both hands. Cheer just plays the state, so the hands follow by themselves
 * on the next Update.
 */
#include "menu/MenuRiderPose.h"

#include <algorithm>

#include "platform/anim/Animator.h"
#include "platform/core/Time.h"
#include "ride/IK_Snap1.h"

namespace tf {

void MenuRiderPose::Awake() {
  anim_ = gameObject().GetComponent<Animator>();
  ik_ = gameObject().GetComponent<IK_Snap1>();
}

void MenuRiderPose::OnEnable() {
  // A rider shown again starts at ease: a cheer cut short by browsing away is over.
  if (Animator* a = anim_.get(); a && cheering() && a->controller())
    a->Play(a->controller()->layers.front().defaultState);
  hands_ = 1.0f;
  if (IK_Snap1* ik = ik_.get()) ik->lefthandIKWeight = ik->righthandIKWeight = hands_;
}

bool MenuRiderPose::cheering() const {
  const Animator* a = anim_.get();
  if (!a || a->layerCount() == 0) return false;
  return a->GetCurrentAnimatorStateInfo(0).IsName(kSelected) ||
         a->GetNextAnimatorStateInfo(0).IsName(kSelected);
}

void MenuRiderPose::Cheer() {
  if (Animator* a = anim_.get()) a->Play(kSelected, 0);
}

void MenuRiderPose::Update() {
  const float target = cheering() ? 0.0f : 1.0f;
  // With 0.2 seconds to ease and a 0.05 s frame the step is 0.25, four frames in all; a zero or
  // negative time jumps at once.
  const float step = handsEaseSeconds > 0.0f ? Time::deltaTime() / handsEaseSeconds : 1.0f;
  hands_ = hands_ < target ? std::min(target, hands_ + step) : std::max(target, hands_ - step);
  if (IK_Snap1* ik = ik_.get()) ik->lefthandIKWeight = ik->righthandIKWeight = hands_;
}

bool PlaySelectedAnimation(GameObject* model) {
  if (!model) return false;
  MenuRiderPose* pose = model->GetComponentInChildren<MenuRiderPose>(true);
  if (!pose) return false;
  pose->Cheer();
  return true;
}

}  // namespace tf
