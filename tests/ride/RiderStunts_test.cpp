/*
 * Runs the bike and its rider through short simulated rides and checks stunts, crashes, wheel
 * dust, limb placement and the crank. Each test builds its own BikeWorld and steps it before
 * measuring, so that the bike has settled or is known to be in the air. The stunt and crash flags
 * are static members, shared by the whole process and not held by one bike.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RideFixture.h"
#include "platform/render/ParticleSystem.h"
#include "ride/RideLevel.h"

using namespace tf;
using ridetest::BikeWorld;

TEST(RiderStunts, StuntClipEndsTheStuntInTheAir) {
  BikeWorld w(Vec3(0, 40.0f, 0));  // about 2.8 s of fall
  w.step(5);
  IK_Snap1* ik = w.mc->CharacterIK.get();
  ASSERT_NE(ik, nullptr);
  ASSERT_TRUE(w.mc->inAir);
  ik->PerformStunt();
  EXPECT_TRUE(IK_Snap1::inStunt);
  EXPECT_FALSE(ik->useIK);
  ik->PerformStunt_2();  // a second stunt during the first is ignored
  // With the 5 steps before, 80 steps are 1.6 s: past the end of the clip, yet well short of the
  // landing, which would crash the rider.
  w.step(75);            // the clip is 1.2 s long; its end event ends the stunt
  EXPECT_FALSE(IK_Snap1::inStunt);
  EXPECT_TRUE(ik->useIK);
  EXPECT_FALSE(Motorcycle_Controller::crash);
}

TEST(RiderStunts, StuntOnTheGroundIsRefusedAndLandingInOneCrashes) {
  {
    // The inner scope destroys this world before the next one is built, so two engines never exist
    // at once.
    BikeWorld w;
    w.step(20);
    w.mc->CharacterIK->PerformStunt();
    EXPECT_FALSE(IK_Snap1::inStunt);
  }
  BikeWorld w(Vec3(0, 1.5f, 0));
  w.step(2);
  ASSERT_TRUE(w.mc->inAir);
  w.mc->CharacterIK->PerformStunt();
  ASSERT_TRUE(IK_Snap1::inStunt);
  // A fall of 1.5 m takes about 0.55 s, or 28 steps; the limit of 40 leaves room and keeps a
  // missed crash from looping forever.
  for (int i = 0; i < 40 && !Motorcycle_Controller::crash; ++i) w.step();
  EXPECT_TRUE(Motorcycle_Controller::crash);
  // The crash flag comes first; a few more steps let the controller finish the crash and put the
  // dead character in the rider's place.
  w.step(3);
  EXPECT_TRUE(Motorcycle_Controller::crashed);
  ASSERT_TRUE(w.mc->CharacterIK->deadCharac);
  EXPECT_FALSE(w.mc->CharacterIK->enabled());
}

TEST(RiderStunts, DustTakesTheSurfaceUnderTheRearWheel) {
  BikeWorld w;
  // The dirt starts at x = 1 and lies level with the street, so the bike moved to x = 5 stands on
  // it with no drop.
  BuildGroundProfile("Dirt", {{1.0f, 0.0f}, {400.0f, 0.0f}}, "dirt", 6.0f, -2.0f, false);
  w.ground->SetActive(false);  // only dirt under the bike from here
  w.bike->transform().setPosition(Vec3(5, 0.02f, 0));
  w.step(10);
  w.press(KeyCode::UpArrow);
  w.step(60);
  GameObject* dust = w.mc->Particle.get();
  ASSERT_NE(dust, nullptr);
  EXPECT_EQ(dust->name, "WheelParticle");
  auto* ps = dust->GetComponent<ParticleSystem>();
  ASSERT_NE(ps, nullptr);
  const Color dirt = ride::DefaultBikeConfig().surfaces[1].color;
  EXPECT_EQ(ps->startColor, dirt);
  EXPECT_TRUE(ps->emission.enabled);
  // Stays null when no entry has the tag, which the assertion below catches before it is used.
  const HitGround* kind = nullptr;
  for (const HitGround& g : w.mc->hitGround) {
    if (g.tag == "dirt") kind = &g;
  }
  ASSERT_NE(kind, nullptr);
  EXPECT_TRUE(kind->grounded);
  w.release(KeyCode::UpArrow);
  w.step(2);
  EXPECT_FALSE(ps->emission.enabled);  // coasting shows no dust
}

TEST(RiderStunts, HandsAndFeetReachGripsAndPedals) {
  BikeWorld w;
  w.step(30);
  IK_Snap1* ik = w.mc->CharacterIK.get();
  ASSERT_NE(ik, nullptr);
  auto gap = [&](const char* bone, const Ref<GameObject>& point) {
    // Bones sit at several depths under the rider: walk the tree.
    Transform* b = nullptr;
    std::vector<Transform*> stack{&ik->transform()};
    while (!stack.empty() && !b) {
      Transform* x = stack.back();
      stack.pop_back();
      if (x->gameObject().name == bone) b = x;
      for (Transform* c : x->children()) stack.push_back(c);
    }
    // A missing bone or grip point gives 99, far over the limits below, so it fails the check
    // instead of being dereferenced.
    return b && point ? glm::length(b->position() - point->transform().position()) : 99.0f;
  };
  EXPECT_LT(gap("mixamorig:LeftHand", ik->StratureLeftPoint), 0.05f);
  EXPECT_LT(gap("mixamorig:RightHand", ik->StratureRightPoint), 0.05f);
  EXPECT_LT(gap("mixamorig:LeftFoot", ik->StratureLeftPoint_Leg), 0.08f);
}

TEST(RiderStunts, CrankTurnsInTheTrackPlaneWhilePedalling) {
  BikeWorld w;
  w.step(10);
  GameObject* pedal = &w.bike->transform().Find("Frame/Paddles/pedalRight")->gameObject();
  const float z0 = pedal->transform().position().z;
  // Measured from the body, so the distance the bike travels does not count as crank movement.
  const Vec3 start = pedal->transform().position() - w.mc->body->position();
  w.press(KeyCode::UpArrow);
  w.step(20);
  const Vec3 now = pedal->transform().position() - w.mc->body->position();
  EXPECT_GT(glm::length(now - start), 0.05f);               // it moved round the axle
  EXPECT_NEAR(pedal->transform().position().z, z0, 1e-3f);  // and stayed beside the frame
}
