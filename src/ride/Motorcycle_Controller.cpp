#include "ride/Motorcycle_Controller.h"

#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "ride/CameraFollow2D.h"
#include "ride/IK_Snap1.h"
#include "ride/PlayerScript.h"
#include "ride/RideEngineCalls.h"
#include "ride/RideLevel.h"
#include "ride/RideRules.h"

namespace tf {

void Motorcycle_Controller::ResetClassState() {
  crash = false;
  crashed = false;
  isControllable = true;
  score = 0;
  cleanLandings = 0;
  perfectLandings = 0;
  hasEnterenCheckpoint = false;
}

namespace {

ParticleSystem* particlesOn(const char* objectName) {
  GameObject* go = GameObject::Find(objectName);
  return go ? go->GetComponent<ParticleSystem>() : nullptr;
}

}  // namespace

Motorcycle_Controller::Motorcycle_Controller() = default;
Motorcycle_Controller::~Motorcycle_Controller() = default;

void Motorcycle_Controller::Awake() {
  ride::engine::enableMultiTouch();
  crash = false;
  crashed = false;
  isControllable = true;
  Application::setTargetFrameRate(120);
  backflipParticle = particlesOn("backflip particle");
  frontflipParticle = particlesOn("frontflip particle");
  playerScript = GetComponent<PlayerScript>();
  intutorial = false;
  throttleToggles = ride::ThrottleLatch::toggles();
  throttleLatch.reset();
  StartCoroutine("InitializeCamera", InitializeCamera());

  if (Rigidbody* b = body.get()) {
    Collider* bodyShape = b->gameObject().GetComponent<Collider>();
    for (Rigidbody* w : {rearWheel.get(), frontWheel.get()}) {
      Collider* wheelShape = w ? w->gameObject().GetComponent<Collider>() : nullptr;
      if (bodyShape && wheelShape) Physics::IgnoreCollision(*wheelShape, *bodyShape, true);
    }
    audioSource = ride::engine::audioOn(b->gameObject());
  }
  const int motorcycle = LayerMask::NameToLayer("Motorcycle");
  const int ragdoll = LayerMask::NameToLayer("Ragdoll");
  if (motorcycle >= 0 && ragdoll >= 0) Physics::IgnoreLayerCollision(motorcycle, ragdoll, true);
  if (motorcycle >= 0) Physics::IgnoreLayerCollision(motorcycle, motorcycle, true);

  if (rearWheel) rearWheel->setMaxAngularVelocity(speed);
  if (frontWheel) frontWheel->setMaxAngularVelocity(speed);

  for (const char* flag : {"ThirdCam", "Crash", "farpos", "Finish"})
    RideLevel::get().setCamFlag(flag, false);
}

float Motorcycle_Controller::bodyAngleZ() const {
  return body ? body->gameObject().transform().eulerAngles().z : 0.0f;
}

float Motorcycle_Controller::bodySpeed() const {
  return body ? vec::Magnitude(body->velocity()) : 0.0f;
}

void Motorcycle_Controller::Update() {
  // A screen over the ride (pause, failure, result) owns the keys: nothing under it rides,
  // respawns or restarts for free.
  const bool underPanel = RideLevel::get().panelStopsRide();
  if (isControllable && !IK_Snap1::inStunt && !crashed && !underPanel) {
    readInput();

    // Flips score on the body's angle after this frame's input.
    const ride::FlipKind kind = ride::DetectFlip(bodyAngleZ(), flip);
    if (kind != ride::FlipKind::None) scoreFlip(kind == ride::FlipKind::Back);

    // The rider's hips follow the lean.
    const float dt = Time::deltaTime();
    if (leftORright) {
      if (left)
        moveHipsTarget(inAir ? leanBackwardTargetPositionInAir : leanBackwardTargetPosition,
                       leanSpeed * dt);
      if (right) moveHipsTarget(leanForwardTargetPosition, leanSpeed * dt);
      if (CharacterIK) ride::engine::setBool(CharacterIK->anim, "InAir", false);
    }
    // Just after a hop the hips spring up quickly.
    if (justHopped) moveHipsTarget(bunnyHopTargetPosition, leanSpeed * 10.0f * dt);
    // Past the finish the throttle stays shut.
    if (brakingAfterFinish) accelerate = false;
  }
  if (crash && !crashed) crashHandOff();
  rideSound();
  if (!underPanel) resetKeys();
}

void Motorcycle_Controller::readInput() {
  ride::InputFlags f{accelerate, brake, reverse, left, right, leftORright};
  if (forMobile) {
    ride::HeldButtons held;
    held.accelerate = ride::engine::virtualButton("Accelerate");
    held.reverse = ride::engine::virtualButton("Reverse");
    held.left = ride::engine::virtualButton("Left");
    held.right = ride::engine::virtualButton("Right");
    held.brake = ride::engine::virtualButton("Brake");
    ride::MobileContext ctx;
    ctx.usingAccelerometer = usingAccelerometer;
    ctx.landscape = ride::engine::landscape();
    ctx.tiltX = ride::engine::tiltX();
    ctx.finished = isFinshed;
    ctx.inTutorial = intutorial;
    ctx.inStunt = inStunt;
    ride::ApplyMobileInput(f, held, ctx);
  } else {
    ride::ApplyDesktopInput(f, ride::engine::axisRaw("Horizontal"),
                            ride::engine::axisRaw("Vertical"), ride::engine::joystickButton(1, 1),
                            ride::engine::joystickButton(1, 2));
  }
  // The latch sits after every source of the throttle, so keys, pads and on-screen buttons
  // all toggle, and a replay's recorded presses toggle it the same way again.
  if (throttleToggles) f.accelerate = throttleLatch.update(f.accelerate, f.brake);
  accelerate = f.accelerate;
  throttle = forMobile ? ride::engine::share("Accelerate") : 1.0f;
  lean = forMobile ? ride::engine::share(f.left ? "Left" : "Right") : 1.0f;
  brake = f.brake;
  reverse = f.reverse;
  left = f.left;
  right = f.right;
  leftORright = f.leaning;
}

void Motorcycle_Controller::scoreFlip(bool back) {
  flip = false;
  if (ParticleSystem* p = (back ? backflipParticle : frontflipParticle).get()) {
    // One effect per kind serves the whole track: it bursts where the bike is.
    if (body) p->transform().setPosition(body->gameObject().transform().position());
    p->Play();
  }
  const Ref<AudioSource> own = ride::engine::audioOn(gameObject());
  if (!ride::engine::isPlaying(own) && backflipSound) ride::engine::playOneShot(own, backflipSound);
  score += ride::kFlipPoints;
  RideLevel::get().addFlip(back);
}

void Motorcycle_Controller::moveHipsTarget(const Vec3& target, float fraction) {
  if (ConfigurableJoint* j = hips.get())
    j->targetPosition = vec::Lerp(j->targetPosition, target, fraction);
}

void Motorcycle_Controller::crashHandOff() {
  if (playerScript) playerScript->OnCrashed();
  GameObject* ragdollHips = nullptr;
  if (CharacterIK && CharacterIK->deadCharac) {
    if (Transform* t = CharacterIK->deadCharac->transform().Find("mixamorig:Hips"))
      ragdollHips = &t->gameObject();
  }
  if (cameraTarget) cameraTarget->transform().SetParent(&transform().root());

  Camera* main = Camera::main();
  if (is2D) {
    CameraFollow2D* follow = main ? main->gameObject().GetComponent<CameraFollow2D>() : nullptr;
    if (follow && follow->enabled()) {
      follow->target = ragdollHips;
    } else if (cameraTarget) {
      ride::engine::smoothFollowOn(*cameraTarget, ragdollHips, false);
    }
  } else if (!ride::engine::mainSmoothFollowTarget(crashCamTarget.get())) {
    ride::engine::activeVirtualCamera(crashCamTarget.get(), crashCamTarget.get());
  }

  for (Joint* j : {static_cast<Joint*>(leftHand.get()), static_cast<Joint*>(rightHand.get()),
                   static_cast<Joint*>(leftFoot.get()), static_cast<Joint*>(rightFoot.get()),
                   static_cast<Joint*>(hips.get())}) {
    if (j) Destroy(j);
  }
  const int motorcycle = LayerMask::NameToLayer("Motorcycle");
  const int ragdoll = LayerMask::NameToLayer("Ragdoll");
  if (motorcycle >= 0 && ragdoll >= 0) Physics::IgnoreLayerCollision(motorcycle, ragdoll, false);
  if (!is2D) {
    for (Rigidbody* rb :
         {body.get(), frontFork.get(), frontWheel.get(), rearFork.get(), rearWheel.get()}) {
      if (rb) rb->setConstraints(RigidbodyConstraints::None);
    }
  }
  // The riderless bike lies in the heap: it sleeps when the heap does.
  for (Rigidbody* rb :
       {body.get(), frontFork.get(), frontWheel.get(), rearFork.get(), rearWheel.get()}) {
    if (rb) rb->setSleepsOnAverage(true);
  }
  for (Rigidbody* w : {rearWheel.get(), frontWheel.get()}) {
    if (!w) continue;
    if (Joint* j = w->gameObject().GetComponent<Joint>()) Destroy(j);
    w->setAngularDrag(ride::kLooseWheelAngularDrag);
  }
  isControllable = false;
  crashed = true;
  // The rider is gone: the rolling sounds stop with the ride (the dust may still settle).
  ride::engine::stop(audioSource);
  if (GameObject* dust = Particle.get()) ride::engine::stop(ride::engine::audioOn(*dust));
}

void Motorcycle_Controller::rideSound() {
  // The ground step keeps the dust loop going; while the world stands still (pause, result
  // screen) no step runs, so it stops here and the next step on the ground starts it again.
  if (Time::timeScale() <= 0.0f) {
    if (GameObject* dust = Particle.get()) ride::engine::stop(ride::engine::audioOn(*dust));
  }
  if (crashed) {
    // A bike without its rider makes no riding sound, however it rolls on.
    if (ride::engine::isPlaying(audioSource)) ride::engine::stop(audioSource);
    pitch = 0.0f;
    return;
  }
  // Measured against the 120 fps frame the rule was tuned for, so a slow machine's longer
  // frames don't make the loop louder; a frozen world (no frame time) stays silent.
  const float frame = Time::deltaTime() > 0.0f ? ride::kRideSoundFrame : 0.0f;
  pitch = ride::RideSoundVolume(onGround, bodySpeed(), pitch, frame);
  // The rolling loop runs all the time; its volume is the ride sound, kept under the cues.
  if (!ride::engine::isPlaying(audioSource)) ride::engine::play(audioSource);
  ride::engine::setVolume(audioSource, std::min(pitch, 1.0f) * rideLoopVolume);
}

void Motorcycle_Controller::resetKeys() {
  // The keys of an ad-covered game wait with it.
  if (ride::engine::interrupted()) return;
  if (ride::engine::keyDown('R') || ride::engine::virtualButtonDown("ResetLevel")) {
    score = 0;
    SceneManager::LoadScene(SceneManager::GetActiveScene().buildIndex());
  }
  if (RideLevel::get().hasLastCheckpoint() &&
      (ride::engine::keyDown('C') || ride::engine::virtualButtonDown("ResetToCheckpoint"))) {
    ResetToCheckpoint();
  }
}

void Motorcycle_Controller::DisableControls() {
  right = leftORright = accelerate = brake = reverse = left = false;
  throttleLatch.reset();
  throttle = lean = 1.0f;
}

void Motorcycle_Controller::ResetLevel() {
  if (isFinshed) return;
  score = 0;
  SceneManager::LoadScene(SceneManager::GetActiveScene().buildIndex());
}

void Motorcycle_Controller::ResetToCheckpoint() {
  // The level's return path: a new bike at the checkpoint, then this one goes.
  RideLevel::get().resetToCheckpoint(*this);
}

Coroutine Motorcycle_Controller::startDelay() {
  co_await WaitSeconds(startdelay);
  delay = false;
}

Coroutine Motorcycle_Controller::startDelayFront() {
  co_await WaitSeconds(startdelay);
  delayfront = false;
}

Coroutine Motorcycle_Controller::JustHoppedBool() {
  justHopped = true;
  co_await WaitSeconds(1.5f);
  justHopped = false;
}

Coroutine Motorcycle_Controller::InitializeCamera() {
  co_await EndOfFrame{};
  GameObject* bikeTarget = (use2dCam ? cameraTarget2 : cameraTarget).get();
  Camera* main = Camera::main();
  if (is2D) {
    CameraFollow2D* follow = main ? main->gameObject().GetComponent<CameraFollow2D>() : nullptr;
    if (follow && follow->enabled()) {
      follow->target = body ? &body->gameObject() : nullptr;
    } else {
      ride::engine::activeVirtualCamera(bikeTarget, bikeTarget);
    }
  } else if (!ride::engine::mainSmoothFollowTarget(bikeTarget)) {
    ride::engine::activeVirtualCamera(bikeTarget, bikeTarget);
  }
  RideLevel::get().setPlayerBike(this);
}

Coroutine Motorcycle_Controller::VibraterImapct() { co_await WaitSeconds(0.2f); }

}  // namespace tf
