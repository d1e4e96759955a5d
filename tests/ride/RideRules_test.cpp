#include "ride/RideRules.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tf;
using namespace tf::ride;

namespace {

struct FlipCase {
  const char* name;
  std::vector<float> angles;  // one per frame
  std::vector<FlipKind> expected;
};

}  // namespace

TEST(FlipDetection, Table) {
  const FlipKind n = FlipKind::None, b = FlipKind::Back, f = FlipKind::Front;
  const std::vector<FlipCase> cases = {
      {"nose up through the window and past 320", {0, 90, 180, 215, 260, 330}, {n, n, n, n, n, b}},
      {"nose down through the window and under 30",
       {0, 300, 250, 214, 120, 20},
       {n, n, n, n, n, f}},
      {"jump over the window arms nothing", {0, 90, 205, 225, 330, 10}, {n, n, n, n, n, n}},
      {"window edges are open", {210, 220, 330, 10}, {n, n, n, n}},
      {"one flip per frame: armed and both limits", {215, 350}, {n, b}},
      {"armed flip survives until completed", {215, 100, 100, 340}, {n, n, n, b}},
      {"scored flip disarms", {215, 330, 10, 340}, {n, b, n, n}},
  };
  for (const auto& c : cases) {
    bool flip = false;
    ASSERT_EQ(c.angles.size(), c.expected.size()) << c.name;
    for (std::size_t i = 0; i < c.angles.size(); ++i) {
      EXPECT_EQ(DetectFlip(c.angles[i], flip), c.expected[i]) << c.name << " frame " << i;
    }
  }
}

TEST(FlipDetection, BackFlipScoredFrameNeverScoresFront) {
  // A flip armed in the window at 215 then a frame that is both > 320 is impossible with < 30,
  // but the front test runs after the back one within the same call: it must see flip clear.
  bool flip = true;
  EXPECT_EQ(DetectFlip(330.0f, flip), FlipKind::Back);
  EXPECT_FALSE(flip);
  EXPECT_EQ(DetectFlip(10.0f, flip), FlipKind::None);
}

TEST(MobileInput, TiltReplacedByButtonRead) {
  InputFlags f;
  MobileContext ctx;
  ctx.usingAccelerometer = true;
  ctx.landscape = true;
  ctx.tiltX = 0.2f;
  ApplyMobileInput(f, HeldButtons{}, ctx);
  EXPECT_FALSE(f.left);
  EXPECT_FALSE(f.leaning);

  // Buttons not read while finished or in a stunt: tilt leans.
  ctx.inStunt = true;
  ApplyMobileInput(f, HeldButtons{}, ctx);
  EXPECT_TRUE(f.left);
  EXPECT_TRUE(f.leaning);
  ctx.tiltX = -0.2f;
  f = {};
  ApplyMobileInput(f, HeldButtons{}, ctx);
  EXPECT_TRUE(f.right);
  EXPECT_FALSE(f.left);

  // Tilt needs landscape.
  ctx.landscape = false;
  f = {};
  ApplyMobileInput(f, HeldButtons{}, ctx);
  EXPECT_FALSE(f.right);
}

TEST(MobileInput, FinishedAndTutorialKeepForcedFlags) {
  HeldButtons held;
  held.accelerate = true;
  held.brake = true;
  held.left = true;

  // Finished: nothing cleared, nothing read.
  InputFlags f;
  f.brake = true;
  f.accelerate = false;
  MobileContext ctx;
  ctx.finished = true;
  ApplyMobileInput(f, held, ctx);
  EXPECT_TRUE(f.brake);
  EXPECT_FALSE(f.accelerate);
  EXPECT_FALSE(f.left);

  // Tutorial: not cleared, brake not read, the rest read.
  f = {};
  f.brake = true;
  ctx = {};
  ctx.inTutorial = true;
  held.brake = false;
  ApplyMobileInput(f, held, ctx);
  EXPECT_TRUE(f.brake);
  EXPECT_TRUE(f.accelerate);
  EXPECT_TRUE(f.left);
  EXPECT_TRUE(f.leaning);

  // Normal: cleared and read.
  f = {};
  f.reverse = true;
  ctx = {};
  held = {};
  held.brake = true;
  ApplyMobileInput(f, held, ctx);
  EXPECT_FALSE(f.reverse);
  EXPECT_TRUE(f.brake);

  // Controller in a stunt: throttle and lean not read, brake read.
  f = {};
  ctx = {};
  ctx.inStunt = true;
  held = {};
  held.accelerate = true;
  held.brake = true;
  ApplyMobileInput(f, held, ctx);
  EXPECT_FALSE(f.accelerate);
  EXPECT_TRUE(f.brake);
}

TEST(DesktopInput, Axes) {
  InputFlags f;
  ApplyDesktopInput(f, -1.0f, 1.0f, false, false);
  EXPECT_TRUE(f.left);
  EXPECT_FALSE(f.right);
  EXPECT_TRUE(f.leaning);
  EXPECT_TRUE(f.accelerate);
  EXPECT_FALSE(f.brake);
  ApplyDesktopInput(f, 0.0f, 0.0f, true, false);
  EXPECT_FALSE(f.leaning);
  EXPECT_TRUE(f.brake);
  EXPECT_FALSE(f.accelerate);
  ApplyDesktopInput(f, 0.5f, -1.0f, false, true);
  EXPECT_TRUE(f.right);
  EXPECT_TRUE(f.accelerate);
  EXPECT_TRUE(f.brake);
  EXPECT_FALSE(f.reverse);
}

TEST(Gear, Rules) {
  const float dt = 0.02f;
  DriveInput in;
  in.dt = dt;
  in.speedParam = 60.0f;

  // Forward drive: about -speed/2 * dt to each wheel.
  in.accelerate = true;
  in.bodySpeed = 3.0f;
  auto r = DecideDrive(in);
  EXPECT_FLOAT_EQ(r.wheelTorqueZ, -30.0f * dt);
  EXPECT_FALSE(r.lockWheels);
  EXPECT_FALSE(r.inReverse);
  // A trigger pulled part way drives that share.
  in.throttle = 0.25f;
  EXPECT_FLOAT_EQ(DecideDrive(in).wheelTorqueZ, r.wheelTorqueZ * 0.25f);
  in.throttle = 1.0f;

  // Brake wins: locked, no torque, with either throttle.
  in.brake = true;
  r = DecideDrive(in);
  EXPECT_TRUE(r.lockWheels);
  EXPECT_EQ(r.wheelTorqueZ, 0.0f);
  in.accelerate = false;
  in.reverse = true;
  in.bodySpeed = 0.0f;
  r = DecideDrive(in);
  EXPECT_TRUE(r.lockWheels);
  EXPECT_FALSE(r.inReverse);
  in.brake = false;

  // Reverse while rolling at 3: no torque, no gear change; below 1 it engages.
  in.bodySpeed = 3.0f;
  r = DecideDrive(in);
  EXPECT_EQ(r.wheelTorqueZ, 0.0f);
  EXPECT_FALSE(r.inReverse);
  in.bodySpeed = 0.9f;
  r = DecideDrive(in);
  EXPECT_EQ(r.wheelTorqueZ, 0.0f);
  EXPECT_TRUE(r.inReverse);
  in.inReverse = true;
  r = DecideDrive(in);
  EXPECT_FLOAT_EQ(r.wheelTorqueZ, 6.0f * dt);

  // Throttle in reverse gear: coasting until below 1, that step clears the gear only.
  in.reverse = false;
  in.accelerate = true;
  in.bodySpeed = 2.0f;
  r = DecideDrive(in);
  EXPECT_EQ(r.wheelTorqueZ, 0.0f);
  EXPECT_TRUE(r.inReverse);
  in.bodySpeed = 0.5f;
  r = DecideDrive(in);
  EXPECT_EQ(r.wheelTorqueZ, 0.0f);
  EXPECT_FALSE(r.inReverse);

  // Both held in forward gear below 1: drives forward and engages reverse.
  in.inReverse = false;
  in.reverse = true;
  r = DecideDrive(in);
  EXPECT_FLOAT_EQ(r.wheelTorqueZ, -30.0f * dt);
  EXPECT_TRUE(r.inReverse);
  // Then, moving at 1 or more, reverse torque only.
  in.inReverse = true;
  in.bodySpeed = 1.5f;
  r = DecideDrive(in);
  EXPECT_FLOAT_EQ(r.wheelTorqueZ, 6.0f * dt);
}

TEST(Lean, TorqueChoiceByWheel) {
  LeanInput in;
  in.dt = 0.02f;
  in.groundedWeightFactor = 20;
  in.groundedWeightFactorFrontWheel = 100;
  in.inAirRotationSpeed = 10;
  // Only the front wheel on the ground.
  in.inAir = true;
  in.inAirFrontWheel = false;
  in.left = true;
  auto r = DecideLean(in);
  EXPECT_TRUE(r.apply);
  EXPECT_TRUE(r.pivotFront);
  EXPECT_FLOAT_EQ(r.torqueZ, 0.02f * 10 * 100);
  in.left = false;
  in.right = true;
  r = DecideLean(in);
  EXPECT_FALSE(r.pivotFront);
  EXPECT_FLOAT_EQ(r.torqueZ, -0.02f * 100 * 100);
  // Both on the ground.
  in.inAir = false;
  in.right = false;
  in.left = true;
  EXPECT_FLOAT_EQ(DecideLean(in).torqueZ, 0.02f * 20 * 100);
  // A stick pushed part way leans that share, lift included.
  in.amount = 0.6f;
  EXPECT_FLOAT_EQ(DecideLean(in).torqueZ, 0.02f * 20 * 100 * 0.6f);
  EXPECT_FLOAT_EQ(DecideLean(in).liftScale, 0.6f);
  in.amount = 1.0f;
  // Both held: back wins. Tutorial lock passes on to forward.
  in.right = true;
  EXPECT_GT(DecideLean(in).torqueZ, 0.0f);
  in.leanBackLocked = true;
  EXPECT_LT(DecideLean(in).torqueZ, 0.0f);
  in.leanForwardLocked = true;
  EXPECT_FALSE(DecideLean(in).apply);
}

TEST(Lean, LiftGrowsWithSquaredSpeed) {
  EXPECT_EQ(LiftForce(15.0f, 0.0f), 0.0f);
  EXPECT_FLOAT_EQ(LiftForce(15.0f, 4.0f), 0.6f);
  EXPECT_FLOAT_EQ(LiftForce(15.0f, 16.0f) / LiftForce(15.0f, 4.0f), 4.0f);
}

TEST(Hop, Refusals) {
  EXPECT_FALSE(HopImpulse(true, true, 0.0f, 1.0f, 30, 50));
  auto h = HopImpulse(true, false, 4.9f, -1.0f, 30, 50);
  ASSERT_TRUE(h);
  EXPECT_EQ(*h, Vec3(-30, 50, 0));
  EXPECT_TRUE(HopImpulse(false, true, 0.0f, 1.0f, 30, 50));
  EXPECT_FALSE(HopImpulse(false, false, 5.0f, 1.0f, 30, 50));
  EXPECT_TRUE(BridgeHopImpulse(false, false, 9.9f, 1.0f));
  EXPECT_FALSE(BridgeHopImpulse(false, false, 10.0f, 1.0f));
  EXPECT_FALSE(BridgeHopImpulse(true, true, 0.0f, 1.0f));
  EXPECT_EQ(*BridgeHopImpulse(false, true, 0.0f, 2.0f), Vec3(20, 15, 0));
}

TEST(Effects, PedalKmhAndVolumes) {
  EXPECT_FLOAT_EQ(PedalKmh(2.25f), 8.1f);
  EXPECT_FLOAT_EQ(PedalKmh(0.0f), 0.0f);
  // 0.125 * 36 = 4.5 -> 4 (half to even); 0.375*36 = 13.5 -> 14.
  EXPECT_FLOAT_EQ(PedalKmh(0.125f), 0.4f);
  EXPECT_FLOAT_EQ(PedalKmh(0.375f), 1.4f);
  EXPECT_FLOAT_EQ(DustVolume(100.0f), 0.5f);
  EXPECT_FLOAT_EQ(DustVolume(250.0f), 1.0f);
  EXPECT_FALSE(DustEmits(0.5f, true, false, false, true, false));
  EXPECT_TRUE(DustEmits(0.6f, true, false, false, true, false));
  EXPECT_TRUE(DustEmits(0.0f, false, true, false, true, false));
  EXPECT_FALSE(DustEmits(0.0f, false, true, true, true, false));
  float p = 1.0f;
  p = RideSoundVolume(false, 10.0f, p, 0.01f);
  EXPECT_FLOAT_EQ(p, 0.5f);
  p = RideSoundVolume(false, 10.0f, p, 0.01f);
  EXPECT_FLOAT_EQ(p, 0.25f);
  EXPECT_FLOAT_EQ(RideSoundVolume(true, 4.0f, p, 0.01f), 0.1f);
  EXPECT_EQ(MyLean(true, false, true, false), -1);
  EXPECT_EQ(MyLean(true, true, true, false), 1);
  EXPECT_EQ(MyLean(false, false, true, true), 0);
}

TEST(Camera, FieldOfViewWidensAndReturns) {
  float fov = 58.0f;
  int steps = 0;
  float last = fov;
  while (fov < 60.0f && steps < 10000) {
    fov = FieldOfViewStep(fov, 10.0f, 60.0f, 58.0f, 1.0f, 0.02f);
    EXPECT_GT(fov, last);
    EXPECT_LT(fov - last, 0.2f);  // a little each step
    last = fov;
    ++steps;
  }
  EXPECT_GE(fov, 60.0f);
  EXPECT_LT(fov, 60.2f);
  EXPECT_EQ(FieldOfViewStep(fov, 10.0f, 60.0f, 58.0f, 1.0f, 0.02f), fov);
  for (int i = 0; i < 2000; ++i) fov = FieldOfViewStep(fov, 1.0f, 60.0f, 58.0f, 1.0f, 0.02f);
  EXPECT_NEAR(fov, 58.0f, 1e-3f);
}

TEST(Camera, VerticalDampingStep) {
  EXPECT_NEAR(CameraHeightStep(0.0f, 1.0f, 0.0f, 0.02f, 0.1f), 1.0f / 500.0f, 1e-7f);
  EXPECT_NEAR(CameraHeightStep(2.0f, 0.0f, 1.0f, 0.02f, 0.1f), 2.0f - 1.0f / 500.0f, 1e-6f);
  // The difference wraps like an angle.
  EXPECT_NEAR(CameraHeightStep(0.0f, 350.0f, 0.0f, 1.0f, 1.0f), -10.0f, 1e-4f);
}

TEST(Aftermath, CrashCycle) {
  bool alternateCall = false, funeral = false;
  std::vector<int> shown;  // 0 failure, 1 funeral, 2 animal
  for (int i = 0; i < 8; ++i) {
    if (ChooseAftermath(true, alternateCall) == Aftermath::Failure) {
      shown.push_back(0);
    } else {
      shown.push_back(ChooseDelayedAftermath(funeral) == DelayedAftermath::Funeral ? 1 : 2);
    }
  }
  EXPECT_EQ(shown, (std::vector<int>{0, 1, 0, 2, 0, 1, 0, 2}));
  // A refused aftermath still toggles.
  alternateCall = true;
  EXPECT_EQ(ChooseAftermath(false, alternateCall), Aftermath::Failure);
  EXPECT_FALSE(alternateCall);
  EXPECT_EQ(ChooseAftermath(true, alternateCall), Aftermath::Failure);
}
