#include "scenes/BotBrain.h"

#include <algorithm>
#include <cmath>

namespace tf {
namespace {

constexpr std::size_t kSamples = BotView::kAhead.size();
// Height of the body above the ground it stands on: where the wheels touch.
constexpr float kWheelDrop = 0.6f;

float ahead(std::size_t i) { return BotView::kAhead[i]; }

// Angle of the ground between two sample points ahead, in degrees.
float slopeBetween(const BotView& v, std::size_t a, std::size_t b) {
  float ha = v.groundAhead[a];
  float hb = v.groundAhead[b];
  if (std::isnan(ha) || std::isnan(hb)) return 0.0f;
  return std::atan2(hb - ha, ahead(b) - ahead(a)) * 57.29578f;
}

float wrapDegrees(float d) {
  while (d > 180.0f) d -= 360.0f;
  while (d < -180.0f) d += 360.0f;
  return d;
}

}  // namespace

BotLanding PredictLanding(const BotView& v) {
  BotLanding out;
  if (!(v.vx > 0.5f)) return out;
  constexpr float kStep = 0.02f;
  for (float t = kStep; t < 3.0f; t += kStep) {
    const float x = v.vx * t;
    const float y = v.vy * t - 4.905f * t * t;
    if (x > ahead(kSamples - 1)) return out;  // beyond what can be seen
    // Ground between the two samples around x; none over a gap.
    std::size_t k = 0;
    while (k + 1 < kSamples && ahead(k + 1) < x) ++k;
    float g, slope;
    if (x <= ahead(0)) {
      g = v.groundAhead[0];
      slope = slopeBetween(v, 0, 1);
    } else {
      const float ga = v.groundAhead[k], gb = v.groundAhead[k + 1];
      if (std::isnan(ga) || std::isnan(gb)) continue;
      const float f = (x - ahead(k)) / (ahead(k + 1) - ahead(k));
      g = ga + (gb - ga) * f;
      slope = slopeBetween(v, k, k + 1);
    }
    if (std::isnan(g)) continue;
    if (y - kWheelDrop <= g) {
      out.found = true;
      out.time = t;
      out.slope = slope;
      return out;
    }
  }
  return out;
}

BotAction BotBrain::carefully(const BotView& v, float dt) {
  BotAction a;
  a.accelerate = true;
  bool steep = false;
  // Only the ground it can see: a gap shows no slope.
  for (std::size_t i = 0; i + 1 < 4; ++i) {
    if (slopeBetween(v, i, i + 1) < -carefulSteep) steep = true;
  }
  if (v.groundSlope < -carefulSteep) steep = true;
  const bool grounded = v.rearOnGround || v.frontOnGround;
  if (steep && v.vx > carefulSpeed) {
    a.accelerate = false;
    a.brake = grounded;
  }
  if (grounded) followLesson(v, dt, a);
  return a;
}

BotAction BotBrain::decide(const BotView& v, float dt) {
  if (careful) return carefully(v, dt);
  BotAction a;
  bool grounded = v.rearOnGround || v.frontOnGround;
  airTime_ = grounded ? 0.0f : airTime_ + dt;
  hopCooldown_ = std::max(0.0f, hopCooldown_ - dt);
  const bool wantFlips = v.wantBackFlip || v.wantFrontFlip;

  // Throttle toward cruising speed; brake when a drop or gap is close and we are fast.
  float lowest = 0.0f, highest = 0.0f;
  bool gapAhead = false;
  for (std::size_t i = 1; i < 5; ++i) {
    float h = v.groundAhead[i];
    if (std::isnan(h)) {
      gapAhead = true;
    } else {
      lowest = std::min(lowest, h);
    }
  }
  for (std::size_t i = 0; i < kSamples; ++i) {
    if (!std::isnan(v.groundAhead[i])) highest = std::max(highest, v.groundAhead[i]);
  }
  bool dropAhead = lowest < -2.5f;
  float target = dropAhead && !gapAhead ? cruiseSpeed * 0.6f : cruiseSpeed;
  if (gapAhead) target = maxSpeed;  // gaps want speed, drops want control
  // A tall kicker ahead is a flip chance: arrive fast enough to fly long.
  if (wantFlips && highest > 1.5f) target = maxSpeed + 3.0f;
  if (wantFlips && !dropAhead) target = std::max(target, flipCruiseSpeed);
  a.accelerate = v.vx < target;
  a.brake = grounded && v.vx > target + 2.0f;

  if (grounded) {
    flip_ = 0;
    // Keep the body parallel to the ground ahead so neither wheel lifts too far.
    float want = 0.5f * (v.groundSlope + slopeBetween(v, 0, 2));
    float err = v.pitch - want;
    if (err > 12.0f || (err > 4.0f && v.pitchRate > 40.0f)) a.leanForward = true;
    if (err < -12.0f || (err < -4.0f && v.pitchRate < -40.0f)) a.leanBack = true;
    // Up a kicker's face toward its lip with a flip to do: keep the nose up, and at the lip
    // throw the body the way the flip turns.
    if (wantFlips && v.groundSlope > 15.0f) {
      bool lipNear = false;
      for (std::size_t i = 0; i < 3; ++i)
        lipNear = lipNear || std::isnan(v.groundAhead[i]) || v.groundAhead[i] < -1.0f;
      a.leanForward = lipNear && !v.wantBackFlip;
      a.leanBack = lipNear && v.wantBackFlip;
    }
    // A step up right ahead: hop.
    float step = v.groundAhead[1];
    if (!std::isnan(step) && step > 0.6f && hopCooldown_ == 0.0f && v.vx < 5.0f) {
      a.hop = true;
      hopCooldown_ = 1.6f;
    }
    lastPitch_ = v.pitch;
    followLesson(v, dt, a);
    return a;
  }

  BotAction fly = air(v, dt);
  fly.accelerate = a.accelerate;
  return fly;
}

void BotBrain::followLesson(const BotView& v, float dt, BotAction& a) {
  // A new hint: use its control for a moment, as a player trying it would. The hop lesson
  // holds the bike until a hop, so a hop is tried again while its hint stays.
  if (v.lesson != lesson_) {
    lesson_ = v.lesson;
    lessonLeft_ = lessonSeconds;
  }
  const bool trying = lessonLeft_ > 0.0f;
  lessonLeft_ = std::max(0.0f, lessonLeft_ - dt);
  switch (lesson_) {
    case BotLesson::None:
    case BotLesson::Throttle:
      break;
    case BotLesson::Brake:
      if (trying) {
        a.brake = true;
        a.accelerate = false;
      }
      break;
    case BotLesson::Reverse:
      if (trying) {
        a.reverse = true;
        a.accelerate = false;
      }
      break;
    case BotLesson::LeanBack:
      if (trying) {
        a.leanBack = true;
        a.leanForward = false;
      }
      break;
    case BotLesson::LeanForward:
      if (trying) {
        a.leanForward = true;
        a.leanBack = false;
      }
      break;
    case BotLesson::Hop:
      if (hopCooldown_ == 0.0f) {
        a.hop = true;
        hopCooldown_ = 1.6f;
      }
      break;
  }
}

BotAction BotBrain::air(const BotView& v, float dt) {
  BotAction a;
  const float rose = wrapDegrees(v.pitch - lastPitch_);
  lastPitch_ = v.pitch;
  const BotLanding land = PredictLanding(v);

  // Just off the ground on a long flight, with flips still wanted: go for one.
  if (flip_ == 0 && airTime_ <= 0.2f && (v.wantBackFlip || v.wantFrontFlip) && land.found &&
      land.time >= flipAirtime) {
    flip_ = v.wantBackFlip ? 1 : -1;
    turned_ = v.pitch;
    flightLeft_ = land.time;
  }
  if (flip_ != 0) {
    turned_ += rose;
    flightLeft_ = land.found ? land.time : std::max(0.0f, flightLeft_ - dt);
    // Come round to the landing slope one whole turn on, at an even rate, done just before
    // the wheels touch.
    const float goal = (land.found ? land.slope : 0.0f) + 360.0f * static_cast<float>(flip_);
    const float left = goal - turned_;
    float rate = std::clamp(left / std::max(flightLeft_ - flipFinishLead, 0.05f), -420.0f, 420.0f);
    // Never faster than the lean can stop by the goal, or the bike lands still spinning.
    const float stoppable = std::sqrt(2.0f * flipBraking * std::fabs(left));
    rate = std::clamp(rate, -stoppable, stoppable);
    const float err = rate - v.pitchRate;
    a.leanBack = err > 25.0f;
    a.leanForward = err < -25.0f;
    return a;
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
