#pragma once

namespace tf::ride {

/// Copies the handling a bike rides with: drive speed, lean torques, wheelie lift and hop
/// impulses. The bike's own settings, the game data's vehicles, the player's vehicle choices and
/// the controller all carry these fields under the same names, so one list serves every copy.
template <class From, class To>
void ApplyHandling(const From& from, To& to) {
  to.speed = from.speed;
  to.groundedWeightFactor = from.groundedWeightFactor;
  to.groundedWeightFactorFrontWheel = from.groundedWeightFactorFrontWheel;
  to.inAirRotationSpeed = from.inAirRotationSpeed;
  to.wheelieStrength = from.wheelieStrength;
  to.hopVerticalMultiplier = from.hopVerticalMultiplier;
  to.hopHorizontalMultiplier = from.hopHorizontalMultiplier;
}

}  // namespace tf::ride
