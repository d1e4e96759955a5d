/*
 * Moves a part between two stored local poses, driven by direct calls or by messages of the same
 * names. The Get methods record the current pose as start or end, the Set methods stop a running
 * move and snap to one, and MoveOrAnimate starts a tween that Update advances until both moving
 * flags are off.
 */
#include "track/props/TracksAnimations.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/Easing.h"

namespace tf {

namespace {
// The tweening library's default curve.
constexpr Ease kDefaultEase = Ease::OutQuad;

// Compares components exactly, so q and -q count as different although they describe the same
// rotation.
bool samePose(const Quat& a, const Quat& b) {
  return a.w == b.w && a.x == b.x && a.y == b.y && a.z == b.z;
}
}  // namespace

void TracksAnimations::Awake() {
  RegisterMessage("MoveOrAnimate", [this](const MessageArg&) { MoveOrAnimate(); });
  RegisterMessage("SetStartingValues", [this](const MessageArg&) { SetStartingValues(); });
  RegisterMessage("SetEndValues", [this](const MessageArg&) { SetEndValues(); });
  RegisterMessage("GetStartingValues", [this](const MessageArg&) { GetStartingValues(); });
  RegisterMessage("GetEndValues", [this](const MessageArg&) { GetEndValues(); });
}

void TracksAnimations::MoveOrAnimate() {
  Transform& t = transform();
  // Start is compared with end here, not with the current pose: when the two agree, that channel
  // does not move even if the part now stands elsewhere.
  movingPosition_ = _myStartPosition != _myEndPosition;
  movingRotation_ = !samePose(from, to);
  fromPosition_ = t.localPosition();
  fromRotation_ = t.localRotation();
  elapsed_ = 0.0f;
  // A zero or negative time snaps to the end at once, which also keeps Update from dividing by
  // zero.
  if (AnimationTime <= 0.0f) {
    if (movingPosition_) t.setLocalPosition(_myEndPosition);
    if (movingRotation_) t.setLocalRotation(to);
    movingPosition_ = movingRotation_ = false;
  }
}

void TracksAnimations::GetStartingValues() {
  _myStartPosition = transform().localPosition();
  from = transform().localRotation();
}

void TracksAnimations::GetEndValues() {
  _myEndPosition = transform().localPosition();
  to = transform().localRotation();
}

void TracksAnimations::SetStartingValues() {
  movingPosition_ = movingRotation_ = false;
  transform().setLocalPosition(_myStartPosition);
  transform().setLocalRotation(from);
}

void TracksAnimations::SetEndValues() {
  movingPosition_ = movingRotation_ = false;
  transform().setLocalPosition(_myEndPosition);
  transform().setLocalRotation(to);
}

void TracksAnimations::Update() {
  if (!isMoving()) return;
  elapsed_ += Time::deltaTime();
  // Clamped so that a long frame still lands on the end pose: 1.2 s elapsed of 1.0 s gives k = 1.
  const float k = mathf::Clamp01(elapsed_ / AnimationTime);
  const float e = Evaluate(kDefaultEase, k);
  Transform& t = transform();
  if (movingPosition_) t.setLocalPosition(vec::Lerp(fromPosition_, _myEndPosition, e));
  if (movingRotation_) t.setLocalRotation(quat::Slerp(fromRotation_, to, e));
  if (k >= 1.0f) movingPosition_ = movingRotation_ = false;
}

}  // namespace tf
