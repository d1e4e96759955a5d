#include "level/RideCameraRig.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string_view>

#include "data/PreferenceKeys.h"
#include "level/GameManager.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/VirtualCamera.h"
#include "ride/IK_Snap1.h"
#include "ride/Motorcycle_Controller.h"
#include "ride/RideRules.h"

namespace tf {

namespace {

// The width the panning spreads over: a wide screen's (a narrower window pans a little less).
constexpr float kListeningAspect = 16.0f / 9.0f;

struct ViewSpec {
  const char* name;
  const char* flag;
  int priority;
  Vec3 followOffset;
  Vec3 lookAtOffset;
  Vec3 damping;
  float aimDamping;
  float fieldOfView;
};

// The bike's camera point sits 1.5 ahead of the frame, so every view is framed around the
// ground just in front of the bike. Flags win by priority: a crash over everything, the
// finish over the track's own zones, the zones over the short in-air widening.
constexpr ViewSpec kViews[] = {
    // Side-on follow: rigid along the track, lagging a little in height, aimed ahead so
    // the ground coming up is in view. Close enough that the rider reads at a glance; the
    // link moves it further ahead as the bike speeds up.
    {"Side Cam",
     "",
     10,
     {0.2f, 0.7f, 7.4f},
     {0.5f, -0.35f, 0.0f},
     {0.04f, 0.25f, 0.0f},
     0.08f,
     50.0f},
    // In the air: drawn back and up a little, so the landing shows before the wheels get there.
    {"Air Cam",
     "InAir",
     15,
     {1.8f, 1.5f, 8.0f},
     {2.4f, 0.1f, 0.0f},
     {0.12f, 0.35f, 0.4f},
     0.15f,
     52.0f},
    // Third person: low, behind and beside the rider, looking down the track.
    {"Third Cam",
     "ThirdCam",
     20,
     {-5.5f, 1.4f, 6.0f},
     {4.0f, -0.3f, 0.0f},
     {0.1f, 0.2f, 0.2f},
     0.12f,
     55.0f},
    // Far: the whole jump, bike small against the scenery.
    {"Far Cam",
     "farpos",
     21,
     {6.0f, 4.5f, 30.0f},
     {6.0f, 0.5f, 0.0f},
     {0.25f, 0.4f, 0.5f},
     0.25f,
     50.0f},
    // Finish: closer, swung toward the front of the rider.
    {"Finish Cam",
     "Finish",
     30,
     {1.6f, 1.1f, 5.5f},
     {-0.4f, 0.3f, 0.0f},
     {0.3f, 0.3f, 0.4f},
     0.3f,
     48.0f},
    // Crash: the fallen rider, from a little further out, slow to settle.
    {"Crash Cam",
     "Crash",
     40,
     {-0.5f, 2.4f, 8.8f},
     {0.0f, 0.2f, 0.0f},
     {0.35f, 0.35f, 0.5f},
     0.2f,
     48.0f},
};

std::shared_ptr<const AnimatorController> RigController() {
  static const std::shared_ptr<const AnimatorController> controller = [] {
    auto c = std::make_shared<AnimatorController>();
    for (const char* f : {"ThirdCam", "Crash", "farpos", "Finish", "InAir"}) c->addBool(f);
    return std::shared_ptr<const AnimatorController>(std::move(c));
  }();
  return controller;
}

GameObject* RagdollHips(const Motorcycle_Controller& bike) {
  const IK_Snap1* ik = bike.CharacterIK.get();
  if (!ik || !ik->deadCharac) return nullptr;
  Transform* t = ik->deadCharac->transform().Find("mixamorig:Hips");
  return t ? &t->gameObject() : nullptr;
}

}  // namespace

void RideCameraLink::Update() {
  CameraRig* r = rig.get();
  if (!r) return;
  Motorcycle_Controller* bike =
      GameManager::instance ? GameManager::instance->playerBike.get() : nullptr;
  if (bike && bike != bound_.get()) bind(*bike);
  if (!bike || bike != bound_.get()) return;
  if (Motorcycle_Controller::crashed) {
    if (!crashBound_) bindCrash(*bike);
    return;  // the field of view keeps its last value after a crash
  }
  if (VirtualCamera* side = sideView.get(); side && side == live_.get()) {
    // With reduced motion the view is framed as for a bike at rest: it neither widens nor
    // slides.
    const float speed = reducedMotion ? 0.0f : bike->bodySpeed();
    const float dt = Time::deltaTime();
    side->fieldOfView = ride::FieldOfViewStep(side->fieldOfView, speed, maxFieldOfView,
                                              restingFieldOfView, fieldOfViewSpeed, dt);
    // The faster the bike, the more of the track ahead is in view: the view slides forward
    // (the bike drifts left of centre) and pulls back a little, easing so bumps don't shake it.
    const float want = std::clamp(speed / aheadFullSpeed, 0.0f, 1.0f);
    ahead_ += (want - ahead_) * (1.0f - std::exp(-std::max(0.0f, dt) / aheadDamping));
    side->followOffset = sideRestOffset + ahead_ * sideAheadOffset;
    side->lookAtOffset = sideRestLookAt + ahead_ * sideAheadLookAt;
  }
}

void RideCameraLink::LateUpdate() {
  CameraRig* r = rig.get();
  if (!r) return;
  VirtualCamera* active = r->activeCamera();
  const Camera* out = r->outputCamera ? r->outputCamera->GetComponent<Camera>() : Camera::main();
  const float dt = std::max(0.0f, Time::deltaTime());
  if (active && active != live_.get() && live_ && out) {
    active->transform().setPositionAndRotation(out->transform().position(),
                                               out->transform().rotation());
    active->fieldOfView = out->fieldOfView;
    glideLeft_ = glideTime;
  }
  live_ = active;
  glideLeft_ = std::max(0.0f, glideLeft_ - dt);
  // The ears go with the camera, so the track's sounds pan to where they show on screen.
  if (out) {
    const Transform& t = out->transform();
    const float tanHalfWidth = std::tan(glm::radians(out->fieldOfView) * 0.5f) * kListeningAspect;
    AudioListener::setView(t.position(), t.forward(), t.right(), tanHalfWidth);
  }
  if (!active) return;
  for (const ViewLook& look : looks) {
    if (look.view.get() != active) continue;
    const float s = glideTime > 0.0f ? glideLeft_ / glideTime : 0.0f;
    active->damping = glm::max(look.damping, vec::Lerp(look.damping, glideDamping, s));
    if (active == sideView.get()) break;  // its field of view follows the speed
    active->fieldOfView +=
        (look.fieldOfView - active->fieldOfView) * (1.0f - std::exp(-dt / fieldOfViewDamping));
  }
}

void RideCameraLink::OnDestroy() {
  AudioListener::setView(Vec3(0.0f), Vec3(0, 0, -1), Vec3(1, 0, 0), 0.0f);
}

void RideCameraLink::bind(Motorcycle_Controller& bike) {
  bound_ = &bike;
  crashBound_ = false;
  GameObject* target = (bike.use2dCam ? bike.cameraTarget2 : bike.cameraTarget).get();
  if (!target && bike.body) target = &bike.body->gameObject();
  CameraRig& r = *rig;
  r.follow = target;
  r.lookAt = target;
  // Views follow the rig's targets; clear any left on them from the last bike's crash.
  for (VirtualCamera* v : r.cameras()) {
    v->follow = nullptr;
    v->lookAt = nullptr;
  }
}

void RideCameraLink::bindCrash(Motorcycle_Controller& bike) {
  // Side-on bikes watch the fallen rider; others the bike's crash point.
  GameObject* target = bike.is2D ? RagdollHips(bike) : bike.crashCamTarget.get();
  if (!target) return;  // the ragdoll appears in the hand-off; try again next frame
  crashBound_ = true;
  rig->follow = target;
  rig->lookAt = target;
}

Animator& BuildRideCameraRig(GameObject& mainCamera) {
  GameObject& go = GameObject::Create("BikeCameraRig");
  go.transform().setPosition(mainCamera.transform().position());
  Animator& animator = go.AddComponent<Animator>(RigController());
  // The link first: it readies a view taking over before the rig moves the camera.
  auto& link = go.AddComponent<RideCameraLink>();
  CameraRig& rig = go.AddComponent<CameraRig>();
  rig.outputCamera = &mainCamera;
  rig.animator = &animator;
  // The views glide on their own damping; the rig's cross-fade only bridges a frame or two.
  rig.blendTime = 0.02f;
  link.rig = &rig;
  link.reducedMotion = PreferenceKeys::getInt(PreferenceKeys::ReducedMotion) != 0;
  for (const ViewSpec& s : kViews) {
    // Nor does it draw back over every jump: the side view stays through the air.
    if (link.reducedMotion && std::string_view(s.flag) == "InAir") continue;
    GameObject& v = GameObject::Create(s.name, &go.transform());
    v.transform().setPosition(mainCamera.transform().position());
    auto& cam = v.AddComponent<VirtualCamera>();
    cam.flag = s.flag;
    cam.priority = s.priority;
    cam.followOffset = s.followOffset;
    cam.lookAtOffset = s.lookAtOffset;
    cam.damping = s.damping;
    cam.aimDamping = s.aimDamping;
    cam.fieldOfView = s.fieldOfView;
    link.looks.push_back({&cam, s.fieldOfView, s.damping});
    if (cam.flag.empty()) {
      link.sideView = &cam;
      link.restingFieldOfView = s.fieldOfView;
      link.sideRestOffset = s.followOffset;
      link.sideRestLookAt = s.lookAtOffset;
    }
  }
  return animator;
}

}  // namespace tf
