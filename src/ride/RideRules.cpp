/*
 * Turns plain input values and bike measurements into decisions, without touching the scene or the
 * physics. What must last between calls, such as input flags, gear, flip arming and the
 * alternating aftermath, is owned by the caller and passed in or returned. The caller therefore
 * has to hand the same state back on the next call.
 */
#include "ride/RideRules.h"

#include <algorithm>
#include <cmath>

namespace tf::ride {

void ApplyMobileInput(InputFlags& f, const HeldButtons& held, const MobileContext& ctx) {
  // Flags start fresh while the player rides. After the finish or during a tutorial hint they
  // carry over, so values set elsewhere survive this call.
  if (!ctx.finished && !ctx.inTutorial) f = InputFlags{};
  if (ctx.usingAccelerometer && ctx.landscape) {
    // Tilt between -0.07 and 0.07 is a dead zone that leaves the lean flags unchanged.
    if (ctx.tiltX > 0.07f) {
      f.left = true;
    } else if (ctx.tiltX < -0.07f) {
      f.right = true;
    }
    if (f.left || f.right) f.leaning = true;
  }
  if (!ctx.finished && !ctx.inStunt) {
    f.accelerate = held.accelerate;
    f.reverse = held.reverse;
    f.left = held.left;
    f.right = held.right;
  }
  if (!ctx.inTutorial && !ctx.finished) f.brake = held.brake;
  // Recomputed last because the button read may have replaced the lean flags.
  f.leaning = f.left || f.right;
}

void ApplyDesktopInput(InputFlags& f, float horizontal, float vertical, bool joyButton1,
                       bool joyButton2) {
  f.leaning = horizontal != 0.0f;
  f.right = horizontal > 0.0f;
  f.left = horizontal < 0.0f;
  f.accelerate = vertical > 0.0f || joyButton2;
  f.brake = vertical < 0.0f || joyButton1;
}

// The angle must first pass through 210 to 220, near upside down, to arm the flip. From 215,
// rising beyond 320 scores a back flip and dropping below 30 a front flip. Scoring disarms it, so
// staying near level does not score again.
FlipKind DetectFlip(float z, bool& flip) {
  if (z > 210.0f && z < 220.0f) flip = true;
  if (z > 320.0f && flip) {
    flip = false;
    return FlipKind::Back;
  }
  if (z < 30.0f && flip) {
    flip = false;
    return FlipKind::Front;
  }
  return FlipKind::None;
}

DriveResult DecideDrive(const DriveInput& in) {
  DriveResult r;
  r.inReverse = in.inReverse;
  const bool slow = in.bodySpeed < kGearChangeSpeed;
  // Throttle.
  if (in.accelerate && !in.brake) {
    if (r.inReverse) {
      // Changing gear uses up the throttle's step; drive begins on the next one.
      if (slow) r.inReverse = false;
    } else {
      // Forward drive is negative torque. With speedParam 60, rootQz 0, dt 0.02 and full throttle
      // it is -30 * 0.02 = -0.6; reverse gives +0.12.
      r.wheelTorqueZ += mathf::LerpUnclamped(in.rootQz, -in.speedParam, 0.5f) * in.dt * in.throttle;
    }
  }
  // Reverse gear.
  if (in.reverse && !in.brake) {
    // This tests the gear as the throttle step left it, so with both held at low speed the bike
    // ends the step in reverse.
    if (r.inReverse) {
      r.wheelTorqueZ += in.speedParam / kReverseTorqueDivisor * in.dt;
    } else if (slow) {
      r.inReverse = true;
    }
  }
  // Whatever the gear steps did, the wheels enter the simulation locked exactly while braking.
  r.lockWheels = in.brake;
  return r;
}

LeanResult DecideLean(const LeanInput& in) {
  LeanResult r;
  // Lean back wins when both leans are held, unless it is locked.
  if (in.left && !in.leanBackLocked) {
    float k = in.inAir ? in.inAirRotationSpeed : in.groundedWeightFactor;
    if (!in.inAir && in.wheelieFadeAngle > 0.0f) {
      // Past the fade angle the rider's weight pulls the nose back down (at most as hard as
      // the lean lifts it); holding on shifts the balance up until the bike goes over.
      const float balance = std::clamp(1.0f - in.pitch / in.wheelieFadeAngle, -1.0f, 1.0f) +
                            in.wheelieCreep * std::max(0.0f, in.leanHeldSeconds);
      // With a fade angle of 40, pitch 60, creep 0.1 and 3 seconds held, balance is -0.5 + 0.3 =
      // -0.2. The torque turns nose-down and the lift is cut to zero.
      k *= balance;
      r.liftScale = std::max(0.0f, balance);
    }
    r.apply = true;
    r.torqueZ = in.dt * k * kLeanTorqueScale * in.amount;
    r.liftScale *= in.amount;
    r.pivotFront = true;
  } else if (in.right && !in.leanForwardLocked) {
    const float k = in.inAirFrontWheel ? in.inAirRotationSpeed : in.groundedWeightFactorFrontWheel;
    r.apply = true;
    r.torqueZ = in.dt * k * -kLeanTorqueScale * in.amount;
    r.liftScale *= in.amount;
    r.pivotFront = false;
  } else if (!in.inAir && in.inAirFrontWheel && in.wheelieFadeAngle > 0.0f &&
             in.pitch > in.wheelieFadeAngle) {
    // Hands off the lean in a steep wheelie: the rider sits forward and the nose comes down.
    r.apply = true;
    r.torqueZ = in.dt * in.groundedWeightFactor * kLeanTorqueScale *
                std::max(-1.0f, 1.0f - in.pitch / in.wheelieFadeAngle);
    r.pivotFront = true;
    r.liftScale = 0.0f;
  }
  return r;
}

Touchdown JudgeTouchdown(const LandingRule& rule, float airSeconds, float pitch, float slope) {
  if (!(airSeconds >= rule.minAirSeconds)) return Touchdown::None;
  // Wrapping gives the shortest difference: pitch 350 on a slope of 10 becomes 340, then -20, so a
  // full turn in the air does not count as a bad angle.
  float off = std::fmod(pitch - slope, 360.0f);
  if (off > 180.0f) off -= 360.0f;
  if (off < -180.0f) off += 360.0f;
  if (rule.crashAngle > 0.0f && std::fabs(off) > rule.crashAngle) return Touchdown::Crash;
  return Touchdown::Clean;
}

// A normal of (0, 1) gives 0 degrees, and one leaning back equally, (-1, 1), gives 45.
float SlopeOfNormal(const Vec3& normal) { return glm::degrees(std::atan2(-normal.x, normal.y)); }

std::optional<Vec3> HopImpulse(bool inAir, bool inAirFrontWheel, float bodySpeed, float direction,
                               float hopHorizontal, float hopVertical) {
  // One wheel near the ground is enough to hop.
  if (inAir && inAirFrontWheel) return std::nullopt;
  if (!(bodySpeed < kHopSpeedLimit)) return std::nullopt;
  return Vec3(hopHorizontal * direction, hopVertical, 0.0f);
}

std::optional<Vec3> BridgeHopImpulse(bool inAir, bool inAirFrontWheel, float bodySpeed,
                                     float direction) {
  if (inAir && inAirFrontWheel) return std::nullopt;
  if (!(bodySpeed < kBridgeHopSpeedLimit)) return std::nullopt;
  return Vec3(direction * 10.0f, 15.0f, 0.0f);
}

// Rounding happens in tenths of a km/h: 7.03 gives 253.08, then 253, then 25.3.
float PedalKmh(float wheelSpeed) {
  // nearbyint rounds halves to even under the default rounding mode.
  return static_cast<float>(std::nearbyint(wheelSpeed * 36.0f)) * 0.1f;
}

float FieldOfViewStep(float fov, float bikeSpeed, float maxFieldOfView, float restingFov,
                      float speed, float dt) {
  if (bikeSpeed > 3.0f) {
    // The step is 5 * speed * dt rather than an easing toward the maximum, so the last one may end
    // slightly past it; the view then holds there.
    if (fov < maxFieldOfView) return mathf::Lerp(fov, fov + 5.0f, speed * dt);
    return fov;
  }
  return mathf::Lerp(fov, restingFov, speed * dt);
}

Aftermath ChooseAftermath(bool allowed, bool& alternateCall) {
  const Aftermath a = (allowed && alternateCall) ? Aftermath::Delayed : Aftermath::Failure;
  // The flag flips even when the delayed aftermath is not allowed, so such crashes still use up a
  // turn.
  alternateCall = !alternateCall;
  return a;
}

DelayedAftermath ChooseDelayedAftermath(bool& alternateCall_Funeral) {
  const DelayedAftermath a =
      alternateCall_Funeral ? DelayedAftermath::Animal : DelayedAftermath::Funeral;
  alternateCall_Funeral = !alternateCall_Funeral;
  return a;
}

}  // namespace tf::ride
