#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "level/Checkpoint.h"
#include "level/GameManager.h"
#include "level/Respawn.h"
#include "menu/MainMenuController.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/TempHome.h"
#include "ride/Motorcycle_Controller.h"
#include "scenes/GameplayScene.h"
#include "support/StandardEngine.h"
#include "track/ShippedContent.h"
#include "track/TrackContent.h"
#include "track/TrackGenerator.h"
#include "track/props/Explosionbirdge.h"
#include "track/props/PropTemplates.h"

using namespace tf;
using namespace tf::track;

namespace {

bool holds(const SegmentDef& s, std::initializer_list<const char*> kinds) {
  for (const PropDef& p : s.props) {
    for (const char* k : kinds) {
      if (p.kind == k) return true;
    }
  }
  return false;
}

}  // namespace

// A misspelt prop silently turns into a plain box, and a used-up prop that is not rebuilt
// leaves a hole (or a fallen bridge) for the bike that comes back from a checkpoint.
TEST(PropPieces, ShippedPropsAreKnownAndOneShotPiecesAreRebuilt) {
  const std::set<std::string> dressing = {"box",  "post", "tree", "rock", "cone",
                                          "mine", "flag", "sign", "arch"};
  int hazards = 0;
  for (const SegmentDef& s : Content().middle) {
    SCOPED_TRACE(s.name);
    bool oneShot = false;
    for (const PropDef& p : s.props) {
      EXPECT_TRUE(dressing.count(p.kind) || props::FindPropTemplate(p.kind)) << p.kind;
      oneShot = oneShot || props::IsOneShotProp(p.kind);
      hazards += p.kind == "hazardMine" ? 1 : 0;
    }
    if (oneShot) {
      EXPECT_TRUE(s.resetOnCheckpoint);
    }
  }
  EXPECT_GT(hazards, 0) << "live mines are part of the content";
}

// The movers' triggers lie on their own piece and after its checkpoint gate, so a bike that
// starts again at that gate still sets them off before it gets there.
TEST(PropPieces, MoverTriggersLieBetweenTheGateAndTheMover) {
  int movers = 0;
  for (const SegmentDef& s : Content().middle) {
    for (const PropDef& p : s.props) {
      float lead = 0.0f;
      if (p.kind == "swingRamp") lead = props::kSwingRampLead;
      if (p.kind == "slidePlatform") lead = props::kSlidePlatformLead;
      if (lead == 0.0f) continue;
      ++movers;
      SCOPED_TRACE(s.name);
      ASSERT_TRUE(s.checkpointX);
      // Trigger 2 m wide, centred `lead` before the mover; the respawned bike is 2 m long.
      EXPECT_GE(p.position.x - lead - 1.0f, *s.checkpointX + 1.0f);
    }
  }
  EXPECT_GE(movers, 2);
}

// Mines on the riding line sit in pits: no ground over them, and their trigger well below
// both edges, so a bike that jumps (or lands a little short) never touches one and only a
// bike that falls in sets them off.
TEST(PropPieces, LineMinesSitInPitsBelowBothEdges) {
  StandardEngine engine;
  GameObject& probe =
      Instantiate(*props::FindPropTemplate("hazardMine"), Vec3(0.0f), quat::Identity());
  const BoxCollider* box = probe.GetComponent<BoxCollider>();
  ASSERT_NE(box, nullptr);
  const float top = box->center().y + box->size().y * 0.5f;
  const float half = box->size().x * 0.5f;
  constexpr float kBelow = 1.0f, kClear = 0.4f;
  int inPits = 0;
  for (const SegmentDef& s : Content().middle) {
    for (const PropDef& p : s.props) {
      if (p.kind != "hazardMine" || std::abs(p.position.z) > 0.5f) continue;
      SCOPED_TRACE(s.name + " mine at x=" + std::to_string(p.position.x));
      ++inPits;
      const float x0 = p.position.x - half, x1 = p.position.x + half;
      // The pit: an inner gap between two ground parts, or the gap after the piece's end.
      float lipX = 0.0f, lipY = 0.0f, farX = 0.0f, farY = 0.0f;
      bool found = false;
      for (std::size_t k = 1; k < s.ground.size() && !found; ++k) {
        const Vec2 a = s.ground[k - 1].back(), b = s.ground[k].front();
        if (x0 >= a.x && x1 <= b.x) {
          lipX = a.x, lipY = a.y, farX = b.x, farY = b.y;
          found = true;
        }
      }
      const Vec2 end = SegmentEnd(s);
      if (!found && x0 >= end.x) {
        lipX = end.x, lipY = end.y, farX = end.x + s.gap.x, farY = end.y + s.height.x;
        found = true;
      }
      ASSERT_TRUE(found) << "not over a pit";
      EXPECT_GE(x0, lipX);
      EXPECT_LE(x1, farX - kClear) << "too close to the landing edge";
      EXPECT_LE(p.position.y + top, std::min(lipY, farY) - kBelow) << "too high in the pit";
    }
  }
  EXPECT_GE(inPits, 4);
}

namespace {

class PropPiecesRide : public ::testing::Test {
 protected:
  TempHome home;
  StandardEngine engine;

  void Load(const std::string& order) {
    Checkpoint::lastPoint.reset();
    MainMenuController::modeType = 0;
    PreferenceStore::shared().setInt("CurrentLevel", 3);
    engine.registerScene(1, "Gameplay", [](Scene& s) { BuildGameplayScene(s, 1); });
    engine.loadSceneNow(1);
    gm().trackGenerator->predefinedTrackOrders[2] = order;
  }
  void run(double seconds) {
    const auto frames = static_cast<long>(seconds * 120.0 + 0.5);
    for (long i = 0; i < frames; ++i) engine.frame(8333);
  }
  GameManager& gm() { return *GameManager::instance; }
  float bikeX() { return gm().playerBike->body->transform().position().x; }
};

}  // namespace

// Pieces with bridges and movers, twice in a row, with the throttle held all the way.
TEST_F(PropPiecesRide, MoverAndBridgePiecesRideAtFullThrottle) {
  int ridden = 0;
  for (const SegmentDef& s : Content().middle) {
    if (!holds(s, {"collapseBridge", "collapseBridgeSilent", "swingRamp", "slidePlatform"}))
      continue;
    SCOPED_TRACE(s.name);
    ++ridden;
    const std::string k = std::to_string(s.id);
    Load("1," + k + "," + k + ",1");
    run(2.6);
    CrossPlatformInput::SetButtonDown("Accelerate");
    for (double t = 0.0; t < 40.0 && !gm().playerBike->isFinshed && !Motorcycle_Controller::crashed;
         t += 0.25)
      run(0.25);
    CrossPlatformInput::SetButtonUp("Accelerate");
    EXPECT_FALSE(Motorcycle_Controller::crashed) << "at x=" << bikeX();
    EXPECT_TRUE(gm().playerBike->isFinshed) << "stopped at x=" << bikeX();
  }
  EXPECT_GE(ridden, 4);
}

// Rolling onto the loud bridge too slowly: it collapses under the rear wheel and the bike
// goes down with it.
TEST_F(PropPiecesRide, SlowBikeGoesDownWithTheLoudBridge) {
  const SegmentDef* bridge = nullptr;
  for (const SegmentDef& s : Content().middle) {
    if (holds(s, {"collapseBridge"})) bridge = &s;
  }
  ASSERT_NE(bridge, nullptr);
  Load("1," + std::to_string(bridge->id) + ",1");
  run(2.6);
  CrossPlatformInput::SetButtonDown("Accelerate");
  while (gm().playerBike->body->velocity().x < 6.5f) run(0.05);
  CrossPlatformInput::SetButtonUp("Accelerate");
  for (int i = 0; i < 40 && !Motorcycle_Controller::crashed; ++i) run(0.25);
  EXPECT_TRUE(Motorcycle_Controller::crashed) << "bike at x=" << bikeX();
  EXPECT_FALSE(gm().playerBike->isFinshed);
}

// A bike that drops into a pit lands on its mines and crashes, instead of falling for good.
TEST_F(PropPiecesRide, BikeDroppedIntoAPitSetsOffItsMines) {
  const SegmentDef* kicker = nullptr;
  for (const SegmentDef& s : Content().middle) {
    if (s.ground.size() == 1 && s.gap.x > 2.0f && holds(s, {"hazardMine"})) kicker = &s;
  }
  ASSERT_NE(kicker, nullptr);
  Load("1," + std::to_string(kicker->id) + ",1");
  run(2.6);
  // The bike starts again (as from a checkpoint) just over the pit, at rest.
  const GameObject* piece = gm().trackGenerator->generatedTrackObjects[1].get();
  ASSERT_NE(piece, nullptr);
  const Vec2 end = SegmentEnd(*kicker);
  GameObject& drop = GameObject::Create("Drop");
  drop.transform().setPosition(piece->transform().TransformPoint(Vec3(end.x + 1.0f, end.y, 0.0f)));
  Checkpoint::lastPoint = &drop;
  ASSERT_TRUE(level::ResetToCheckpoint(*gm().playerBike));
  for (int i = 0; i < 20 && !Motorcycle_Controller::crashed; ++i) run(0.25);
  EXPECT_TRUE(Motorcycle_Controller::crashed) << "bike at x=" << bikeX();
}

// After a return to the checkpoint the collapsed bridge is whole again and carries the bike.
TEST_F(PropPiecesRide, BridgeIsWholeAgainAfterACheckpointReturn) {
  const SegmentDef* bridge = nullptr;
  for (const SegmentDef& s : Content().middle) {
    if (holds(s, {"collapseBridge"})) bridge = &s;
  }
  ASSERT_NE(bridge, nullptr);
  const std::string k = std::to_string(bridge->id);
  Load("1," + k + "," + k + ",1");  // the second middle piece carries the live checkpoint
  run(2.6);
  auto pieces = [&] {
    return gm()
        .trackGenerator->generatedTrackObjects[2]
        ->GetComponentsInChildren<Explosionbirdge>();
  };
  const std::size_t whole = pieces().size();
  ASSERT_GT(whole, 0u);
  const float past = gm().trackGenerator->generatedTrackObjects[2]->transform().position().x +
                     SegmentEnd(*bridge).x - 4.0f;
  CrossPlatformInput::SetButtonDown("Accelerate");
  while (bikeX() < past && !Motorcycle_Controller::crashed) run(0.1);
  CrossPlatformInput::SetButtonUp("Accelerate");
  ASSERT_TRUE(Motorcycle_Controller::hasEnterenCheckpoint);
  CrossPlatformInput::SetButtonDown("Brake");
  run(3.5);
  CrossPlatformInput::SetButtonUp("Brake");
  ASSERT_FALSE(gm().playerBike->isFinshed);
  EXPECT_LT(pieces().size(), whole) << "the bridge fell behind the bike";

  ASSERT_TRUE(level::ResetToCheckpoint(*gm().playerBike));
  run(0.2);
  EXPECT_EQ(pieces().size(), whole);
  for (auto* p : pieces()) EXPECT_FALSE(p->falling());
  CrossPlatformInput::SetButtonDown("Accelerate");
  for (double t = 0.0; t < 30.0 && !gm().playerBike->isFinshed && !Motorcycle_Controller::crashed;
       t += 0.25)
    run(0.25);
  CrossPlatformInput::SetButtonUp("Accelerate");
  EXPECT_TRUE(gm().playerBike->isFinshed) << "stopped at x=" << bikeX();
}
