#pragma once

#include <array>

namespace tf {

/// The control a tutorial hint on screen asks for.
enum class BotLesson { None, Throttle, Brake, Reverse, LeanBack, LeanForward, Hop };

/// What the reference rider sees each frame: what a player sees on screen.
struct BotView {
  /// Body pitch in degrees, -180..180, positive nose up.
  float pitch = 0;
  /// Pitch rate in degrees per second, positive nose up.
  float pitchRate = 0;
  /// Speed along the track (+x) and upward, units per second.
  float vx = 0, vy = 0;
  bool rearOnGround = false, frontOnGround = false;
  /// Ground height relative to the body at these distances ahead (NaN where no ground is seen).
  static constexpr std::array<float, 7> kAhead = {0.5f, 1.5f, 3.0f, 4.5f, 6.5f, 9.0f, 12.0f};
  std::array<float, 7> groundAhead{};
  /// Slope of the ground under the bike, degrees, positive uphill.
  float groundSlope = 0;
  /// Flips the level still asks for (the challenge briefing and the stunt counter).
  bool wantBackFlip = false, wantFrontFlip = false;
  /// The tutorial hint showing, if any.
  BotLesson lesson = BotLesson::None;
};

struct BotAction {
  bool accelerate = false, brake = false, reverse = false, leanBack = false, leanForward = false,
       hop = false;
};

/// Where a ballistic flight from here meets the ground seen ahead.
struct BotLanding {
  bool found = false;
  float time = 0;   // seconds from now
  float slope = 0;  // degrees, positive uphill
};
BotLanding PredictLanding(const BotView& v);

/// The reference rider's decisions: throttle, lean to stay level and land on both wheels,
/// brake before drops, hop over steps, turn back or front flips off big jumps when the
/// level asks for them, and use the control a tutorial hint asks for.
class BotBrain {
 public:
  BotAction decide(const BotView& v, float dt);

  /// The careful player instead of the reference rider: holds the throttle and brakes where
  /// the ground ahead falls away steeply or drops, and does nothing else (no lean, no hop, no
  /// flip; the tutorial hints are still followed).
  bool careful = false;
  /// The careful player's limits: the downhill (degrees) it brakes for, and how fast it
  /// lets the bike go there.
  float carefulSteep = 14.0f;
  float carefulSpeed = 7.0f;

  float cruiseSpeed = 11.0f;
  float maxSpeed = 15.0f;
  /// Cruising speed while flips are still wanted: flights off kickers need it.
  float flipCruiseSpeed = 13.0f;
  /// Shortest flight, in seconds, the rider starts a flip in.
  float flipAirtime = 0.95f;
  /// Seconds before touch-down by which the flip should be round.
  float flipFinishLead = 0.3f;
  /// How fast the lean slows a turning bike in the air, degrees per second squared (kept
  /// below what the bike does so the rider brakes early enough).
  float flipBraking = 700.0f;

  /// How long the rider uses the control a new tutorial hint asks for.
  float lessonSeconds = 0.3f;

  /// +1 while turning a back flip, -1 a front flip, 0 otherwise.
  int flipping() const { return flip_; }

 private:
  BotAction air(const BotView& v, float dt);
  BotAction carefully(const BotView& v, float dt);
  void followLesson(const BotView& v, float dt, BotAction& a);

  int flip_ = 0;
  float turned_ = 0.0f;  // rotation since take-off, degrees, nose up positive
  float lastPitch_ = 0.0f;
  float flightLeft_ = 0.0f;
  float airTime_ = 0.0f;
  float hopCooldown_ = 0.0f;
  BotLesson lesson_ = BotLesson::None;
  float lessonLeft_ = 0.0f;
};

}  // namespace tf
