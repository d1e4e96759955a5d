#include "scenes/BotBrain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace tf;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

BotView flatBelow(float depth) {
  BotView v;
  v.groundAhead.fill(-depth);
  return v;
}

}  // namespace

TEST(BotBrain, PredictsWhereAFlightMeetsTheGround) {
  struct Case {
    const char* name;
    float vx, vy, depth;
    bool gapUnderFirstSamples;
    bool found;
    float time;
  };
  // Touch-down when the wheels (0.6 below the body) reach the ground: 0.6 + depth below.
  const Case cases[] = {
      {"up and over a drop", 6.0f, 4.0f, 3.0f, false, true,
       (4.0f + std::sqrt(16.0f + 4 * 4.905f * 2.4f)) / 9.81f},
      {"level onto ground just below", 6.0f, 0.0f, 0.0f, false, true, 0.02f},
      // The far side is first seen at the fourth sample, 4.5 ahead; by then the flight is below it.
      {"over a gap to the far side", 6.0f, 2.0f, 1.0f, true, true, 4.5f / 6.0f},
      {"beyond what can be seen", 14.0f, 6.0f, 3.0f, false, false, 0.0f},
      {"standing still", 0.0f, 0.0f, 1.0f, false, false, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BotView v = flatBelow(c.depth);
    v.vx = c.vx;
    v.vy = c.vy;
    if (c.gapUnderFirstSamples) v.groundAhead[0] = v.groundAhead[1] = v.groundAhead[2] = kNaN;
    const BotLanding l = PredictLanding(v);
    EXPECT_EQ(l.found, c.found);
    if (c.found) {
      EXPECT_NEAR(l.time, c.time, 0.04f);
    }
  }
}

TEST(BotBrain, StartsTheFlipTheLevelStillWantsOnlyOnALongFlight) {
  struct Case {
    const char* name;
    bool back, front;
    float depth;
    int flip;
  };
  const Case cases[] = {
      {"back wanted first", true, true, 4.0f, 1},
      {"front only", false, true, 4.0f, -1},
      {"none wanted", false, false, 4.0f, 0},
      {"flight too short", true, true, 0.3f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BotBrain brain;
    BotView v = flatBelow(c.depth);
    v.vx = 6.0f;
    v.vy = 3.0f;
    v.pitch = 30.0f;
    v.wantBackFlip = c.back;
    v.wantFrontFlip = c.front;
    const BotAction a = brain.decide(v, 1.0f / 120.0f);
    EXPECT_EQ(brain.flipping(), c.flip);
    EXPECT_EQ(a.leanBack, c.flip > 0);
    if (c.flip < 0) {
      EXPECT_TRUE(a.leanForward);
    }
  }
}

TEST(BotBrain, FlipComesRoundToTheLandingSlopeInTime) {
  // A body that turns under the lean buttons at a fixed rate of change, in a ballistic
  // flight over flat ground; the rider must end one whole turn on, not spinning hard.
  for (int kind : {1, -1}) {
    SCOPED_TRACE(kind);
    BotBrain brain;
    const float dt = 1.0f / 120.0f, accel = 700.0f;  // degrees per second squared
    float pitch = 25.0f, turned = 25.0f, rate = 0.0f;
    float y = 0.0f, vy = 5.0f;
    const float ground = -3.5f;  // below the take-off body height, as off the flip ramp
    float t = 0.0f;
    for (; t < 3.0f; t += dt) {
      BotView v;
      v.vx = 6.0f;
      v.vy = vy;
      v.pitch = pitch;
      v.pitchRate = rate;
      v.groundAhead.fill(ground - y);
      v.wantBackFlip = kind > 0;
      v.wantFrontFlip = kind < 0;
      const BotAction a = brain.decide(v, dt);
      rate = std::clamp(
          rate + accel * dt * (static_cast<float>(a.leanBack) - static_cast<float>(a.leanForward)),
          -400.0f, 400.0f);
      turned += rate * dt;
      pitch = std::remainder(turned, 360.0f);
      vy -= 9.81f * dt;
      y += vy * dt;
      if (y - 0.6f <= ground) break;
    }
    EXPECT_GT(t, 1.2f) << "a long flight";
    EXPECT_NEAR(turned, 360.0f * static_cast<float>(kind), 30.0f);
    EXPECT_LT(std::fabs(rate), 200.0f);
  }
}

TEST(BotBrain, UsesTheControlEachTutorialHintAsksFor) {
  struct Case {
    BotLesson lesson;
    bool BotAction::*control;
  };
  const Case cases[] = {
      {BotLesson::Brake, &BotAction::brake},
      {BotLesson::Reverse, &BotAction::reverse},
      {BotLesson::LeanBack, &BotAction::leanBack},
      {BotLesson::LeanForward, &BotAction::leanForward},
      {BotLesson::Hop, &BotAction::hop},
  };
  const float dt = 1.0f / 120.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.lesson));
    BotBrain brain;
    BotView v = flatBelow(0.6f);
    v.rearOnGround = v.frontOnGround = true;
    v.vx = 1.0f;
    EXPECT_FALSE(brain.decide(v, dt).*c.control) << "no hint yet";
    v.lesson = c.lesson;
    int used = 0;
    for (float t = 0.0f; t < 2.0f; t += dt) used += (brain.decide(v, dt).*c.control) ? 1 : 0;
    if (c.lesson == BotLesson::Hop) {
      // The hop lesson holds the bike until a hop is made: tried again while the hint stays.
      EXPECT_EQ(used, 2);
    } else {
      // A moment, as a player tries it; the ride then goes on.
      EXPECT_NEAR(used * dt, brain.lessonSeconds, 2 * dt);
    }
  }
}
