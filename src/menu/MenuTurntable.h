#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/input/Input.h"

namespace tf {

/// Turns a display stand slowly about its upright axis. A drag (finger, or the mouse standing
/// in for one) that starts on empty screen space, with no interface under it, spins it by
/// hand, and the spin runs out gently.
/// A stand that shows a bike under its rider puts the equipped bike's look on it each time
/// it is shown.
class MenuTurntable : public Behaviour {
 public:
  float degreesPerSecond = 15.0f;
  bool dragToSpin = true;
  /// Degrees a drag across the whole screen width turns the stand.
  float dragDegreesPerScreen = 360.0f;
  /// Share of a hand spin kept after one second.
  float spinKeptPerSecond = 0.08f;
  /// A display bike whose look follows the equipped vehicle (the riders' stand).
  Ref<GameObject> wornBike;
  /// After this long with no input at all the slow turn eases to a stop, and the figures on
  /// the stand with it, so a menu left alone comes to rest and stops redrawing; any key, pad,
  /// mouse or touch starts them again.
  float restAfterSeconds = InputSystem::kRestAfterSeconds;

  void OnEnable() override;
  void Update() override;

  /// The stand's turn about its axis, degrees.
  float angle() const { return angle_; }
  bool dragging() const { return dragging_; }
  /// Share of the slow turn running now: 1 turning, 0 at rest.
  float turning() const { return turning_; }

 private:
  float angle_ = -35.0f;
  float spin_ = 0.0f;  // degrees per second given by a drag
  bool dragging_ = false;
  int finger_ = 0;
  float lastX_ = 0.0f;
  float turning_ = 1.0f;
  float lastTurning_ = 1.0f;
};

}  // namespace tf
