#pragma once

#include <array>

namespace tf {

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
  static constexpr std::array<float, 8> kAhead = {0.5f, 1.5f, 3.0f, 4.5f, 6.0f, 8.0f, 10.0f, 13.0f};
  std::array<float, 8> groundAhead{};
  /// Slope of the ground under the bike, degrees, positive uphill.
  float groundSlope = 0;
  /// Flips are wanted (challenge levels) and how many are still missing.
  bool wantFlips = false;
};

struct BotAction {
  bool accelerate = false, brake = false, leanBack = false, leanForward = false, hop = false;
};

/// The reference rider's decisions: throttle, lean to stay level and land on both wheels,
/// brake before drops, hop over steps, and loop back flips off big jumps when flips are wanted.
class BotBrain {
 public:
  BotAction decide(const BotView& v, float dt);

  float cruiseSpeed = 11.0f;
  float maxSpeed = 15.0f;
  /// Upward speed at take-off from which a flip is tried.
  float flipTakeoffSpeed = 2.0f;

 private:
  bool flipping_ = false;
  float airTime_ = 0.0f;
  float hopCooldown_ = 0.0f;
};

}  // namespace tf
