/*
 * Runs the real gameplay scene and checks what the player would see: which virtual camera is
 * active, where the main camera stands, and how large the rider and the start sign's digits come
 * out. A test loads a level, lets it settle for a while, then sets flags or holds the throttle and
 * reads the camera again. The animator's flags choose the view, and the rig follows the point it
 * is given by the bike or, after a crash, the fallen rider. Frames have a fixed length, so waiting
 * times are counted in frames.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "level/Checkpoint.h"
#include "level/GameManager.h"
#include "level/Respawn.h"
#include "menu/MainMenuController.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/input/KeyCode.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/VirtualCamera.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/TempHome.h"
#include "platform/ui/Text.h"
#include "ride/BodyTrigger.h"
#include "ride/IK_Snap1.h"
#include "ride/Motorcycle_Controller.h"
#include "scenes/GameplayScene.h"
#include "support/StandardEngine.h"
#include "track/LevelNumberSign.h"

using namespace tf;

namespace {

// The real gameplay scene, its camera rig and its start sign.
class RideCamera : public ::testing::Test {
 protected:
  // Declared before the engine, so the temporary home exists before the engine starts and is
  // removed after the engine has gone.
  TempHome home;
  StandardEngine engine;

  // The last checkpoint and the mode are statics and may hold values from an earlier test, so they
  // are reset here. The level number must be stored before the scene is loaded, because the scene
  // is built during the load. The other helpers need the game manager and are valid only after
  // this call.
  void Load(int level) {
    Checkpoint::lastPoint.reset();
    MainMenuController::modeType = 0;
    PreferenceStore::shared().setInt("CurrentLevel", level);
    engine.registerScene(1, "Gameplay", [](Scene& s) { BuildGameplayScene(s, 1); });
    engine.loadSceneNow(1);
  }
  void run(double seconds) {
    // Rounds to the nearest whole frame at 120 per second: 0.25 s is 30 frames, 0.02 s is 2, and
    // 1.0 / 120.0 is exactly one.
    const auto frames = static_cast<long>(seconds * 120.0 + 0.5);
    for (long i = 0; i < frames; ++i) engine.frame(8333);
  }
  GameManager& gm() { return *GameManager::instance; }
  CameraRig& rig() { return *gm().bikeVirtualCamAnimator->gameObject().GetComponent<CameraRig>(); }
  std::string view() {
    VirtualCamera* v = rig().activeCamera();
    // With no active camera this gives an empty name, so a comparison fails cleanly instead of
    // following a null pointer.
    return v ? v->gameObject().name : "";
  }
  Vec3 camera() { return Camera::main()->transform().position(); }
};

}  // namespace

// Each flag is tried alone from the side view and cleared again. After that the flags are piled up
// without clearing to show their rank: crash beats the camera zone, and the camera zone beats the
// in-air view.
TEST_F(RideCamera, RigFollowsTheBikeAndItsFlagsPickTheView) {
  Load(5);
  run(1.0);
  ASSERT_TRUE(gm().bikeVirtualCamAnimator);
  Animator& flags = *gm().bikeVirtualCamAnimator;
  ASSERT_NE(flags.gameObject().GetComponent<CameraRig>(), nullptr);
  Motorcycle_Controller& bike = *gm().playerBike;
  ASSERT_TRUE(rig().follow);
  EXPECT_EQ(rig().follow.get(), bike.cameraTarget.get())
      << "the bike hands the rig its camera point";
  EXPECT_EQ(view(), "Side Cam");
  const Vec3 point = bike.cameraTarget->transform().position();
  const Vec3 sidePose = camera();
  EXPECT_NEAR(sidePose.x, point.x + rig().activeCamera()->followOffset.x, 0.3f);
  EXPECT_GT(sidePose.z, 5.0f) << "side-on, out from the track";

  // Each flag takes the camera to its own view, and clearing it brings the side view back.
  struct Case {
    const char* flag;
    const char* view;
  };
  for (const Case& c : {Case{"ThirdCam", "Third Cam"}, Case{"farpos", "Far Cam"},
                        Case{"Finish", "Finish Cam"}, Case{"Crash", "Crash Cam"}}) {
    SCOPED_TRACE(c.flag);
    flags.SetBool(c.flag, true);
    // Taken after the flag is set but before the frame, so the distance is what the camera moves
    // in a single frame. A hard cut would jump the whole way to the new view, which the last
    // distance check puts at more than 2 units.
    const Vec3 before = camera();
    engine.frame(8333);
    EXPECT_LT(glm::distance(camera(), before), 0.5f) << "the camera swings over, it does not cut";
    run(2.0);
    EXPECT_EQ(view(), c.view);
    // Worked out from the bike's present position and the offset of the camera now active, since
    // both may have changed during the two seconds.
    const Vec3 want =
        bike.cameraTarget->transform().position() + rig().activeCamera()->followOffset;
    EXPECT_LT(glm::distance(camera(), want), 0.5f) << "the camera settles on the flagged view";
    EXPECT_GT(glm::distance(camera(), sidePose), 2.0f);
    flags.SetBool(c.flag, false);
    run(2.0);
    EXPECT_EQ(view(), "Side Cam");
    EXPECT_LT(glm::distance(camera(), sidePose), 0.5f);
  }
  // The bike's physics clears "InAir" every step on the ground, so read the choice at once.
  flags.SetBool("InAir", true);
  EXPECT_EQ(view(), "Air Cam");
  flags.SetBool("ThirdCam", true);
  EXPECT_EQ(view(), "Third Cam") << "a camera zone wins over the short in-air view";
  flags.SetBool("Crash", true);
  EXPECT_EQ(view(), "Crash Cam");
}

// Covers the whole handover of the camera: from the riding bike to the fallen rider's hips, and
// then to the camera point of the replacement bike.
TEST_F(RideCamera, CrashWatchesTheRiderAndARespawnedBikeTakesTheCameraBack) {
  Load(4);
  run(2.6);
  CrossPlatformInput::SetButtonDown("Accelerate");
  // Rides in steps of 0.25 s for at most 160 steps, 40 seconds, until a checkpoint is passed.
  // Without one the respawn further down would have nowhere to put the bike.
  for (int i = 0; i < 160 && !Motorcycle_Controller::hasEnterenCheckpoint; ++i) run(0.25);
  CrossPlatformInput::SetButtonUp("Accelerate");
  ASSERT_TRUE(Motorcycle_Controller::hasEnterenCheckpoint);
  // Kept as a Ref because the respawn replaces this bike, and the comparison at the end must not
  // touch a dead object.
  Ref<Motorcycle_Controller> first = gm().playerBike;
  ASSERT_TRUE(first && first->CharacterIK && first->CharacterIK->bodytrig);
  first->CharacterIK->bodytrig->DeadPlayer();
  run(2.0);
  ASSERT_TRUE(Motorcycle_Controller::crashed);
  EXPECT_EQ(view(), "Crash Cam");
  ASSERT_TRUE(rig().follow);
  EXPECT_EQ(rig().follow->name, "mixamorig:Hips") << "the camera stays on the fallen rider";
  const Vec3 hips = rig().follow->transform().position();
  // Damped, and the ragdoll may still be sliding.
  EXPECT_LT(glm::distance(camera(), hips + rig().activeCamera()->followOffset), 2.0f);

  level::ResetToCheckpoint(*first);
  run(2.0);
  ASSERT_TRUE(gm().playerBike);
  // The manager's bike is asserted to exist first; without that, an empty reference could pass as
  // being different from the old bike.
  EXPECT_NE(gm().playerBike.get(), first.get());
  EXPECT_EQ(view(), "Side Cam") << "the new bike clears the crash flag";
  EXPECT_EQ(rig().follow.get(), gm().playerBike->cameraTarget.get());
  EXPECT_LT(std::abs(camera().x - gm().playerBike->cameraTarget->transform().position().x), 2.0f);
}

// Counts the lit bars through the mesh size, as every bar is one box. For 27 that is 5 + 3 = 8
// boxes, and for 108 it is 3 + 6 + 7 = 16.
TEST_F(RideCamera, StartSignShowsTheLevelNumberInDigits) {
  Load(27);
  run(0.1);
  GameObject* signObject = GameObject::Find("Level Sign");
  ASSERT_NE(signObject, nullptr);
  auto* sign = signObject->GetComponent<LevelNumberSign>();
  ASSERT_NE(sign, nullptr);
  EXPECT_EQ(sign->shown(), "27");
  const std::size_t boxVertices = meshes::Box()->vertices.size();
  ASSERT_TRUE(sign->digits && sign->digits->mesh);
  EXPECT_EQ(sign->digits->mesh->vertices.size(), (5u + 3u) * boxVertices)
      << "2 lights 5 bars, 7 lights 3";

  // A longer number rebuilds and shrinks to stay on the board.
  sign->label->text = "108";
  // Two frames are enough for the sign to notice the new text and rebuild its mesh.
  run(0.02);
  EXPECT_EQ(sign->shown(), "108");
  EXPECT_EQ(sign->digits->mesh->vertices.size(), (3u + 6u + 7u) * boxVertices)
      << "a one is stem, flag and foot";
  const Bounds& b = sign->digits->mesh->bounds();
  EXPECT_LE(b.max.x - b.min.x, sign->maxWidth + 1e-3f);
}

// Compares a bike at rest with the same bike above a speed of 10. The rider must stay large enough
// to read while the share of the screen ahead of the bike grows by at least a tenth.
TEST_F(RideCamera, RiderReadsLargeAtRestAndTheViewReachesAheadWithSpeed) {
  Load(3);
  run(1.5);
  Motorcycle_Controller& bike = *gm().playerBike;
  // Searches depth first and returns the first match, or null if no bone has that name. It is a
  // std::function because the lambda has to call itself.
  std::function<Transform*(Transform&)> findHead = [&](Transform& t) -> Transform* {
    if (t.gameObject().name == "mixamorig:Head") return &t;
    for (Transform* c : t.children())
      if (Transform* h = findHead(*c)) return h;
    return nullptr;
  };
  Transform* head = findHead(bike.transform());
  ASSERT_NE(head, nullptr);
  // Head to the rear wheel's contact with the ground, in 720p pixels.
  auto riderPixels = [&] {
    const float aspect = 1280.0f / 720.0f;
    const Camera& cam = *Camera::main();
    // The head bone is raised by 0.13 and the wheel centre lowered by 0.33 to reach the outer
    // edges of the figure. Viewport heights run from 0 to 1, so a difference of 0.2 would be 144
    // pixels at 720p.
    const Vec3 top = cam.WorldToViewportPoint(head->position() + Vec3(0, 0.13f, 0), aspect);
    const Vec3 wheel = bike.rearWheel->position();
    const Vec3 ground = cam.WorldToViewportPoint(wheel - Vec3(0, 0.33f, 0), aspect);
    return (top.y - ground.y) * 720.0f;
  };
  const float restPx = riderPixels();
  EXPECT_GE(restPx, 130.0f) << "rider and bike at least 80 px of rider at 720p";
  // How much of the screen lies ahead of the bike (viewport x of the bike, 1 = left edge).
  auto ahead = [&] {
    return 1.0f - Camera::main()->WorldToViewportPoint(bike.body->position(), 1280.0f / 720.0f).x;
  };
  const float restAhead = ahead();

  Input::system()->keyDown(KeyCode::UpArrow);
  // Starting from the values at rest means that a bike which never gets past speed 10 fails the
  // check on the view ahead.
  float fastAhead = restAhead, fastPx = restPx;
  // At most 960 frames, 8 seconds, and a crash ends it early because the camera then leaves the
  // bike. The last frame above the speed limit is the one that counts.
  for (int i = 0; i < 8 * 120 && !Motorcycle_Controller::crash; ++i) {
    run(1.0 / 120.0);
    if (bike.bodySpeed() > 10.0f) {
      fastAhead = ahead();
      fastPx = riderPixels();
    }
  }
  Input::system()->keyUp(KeyCode::UpArrow);
  EXPECT_GT(fastAhead, restAhead + 0.1f) << "at speed more of the track ahead is in view";
  EXPECT_GE(fastPx, 120.0f);
}

// The same ride is made with the setting off and on. With it off, the side camera's offset and
// field of view must change with speed; with it on, both must stay put and no other view may take
// over.
TEST_F(RideCamera, ReducedMotionHoldsTheFrameStillAtSpeed) {
  struct Case {
    int reducedMotion;
    bool still;
  };
  for (const Case c : {Case{0, false}, Case{1, true}}) {
    SCOPED_TRACE(c.reducedMotion);
    // Stored before the load, so the scene starts with the setting in place. The second pass loads
    // a new scene, which is why the bike and camera references are taken inside the loop.
    PreferenceStore::shared().setInt("ReducedMotion", c.reducedMotion);
    Load(3);
    run(1.5);
    Motorcycle_Controller& bike = *gm().playerBike;
    VirtualCamera& side = *rig().activeCamera();
    const Vec3 restOffset = side.followOffset;
    const float restFov = side.fieldOfView;
    Input::system()->keyDown(KeyCode::UpArrow);
    Vec3 fastOffset = restOffset;
    float fastFov = restFov;
    bool fast = false, otherView = false;
    for (int i = 0; i < 8 * 120 && !Motorcycle_Controller::crash; ++i) {
      run(1.0 / 120.0);
      // Remembers any change of view along the way, even one that lasted a single frame during a
      // jump.
      otherView |= view() != "Side Cam";
      if (bike.bodySpeed() > 10.0f) {
        fast = true;
        fastOffset = side.followOffset;
        fastFov = side.fieldOfView;
      }
    }
    Input::system()->keyUp(KeyCode::UpArrow);
    run(0.1);
    // Without this the still case would prove nothing: a bike that never reached speed would leave
    // the fast values equal to the ones at rest.
    ASSERT_TRUE(fast) << "the bike got up to speed";
    if (c.still) {
      EXPECT_FALSE(otherView) << "no view of its own in the air";
      EXPECT_LT(glm::length(fastOffset - restOffset), 1e-3f);
      EXPECT_NEAR(fastFov, restFov, 1e-3f);
    } else {
      EXPECT_GT(glm::length(fastOffset - restOffset), 0.5f) << "the view slides ahead";
      EXPECT_GT(fastFov, restFov + 1.0f) << "and widens";
    }
  }
}
