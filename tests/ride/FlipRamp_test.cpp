#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "RideFixture.h"
#include "data/GameLayers.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/Physics.h"
#include "ride/RideRules.h"
#include "scenes/BotBrain.h"
#include "scenes/ReferenceRider.h"
#include "support/StandardEngine.h"
#include "track/TrackContent.h"
#include "track/TrackTemplates.h"

using namespace tf;

namespace {

float wrap(float d) {
  if (d > 180.0f) d -= 360.0f;
  if (d < -180.0f) d += 360.0f;
  return d;
}

struct Flight {
  bool flew = false;
  float turned = 0;  // degrees from take-off to touch-down, nose up positive
  bool crashed = false;
  bool standing = false;
};

// A flip-ramp piece of the content at x = 0 behind a flat run-up; the bike starts at rest
// `runUp` before it and holds the throttle to the lip. In the air a player's script: hold the
// lean from take-off until the bike has turned `holdTo` degrees, let it turn on, and lean the
// other way from `counterFrom` degrees to slow it for the landing; once the flip has counted,
// bring the nose in line with the ground below, as a player watching the landing does.
// Builds the piece at x = 0 behind a flat run-up and a run-out after it; the bike at rest at
// -runUp.
Motorcycle_Controller* BuildFlipRamp(float runUp, const std::string& name = "Flip Ramp") {
  IK_Snap1::alternateCall = false;
  IK_Snap1::alternateCall_Funeral = false;
  Motorcycle_Controller::score = 0;
  const track::TrackContentResult& content = track::TrackContentAsset();
  EXPECT_TRUE(content.content) << content.error;
  const track::SegmentDef* piece = nullptr;
  if (content.content) {
    for (const track::SegmentDef& d : content.content->middle) {
      if (d.name == name) piece = &d;
    }
  }
  EXPECT_NE(piece, nullptr);
  if (!piece) return nullptr;
  BuildGroundProfile("RunUp", {{-runUp - 10.0f, 0}, {0.5f, 0}}, "dirt", 6, -2, false);
  Template noBike("Bike", []() -> GameObject& { return GameObject::Create("NoBike"); });
  Instantiate(track::MakeSegmentTemplate(*piece, track::SegmentRole::Middle, noBike), Vec3(0.0f),
              quat::Identity());
  const Vec2 end = track::SegmentEnd(*piece);
  BuildGroundProfile("RunOut", {{end.x - 0.5f, end.y}, {end.x + 60.0f, end.y}}, "dirt", 6, -2,
                     false);
  GameObject& bike = Instantiate(ride::MakeBikeTemplate(ride::DefaultBikeConfig(), {}),
                                 Vec3(-runUp, 0.02f, 0), quat::Identity());
  return bike.GetComponent<Motorcycle_Controller>();
}

Flight RideFlipRamp(KeyCode lean, float runUp, float holdTo, float counterFrom,
                    const std::string& piece = "Flip Ramp") {
  StandardEngine engine;
  Motorcycle_Controller* mc = BuildFlipRamp(runUp, piece);
  if (!mc) return {};
  auto* in = Input::system();
  const KeyCode counter = lean == KeyCode::LeftArrow ? KeyCode::RightArrow : KeyCode::LeftArrow;

  Flight f;
  int phase = 0;
  float last = 0, airTime = 0;
  in->keyDown(KeyCode::UpArrow);
  for (int i = 0; i < 1500; ++i) {
    engine.frame(20000);
    const bool air = mc->inAir && mc->inAirFrontWheel;
    const float z = mc->bodyAngleZ();
    if (phase == 0 && air && mc->body->position().x > 5.0f) {
      phase = 1;
      f.flew = true;
      in->keyUp(KeyCode::UpArrow);
      in->keyDown(lean);
      last = z;
    }
    if (phase == 0) continue;
    f.turned += wrap(z - last);
    last = z;
    if (air) airTime += 0.02f;
    if (phase == 1 && std::fabs(f.turned) > holdTo) {
      in->keyUp(lean);
      phase = 2;
    }
    if (phase == 2 && std::fabs(f.turned) > counterFrom) {
      in->keyDown(counter);
      phase = 3;
    }
    const bool counted = Motorcycle_Controller::score > 0;
    if (phase >= 3 || (phase == 2 && counted)) {
      phase = 4;
      RaycastHit below;
      const int ground = ~((1 << layers::kMotorcycle) | (1 << layers::kRagdoll));
      if (Physics::Raycast(mc->body->position(), Vec3(0, -1, 0), below, 30.0f, ground,
                           QueryTriggerInteraction::Ignore)) {
        // Where the nose will be a moment from now, against the ground under the bike.
        const float spin = glm::degrees(mc->body->angularVelocity().z);
        const float off = wrap(z - ride::SlopeOfNormal(below.normal) + spin * 0.25f);
        // Before the flip counts, only slow the turn; after, steer either way.
        const bool spinBack = lean == KeyCode::LeftArrow;
        const bool back = off < -10.0f && (counted || !spinBack);
        const bool forward = off > 10.0f && (counted || spinBack);
        if (back)
          in->keyDown(KeyCode::LeftArrow);
        else
          in->keyUp(KeyCode::LeftArrow);
        if (forward)
          in->keyDown(KeyCode::RightArrow);
        else
          in->keyUp(KeyCode::RightArrow);
      }
    }
    if (mc->onGround && airTime > 0.3f) break;
  }
  in->keyUp(lean);
  in->keyUp(counter);
  for (int k = 0; k < 75; ++k) engine.frame(20000);
  f.crashed = Motorcycle_Controller::crash;
  f.standing = mc->onGround && !mc->inAir && !mc->inAirFrontWheel;
  return f;
}

}  // namespace

TEST(FlipRamp, BackFlipOffTheContentPieceLands) {
  // Run-ups of a short and a longer flat piece: the flip must not need a perfect arrival. The
  // long ramp is where the first challenge teaches the flip.
  for (const char* piece : {"Flip Ramp", "Big Air"}) {
    for (float runUp : {25.0f, 35.0f}) {
      SCOPED_TRACE(std::string(piece) + " " + std::to_string(runUp));
      const Flight f = RideFlipRamp(KeyCode::LeftArrow, runUp, 250.0f, 330.0f, piece);
      ASSERT_TRUE(f.flew);
      EXPECT_GT(f.turned, 250.0f) << "turned nose-up, most of a turn";
      EXPECT_EQ(Motorcycle_Controller::score, ride::kFlipPoints);
      EXPECT_FALSE(f.crashed);
      EXPECT_TRUE(f.standing);
    }
  }
}

TEST(FlipRamp, FrontFlipOffTheContentPieceLands) {
  for (float runUp : {25.0f, 35.0f}) {
    SCOPED_TRACE(runUp);
    // Off the lip the nose points 45 degrees up: a front flip turns most of 400 degrees.
    const Flight f = RideFlipRamp(KeyCode::RightArrow, runUp, 350.0f, 420.0f);
    ASSERT_TRUE(f.flew);
    EXPECT_LT(f.turned, -300.0f) << "turned nose-down, a whole turn";
    EXPECT_EQ(Motorcycle_Controller::score, ride::kFlipPoints);
    EXPECT_FALSE(f.crashed);
    EXPECT_TRUE(f.standing);
  }
}

TEST(FlipRamp, ReferenceRiderTurnsTheFlipTheLevelWantsAndLands) {
  // The reference rider sees the piece as a player would and presses the same keys.
  for (int kind : {1, -1}) {
    SCOPED_TRACE(kind);
    StandardEngine engine;
    Motorcycle_Controller* mc = BuildFlipRamp(35.0f);
    ASSERT_NE(mc, nullptr);
    auto* in = Input::system();
    BotBrain brain;
    const KeyCode keys[3] = {KeyCode::UpArrow, KeyCode::LeftArrow, KeyCode::RightArrow};
    bool held[3] = {false, false, false};
    float turned = 0, last = mc->bodyAngleZ();
    bool flew = false, landed = false;
    for (int i = 0; i < 1200 && !landed; ++i) {
      BotView v = ReferenceRider::Look(*mc);
      v.wantBackFlip = kind > 0 && Motorcycle_Controller::score == 0;
      v.wantFrontFlip = kind < 0 && Motorcycle_Controller::score == 0;
      const BotAction a = brain.decide(v, 0.02f);
      const bool want[3] = {a.accelerate, a.leanBack, a.leanForward};
      for (int k = 0; k < 3; ++k) {
        if (want[k] == held[k]) continue;
        held[k] = want[k];
        if (want[k]) {
          in->keyDown(keys[k]);
        } else {
          in->keyUp(keys[k]);
        }
      }
      engine.frame(20000);
      const float z = mc->bodyAngleZ();
      const bool air = mc->inAir && mc->inAirFrontWheel;
      if (air && mc->body->position().x > 5.0f) flew = true;
      if (flew) turned += wrap(z - last);
      last = z;
      landed = flew && mc->onGround && std::fabs(turned) > 90.0f;
    }
    for (int k = 0; k < 3; ++k) {
      if (held[k]) in->keyUp(keys[k]);
    }
    engine.frame(20000);
    for (int k = 0; k < 75; ++k) engine.frame(20000);
    ASSERT_TRUE(landed);
    // From the 45-degree lip to the 30-degree landing is 285 degrees of turn for a back flip.
    EXPECT_GT(turned * static_cast<float>(kind), 270.0f) << "turned the asked way";
    EXPECT_EQ(Motorcycle_Controller::score, ride::kFlipPoints);
    EXPECT_FALSE(Motorcycle_Controller::crash);
    EXPECT_TRUE(mc->onGround);
  }
}
