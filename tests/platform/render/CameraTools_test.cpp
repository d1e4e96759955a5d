/*
 * Checks how cameras are chosen, how they project points, and how they follow a target, either
 * through SmoothFollow or through a CameraRig that picks among virtual cameras. The follow code is
 * advanced by direct calls to Follow and Step with a given time, so no engine frames run and the
 * expected positions can be computed exactly. In the rig tests, flags and priorities select a
 * view, that view's offset from its target gives a pose, and the rig writes the pose to the main
 * camera, blending when the view changes.
 */
#include <gtest/gtest.h>

#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/SmoothFollow.h"
#include "platform/render/VirtualCamera.h"
#include "support/StandardEngine.h"

namespace tf {
namespace {

// Compares each axis on its own, so eps is a limit per component and not on the distance. An eps
// of 0 demands equal values.
void expectNear(const Vec3& a, const Vec3& b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Camera, MainPrefersTheMainCameraTagAndSkipsDisabledOnes) {
  StandardEngine engine;
  EXPECT_EQ(Camera::main(), nullptr);
  GameObject& a = GameObject::Create("A");
  Camera& ca = a.AddComponent<Camera>();
  GameObject& b = GameObject::Create("B");
  b.tag = "MainCamera";
  Camera& cb = b.AddComponent<Camera>();
  // A was created first and is enabled too, so the tag decides here and not the order of creation.
  EXPECT_EQ(Camera::main(), &cb);
  cb.setEnabled(false);
  EXPECT_EQ(Camera::main(), &ca);
  // The component itself stays enabled; an inactive object is enough to rule its camera out.
  a.SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
}

TEST(Camera, ProjectsPointsInFrontToTheViewportCentre) {
  StandardEngine engine;
  GameObject& go = GameObject::Create("Cam");
  Camera& cam = go.AddComponent<Camera>();
  go.transform().setPosition(Vec3(3, 1, 10));
  // The camera is unrotated and looks along -z, so a point at z = 0 is 10 in front of a camera at
  // z = 10. That depth comes back in z, while x and y run from 0 to 1 with 0.5 at the centre.
  Vec3 v = cam.WorldToViewportPoint(Vec3(3, 1, 0), 16.0f / 9.0f);
  EXPECT_NEAR(v.x, 0.5f, 1e-4f);
  EXPECT_NEAR(v.y, 0.5f, 1e-4f);
  EXPECT_NEAR(v.z, 10.0f, 1e-3f);
  // +x appears to the right, +y above.
  Vec3 r = cam.WorldToViewportPoint(Vec3(4, 2, 0), 16.0f / 9.0f);
  EXPECT_GT(r.x, 0.5f);
  EXPECT_GT(r.y, 0.5f);
}

TEST(SmoothFollow, SettlesBehindAndAboveTheTargetLookingAtIt) {
  StandardEngine engine;
  GameObject& target = GameObject::Create("Bike");
  target.transform().setPosition(Vec3(5, 1, 0));
  target.transform().setEulerAngles(Vec3(0, 90, 0));  // forward (-z) turned to -x
  GameObject& camGo = GameObject::Create("Cam");
  auto& follow = camGo.AddComponent<SmoothFollow>();
  follow.setTarget(&target.transform());
  follow.distance = 6;
  follow.height = 2;
  // The camera eases towards its place, so it gets 8 s of follow time before the position is
  // compared.
  for (int i = 0; i < 400; ++i) follow.Follow(0.02f);
  // Behind the target is against its forward: forward is -x, so the camera sits at +x.
  expectNear(camGo.transform().position(), Vec3(11, 3, 0), 2e-2f);
  expectNear(camGo.transform().forward(), vec::Normalized(Vec3(-6, -2, 0)), 1e-2f);

  // Height eases rather than jumps.
  target.transform().setPosition(Vec3(5, 5, 0));
  // The wanted height jumps from 3 to 7; a single step may cover only a small part of those 4
  // units.
  follow.Follow(0.02f);
  const float y = camGo.transform().position().y;
  EXPECT_GT(y, 3.0f);
  EXPECT_LT(y, 3.5f);
  // No target: stays put.
  follow.target = nullptr;
  const Vec3 before = camGo.transform().position();
  follow.Follow(0.02f);
  expectNear(camGo.transform().position(), before, 0);
}

/// A rig with a default side view and flagged views for the ride's states.
class Rig : public ::testing::Test {
 protected:
  void SetUp() override {
    GameObject& camGo = GameObject::Create("Main Camera");
    camGo.tag = "MainCamera";
    camera = &camGo.AddComponent<Camera>();
    GameObject& rigGo = GameObject::Create("Rig");
    rig = &rigGo.AddComponent<CameraRig>();
    // The empty flag makes this the view that is available without any state set. The priorities
    // rank crash 30, finish 25, air 20 and side 10, which decides the winner when several flags
    // are set.
    side = &view("Side", "", 10, Vec3(0, 2, 10));
    inAir = &view("Air", "InAir", 20, Vec3(0, 4, 14));
    crash = &view("Crash", "Crash", 30, Vec3(0, 1, 5));
    finish = &view("Finish", "Finish", 25, Vec3(4, 2, 8));
    bike = &GameObject::Create("Bike");
    bike->transform().setPosition(Vec3(10, 0, 0));
  }
  VirtualCamera& view(const char* name, const char* flag, int priority, const Vec3& offset) {
    GameObject& go = GameObject::Create(name, &rig->transform());
    auto& v = go.AddComponent<VirtualCamera>();
    v.flag = flag;
    v.priority = priority;
    v.followOffset = offset;
    // Zero damping puts a view exactly at target plus offset after one step, which the exact
    // positions in the tests rely on.
    v.damping = Vec3(0);
    v.aimDamping = 0;
    return v;
  }
  // Being a member, the engine exists before SetUp creates objects in it, and each test gets its
  // own. The pointers below do not own what they point to.
  StandardEngine engine;
  Camera* camera = nullptr;
  CameraRig* rig = nullptr;
  VirtualCamera *side = nullptr, *inAir = nullptr, *crash = nullptr, *finish = nullptr;
  GameObject* bike = nullptr;
};

TEST_F(Rig, FlagsChooseTheHighestPriorityViewAndFallBackToTheDefault) {
  EXPECT_EQ(rig->activeCamera(), side);
  rig->setFlag("InAir", true);
  EXPECT_EQ(rig->activeCamera(), inAir);
  rig->setFlag("Crash", true);  // a crash in the air shows the crash view
  EXPECT_EQ(rig->activeCamera(), crash);
  rig->setFlag("Crash", false);
  rig->setFlag("InAir", false);
  EXPECT_EQ(rig->activeCamera(), side);
  // Flags may come from an animator's parameters instead.
  rig->flagSource = [](std::string_view n) { return n == "Finish"; };
  EXPECT_EQ(rig->activeCamera(), finish);
  // A disabled view is never chosen.
  finish->setEnabled(false);
  EXPECT_EQ(rig->activeCamera(), side);
  rig->flagSource = nullptr;
}

TEST_F(Rig, AnAnimatorOnTheRigDrivesTheViews) {
  auto controller = std::make_shared<AnimatorController>();
  for (const char* f : {"ThirdCam", "Crash", "farpos", "Finish", "InAir"}) controller->addBool(f);
  // Neither setFlag nor flagSource is used here: an animator on the rig's own object is enough for
  // its bool parameters to act as flags of the same name.
  Animator& anim = rig->gameObject().AddComponent<Animator>(controller);
  anim.SetBool("Crash", true);
  EXPECT_EQ(rig->activeCamera(), crash);
  anim.SetBool("Crash", false);
  EXPECT_EQ(rig->activeCamera(), side);
}

TEST_F(Rig, ActiveViewFollowsAndLooksAtTheTargetAndViewChangesBlend) {
  rig->activeCamera()->setFollow(&bike->transform());
  rig->activeCamera()->setLookAt(&bike->transform());
  rig->blendTime = 0.5f;
  rig->Step(0.02f);
  expectNear(camera->transform().position(), Vec3(10, 2, 10));
  expectNear(camera->transform().forward(), vec::Normalized(Vec3(0, -2, -10)));

  // The in-air view has no targets: it takes over the bike from the side view.
  rig->setFlag("InAir", true);
  // 0.1 s into a 0.5 s blend, the camera must lie strictly between the side view's height of 2 and
  // the air view's 4.
  rig->Step(0.1f);
  EXPECT_TRUE(rig->isBlending());
  EXPECT_EQ(inAir->followTarget(), &bike->transform());
  const Vec3 mid = camera->transform().position();
  EXPECT_GT(mid.y, 2.0f);
  EXPECT_LT(mid.y, 4.0f);
  // Another 0.6 s takes the total to 0.7 s, past the blend time.
  for (int i = 0; i < 30; ++i) rig->Step(0.02f);
  EXPECT_FALSE(rig->isBlending());
  expectNear(camera->transform().position(), Vec3(10, 4, 14));
  bike->transform().setPosition(Vec3(20, 1, 0));
  rig->Step(0.02f);
  expectNear(camera->transform().position(), Vec3(20, 5, 14));
}

TEST_F(Rig, DampedViewLagsThenConverges) {
  side->damping = Vec3(0.5f);
  rig->follow = bike;  // rig-wide target used by views without their own
  rig->Step(0.02f);    // first view starts in place
  expectNear(camera->transform().position(), Vec3(10, 2, 10));
  bike->transform().setPosition(Vec3(20, 0, 0));
  rig->Step(0.1f);
  const float x = camera->transform().position().x;
  // The gap closes exponentially with the damping as time constant: after 0.1 s at 0.5 the camera
  // has covered 1 - exp(-0.2), about 18%, of the 10 units, so x is about 11.81.
  EXPECT_NEAR(x, 10 + 10 * (1 - std::exp(-0.2f)), 1e-3f);
  // 4 s are eight time constants, which shrink the remaining 8.19 to about 0.003, within the
  // tolerance below.
  for (int i = 0; i < 200; ++i) rig->Step(0.02f);
  EXPECT_NEAR(camera->transform().position().x, 20.0f, 1e-2f);
}

}  // namespace
}  // namespace tf
