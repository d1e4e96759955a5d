#include "scenes/BotBrain.h"

#include <algorithm>
#include <cmath>

namespace tf {
namespace {

// Angle of the ground between two sample points ahead, in degrees.
float slopeBetween(const BotView& v, int a, int b) {
  float ha = v.groundAhead[static_cast<std::size_t>(a)];
  float hb = v.groundAhead[static_cast<std::size_t>(b)];
  if (std::isnan(ha) || std::isnan(hb)) return 0.0f;
  float dx = BotView::kAhead[static_cast<std::size_t>(b)] - BotView::kAhead[static_cast<std::size_t>(a)];
  return std::atan2(hb - ha, dx) * 57.29578f;
}

}  // namespace

BotAction BotBrain::decide(const BotView& v, float dt) {
  BotAction a;
  bool grounded = v.rearOnGround || v.frontOnGround;
  airTime_ = grounded ? 0.0f : airTime_ + dt;
  hopCooldown_ = std::max(0.0f, hopCooldown_ - dt);

  // Throttle toward cruising speed; brake when a drop or gap is close and we are fast.
  float lowest = 0.0f;
  bool gapAhead = false;
  for (std::size_t i = 1; i < 5; ++i) {
    float h = v.groundAhead[i];
    if (std::isnan(h)) {
      gapAhead = true;
    } else {
      lowest = std::min(lowest, h);
    }
  }
  bool dropAhead = lowest < -2.5f;
  float target = dropAhead && !gapAhead ? cruiseSpeed * 0.6f : cruiseSpeed;
  if (gapAhead) target = maxSpeed;  // gaps want speed, drops want control
  a.accelerate = v.vx < target;
  a.brake = grounded && v.vx > target + 2.0f;

  if (grounded) {
    flipping_ = false;
    // Keep the body parallel to the ground ahead so neither wheel lifts too far.
    float want = 0.5f * (v.groundSlope + slopeBetween(v, 0, 2));
    float err = v.pitch - want;
    if (err > 12.0f || (err > 4.0f && v.pitchRate > 40.0f)) a.leanForward = true;
    if (err < -12.0f || (err < -4.0f && v.pitchRate < -40.0f)) a.leanBack = true;
    // A step up right ahead: hop.
    float step = v.groundAhead[1];
    if (!std::isnan(step) && step > 0.6f && hopCooldown_ == 0.0f && v.vx < 5.0f) {
      a.hop = true;
      hopCooldown_ = 1.6f;
    }
    return a;
  }

  // In the air.
  if (v.wantFlips && (flipping_ || (airTime_ < 0.25f && v.vy > flipTakeoffSpeed))) {
    flipping_ = true;
    // Keep rotating nose-up until the body comes round to level again.
    bool nearlyRound = v.pitch < -20.0f && v.pitch > -60.0f;
    if (nearlyRound) flipping_ = false;
    a.leanBack = flipping_;
    if (flipping_) return a;
  }
  // Match the landing slope: aim slightly nose-down on the way down.
  float landing = slopeBetween(v, 2, 4);
  float want = v.vy < 0 ? std::clamp(landing, -35.0f, 35.0f) : 5.0f;
  float predicted = v.pitch + v.pitchRate * 0.25f;
  float err = predicted - want;
  if (err > 8.0f) a.leanForward = true;
  if (err < -8.0f) a.leanBack = true;
  return a;
}

}  // namespace tf
