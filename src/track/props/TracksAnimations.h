#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"

namespace tf {

/// A track part with a start and an end pose (parent space) that tweens to the end pose.
class TracksAnimations : public Behaviour {
 public:
  float AnimationTime = 1.0f;
  Vec3 _myStartPosition{0.0f};
  Vec3 _myEndPosition{0.0f};
  Quat from{1, 0, 0, 0};
  Quat to{1, 0, 0, 0};

  /// Tweens from wherever the part is now; the start pose is not applied first.
  void MoveOrAnimate();
  void GetStartingValues();
  void GetEndValues();
  void SetStartingValues();
  void SetEndValues();

  bool isMoving() const { return movingPosition_ || movingRotation_; }

  void Awake() override;
  void Update() override;

 private:
  bool movingPosition_ = false;
  bool movingRotation_ = false;
  float elapsed_ = 0.0f;
  Vec3 fromPosition_{0.0f};
  Quat fromRotation_{1, 0, 0, 0};
};

}  // namespace tf
