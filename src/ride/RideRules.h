#pragma once

// The ride's rules that need no scene: input mapping, gear and lean choices, flip scoring,
// effect volumes and camera easing. The behaviours call these so the rules can be tested
// one by one without physics.

#include <optional>

#include "platform/core/Math.h"

namespace tf::ride {

/// The bike's six input flags.
struct InputFlags {
  bool accelerate = false;
  bool brake = false;
  bool reverse = false;
  bool left = false;     // lean back
  bool right = false;    // lean forward
  bool leaning = false;  // either lean is held
};

/// Held state of the named on-screen buttons this frame.
struct HeldButtons {
  bool accelerate = false;
  bool reverse = false;
  bool left = false;
  bool right = false;
  bool brake = false;
};

struct MobileContext {
  bool usingAccelerometer = false;
  bool landscape = false;
  float tiltX = 0.0f;
  bool finished = false;    // past the finish line: the player's buttons no longer ride
  bool inTutorial = false;  // a tutorial hint holds the bike
  bool inStunt = false;     // the controller's own flag, not the rider's
};

/// Touch-and-tilt input. The button read replaces the tilt result whenever it runs.
void ApplyMobileInput(InputFlags& f, const HeldButtons& held, const MobileContext& ctx);

/// Keyboard and joystick input; reverse is never set here.
void ApplyDesktopInput(InputFlags& f, float horizontal, float vertical, bool joyButton1,
                       bool joyButton2);

enum class FlipKind { None, Back, Front };

/// One frame of flip detection on the body's z angle (degrees, 0-360, nose up grows).
/// `flip` is the armed state carried between frames. At most one flip per call.
FlipKind DetectFlip(float z, bool& flip);

inline constexpr int kFlipPoints = 200;

/// Gear, drive and wheel locks of one physics step.
struct DriveInput {
  bool accelerate = false;
  bool reverse = false;
  bool brake = false;
  bool inReverse = false;
  float bodySpeed = 0.0f;    // magnitude of the frame's velocity
  float speedParam = 60.0f;  // the bike's `speed`
  float rootQz = 0.0f;       // z of the bike root's local rotation quaternion
  float dt = 0.02f;
  float throttle = 1.0f;  // share of the full drive (a pad trigger part way); keys give 1
};

struct DriveResult {
  bool lockWheels = false;    // the final lock decision, both wheels
  float wheelTorqueZ = 0.0f;  // impulse torque given to each wheel this step
  bool inReverse = false;
};

DriveResult DecideDrive(const DriveInput& in);

inline constexpr float kGearChangeSpeed = 1.0f;
inline constexpr float kReverseTorqueDivisor = 10.0f;
inline constexpr float kLeanTorqueScale = 100.0f;
inline constexpr float kLiftDivisor = 100.0f;
inline constexpr float kLiftPointDrop = 0.5f;
inline constexpr float kGroundProbeLength = 0.6f;
inline constexpr float kTouchdownReach = 0.08f;  // below a tyre, ground counts as touched
inline constexpr float kFinishBrakingDrag = 10.0f;
inline constexpr float kFinishBrakingRate = 3.0f;
inline constexpr float kFinishStopSpeed = 0.2f;
inline constexpr float kAngularDragAfterStop = 2.0f;
// A wheel that came off in a crash rolls out like one in dirt, instead of rolling to and fro in
// a dip (and back into the heap) for as long as the failure screen stays up.
inline constexpr float kLooseWheelAngularDrag = 3.0f;
inline constexpr float kHopSpeedLimit = 5.0f;
inline constexpr float kBridgeHopSpeedLimit = 10.0f;
inline constexpr float kSlowDownDivisor = 5.0f;

struct LeanInput {
  bool left = false;
  bool right = false;
  bool leanBackLocked = false;  // a tutorial hint forbids this lean for now
  bool leanForwardLocked = false;
  bool inAir = false;            // rear wheel has no ground below
  bool inAirFrontWheel = false;  // front wheel has no ground below
  float groundedWeightFactor = 20.0f;
  float groundedWeightFactorFrontWheel = 100.0f;
  float inAirRotationSpeed = 10.0f;
  float dt = 0.02f;
  // A wheelie on the ground balances: the lean-back pull fades as the nose rises, turns into a
  // push down past wheelieFadeAngle degrees (0 keeps the pull whole), and the balance point
  // climbs by wheelieCreep per second the lean is held, so a held wheelie goes over only after
  // a while.
  float pitch = 0.0f;  // degrees, nose up positive, against the ground under the rear wheel
  float leanHeldSeconds = 0.0f;
  float wheelieFadeAngle = 0.0f;
  float wheelieCreep = 0.0f;
  float amount = 1.0f;  // share of the full lean (a pad stick part way); keys give 1
};

struct LeanResult {
  bool apply = false;
  float torqueZ = 0.0f;
  bool pivotFront = false;  // lift acts under the front wheel (lean back) or the rear
  float liftScale = 1.0f;   // share of the speed-driven lift that applies
};

LeanResult DecideLean(const LeanInput& in);

/// How a touchdown after a jump went. A first wheel that meets the ground with the bike more
/// than crashAngle degrees off the slope under it throws the rider; a second wheel down within
/// perfectWindow seconds of the first makes it a perfect landing.
enum class Touchdown { None, Clean, Crash };
struct LandingRule {
  float minAirSeconds = 0.3f;  // shorter hops are not landings
  float crashAngle = 0.0f;     // 0: any angle is survived
  float perfectWindow = 0.1f;
};
/// pitch and slope in degrees (nose up / rising ahead positive).
Touchdown JudgeTouchdown(const LandingRule& rule, float airSeconds, float pitch, float slope);
/// Degrees of a ground normal's slope about the viewing axis, rising ahead positive.
float SlopeOfNormal(const Vec3& normal);

/// Size of the lift force: grows with the square of the speed.
inline float LiftForce(float wheelieStrength, float speedSquared) {
  return wheelieStrength * speedSquared / kLiftDivisor;
}

/// Hop impulse, or nothing when both wheels are airborne or the bike is too fast.
std::optional<Vec3> HopImpulse(bool inAir, bool inAirFrontWheel, float bodySpeed, float direction,
                               float hopHorizontal, float hopVertical);
std::optional<Vec3> BridgeHopImpulse(bool inAir, bool inAirFrontWheel, float bodySpeed,
                                     float direction);

/// Rear-wheel speed in km/h to one decimal, halves to even.
float PedalKmh(float wheelSpeed);

/// Rolling-dust sound volume.
inline float DustVolume(float speed) { return mathf::Clamp01(speed / 200.0f); }

/// Whether the dust shows: moving with throttle, or reversing on the ground.
inline bool DustEmits(float speed, bool accelerate, bool reverse, bool crash, bool onGround,
                      bool inAir) {
  return (speed > 0.5f && accelerate) || (reverse && !crash && onGround && !inAir);
}

inline constexpr float kRideSoundFrame = 1.0f / 120.0f;
/// Ride-sound volume: speed-driven on the ground, halving each frame in the air.
inline float RideSoundVolume(bool onGround, float speed, float pitch, float dt) {
  return onGround ? speed / 0.4f * dt : mathf::LerpUnclamped(pitch, 0.0f, 0.5f);
}

/// Pedal animation parameter "mylean".
inline int MyLean(bool left, bool delay, bool right, bool delayFront) {
  if (left && !delay) return -1;
  if (right && !delayFront) return 1;
  return 0;
}

/// Unclamped-difference angle interpolation: the difference is wrapped to -180..180 first.
inline float LerpAngle(float a, float b, float t) {
  return a + mathf::DeltaAngle(a, b) * mathf::Clamp01(t);
}

/// Side-on camera height after one step.
inline float CameraHeightStep(float current, float targetY, float offsetY, float dt,
                              float yDamping) {
  return LerpAngle(current, targetY + offsetY, dt * yDamping);
}

/// Field of view after one step: widens while faster than 3, returns to rest otherwise.
float FieldOfViewStep(float fov, float bikeSpeed, float maxFieldOfView, float restingFov,
                      float speed, float dt);

/// Easing of the rider's goal weights: start toward end by the fraction speed.
inline float ChangeIkWeight(float start, float end, float speed) {
  return mathf::Lerp(start, end, speed);
}

/// What a crash leads to.
enum class Aftermath { Failure, Delayed };
/// What the delayed aftermath shows.
enum class DelayedAftermath { Funeral, Animal };

/// Crash: the delayed aftermath only when allowed and every other crash; toggles the flag.
Aftermath ChooseAftermath(bool allowed, bool& alternateCall);
/// Delayed aftermath: the funeral and the animal take turns; toggles the flag.
DelayedAftermath ChooseDelayedAftermath(bool& alternateCall_Funeral);

}  // namespace tf::ride
