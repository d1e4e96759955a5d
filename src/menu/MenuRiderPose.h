#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

namespace tf {

class Animator;
class IK_Snap1;

/// A display rider's pose in the menu: it sits at ease on the stand's bike, hands on the
/// grips; while its animator plays "Selected" the hands let go of the grips for the cheer
/// and take them again after it.
class MenuRiderPose : public Behaviour {
 public:
  /// The state the cheer plays in.
  static constexpr const char* kSelected = "Selected";
  /// Seconds the hands take to let go of the grips or to take them again.
  float handsEaseSeconds = 0.2f;

  void Awake() override;
  void OnEnable() override;
  void Update() override;

  /// Plays the cheer from its start.
  void Cheer();
  /// Whether the rider is cheering now (or fading into it).
  bool cheering() const;
  float handsWeight() const { return hands_; }

 private:
  Ref<Animator> anim_;
  Ref<IK_Snap1> ik_;
  float hands_ = 1.0f;
};

/// Plays the "Selected" cheer of a character model (the menu's LoadCharacterAnimation);
/// false when the model has no rider that can.
bool PlaySelectedAnimation(GameObject* model);

}  // namespace tf
