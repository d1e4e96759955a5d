/*
 * Eases an object towards its target, then carries off what it touches. Update moves it while
 * ismoving is set; a contact tagged "target" clears that flag, fixes the exit point and starts
 * objLift, which parents the load, detaches the cameras and switches Update to a slow drift
 * towards deadpos. Depending on the level's death-effect flag, fallobj then lets the load go.
 * Setting onmouseDown halts both movement and pick-up.
 */
#include "track/props/FollowLookAt.h"

#include "data/GameLayers.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/Rigidbody.h"
#include "ride/Motorcycle_Controller.h"
#include "track/TrackLevel.h"
#include "track/props/PropLinks.h"

namespace tf {

namespace {
const Vec3 kCarryOff{-30.0f, 35.0f, 0.0f};
constexpr float kDriftSpeed = 0.1f;
constexpr float kDropImpulse = 50.0f;
constexpr float kFailDelay = 3.0f;
}  // namespace

void FollowLookAt::Awake() {
  if (!character_Animator) character_Animator = gameObject().GetComponentInChildren<Animator>(true);
  // The ride hands over the fallen rider's hips right after creating the animal.
  RegisterMessage("SetTarget", [this](const MessageArg& a) {
    if (auto* g = std::get_if<Ref<GameObject>>(&a)) SetTarget(g->get());
  });
}

void FollowLookAt::Start() {
  // The target may have been set straight on the field right after the animal was made.
  if (Target) SetTarget(Target.get());
}

void FollowLookAt::SetTarget(GameObject* target) {
  Target = target;
  if (!target) return;
  // The animal picks up at a trigger tagged "target" under what it flies to; a rider
  // without one gets a grab point, so the aftermath never leaves the bird circling.
  for (Transform* c : target->transform().children()) {
    if (c->gameObject().CompareTag("target") && c->gameObject().GetComponent<Collider>()) return;
  }
  GameObject& grab = GameObject::Create("GrabPoint", &target->transform());
  grab.tag = "target";
  grab.layer = layers::kLevelTriggers;
  grab.transform().setLocalPosition(Vec3(0.0f));
  grab.AddComponent<SphereCollider>(0.4f).setIsTrigger(true);
}

void FollowLookAt::Update() {
  if (onmouseDown) return;
  Transform& t = transform();
  // The step is a share of the remaining distance, so the approach slows near the goal: speed 3
  // over a 0.02 s frame covers 6% of what is left.
  const float k = speed * Time::deltaTime();
  if (ismoving && Target) {
    const Vec3 goal = Target->transform().position();
    t.setPosition(vec::Lerp(t.position(), goal, k));
    if (vec::Magnitude(goal - t.position()) > 1e-4f) t.LookAt(goal);
  }
  if (moveauto) t.setPosition(vec::Lerp(t.position(), deadpos, k));
}

void FollowLookAt::OnTriggerEnter(Collider& other) {
  if (onmouseDown || !ismoving || !Target) return;
  if (!other.gameObject().CompareTag("target")) return;
  // Cleared first, so a second contact is turned away at the top and objLift is not started again.
  ismoving = false;
  // The trigger is usually a child such as the grab point, so its parent is what gets carried; a
  // trigger without a parent is carried itself.
  Transform* p = other.transform().parent();
  colliderobject = p ? &p->gameObject() : &other.gameObject();
  // Worked out once, here: taken from the carried target later, the exit point would keep moving
  // ahead.
  deadpos = Target->transform().position() + kCarryOff;
  if (Animator* a = character_Animator.get()) a->SetBool("land", true);
  pickedup = true;
  StartCoroutine("objLift", objLift());
}

Coroutine FollowLookAt::objLift() {
  co_await WaitSeconds(0.5f);
  if (Animator* a = character_Animator.get()) a->SetBool("catch", true);
  if (auto* src = GetComponent<AudioSource>(); src && !src->isPlaying()) src->Play();
  if (GameObject* carried = colliderobject.get()) {
    carried->transform().SetParent(&transform(), true);
    Vec3 lp = carried->transform().localPosition();
    lp.z -= 0.5f;
    carried->transform().setLocalPosition(lp);
  }
  if (Target) {
    // Kinematic, so gravity and contacts don't pull the body away from its carrier.
    if (auto* rb = Target->GetComponent<Rigidbody>()) rb->setIsKinematic(true);
  }
  props::DetachCameras();
  moveauto = true;
  speed = kDriftSpeed;
  TrackLevel& level = TrackLevel::get();
  const bool inLevel = level.hasLevel();
  // Reads the flag before the toggle below, so pick-ups alternate: false drops the load and stores
  // true, the next keeps it and stores false.
  if (inLevel && !level.deathEffect()) StartCoroutine("fallobj", fallobj());
  Motorcycle_Controller* bike = props::PlayerBike();
  // A missing bike counts as not finished, so the level still fails.
  if (inLevel && !(bike && bike->isFinshed)) level.levelFailed(kFailDelay);
  if (inLevel) level.setDeathEffect(!level.deathEffect());
}

Coroutine FollowLookAt::fallobj() {
  co_await WaitSeconds(0.4f);
  if (Target) {
    if (auto* rb = Target->GetComponent<Rigidbody>()) {
      rb->setIsKinematic(false);
      rb->AddForce(Vec3(-1, 0, 0) * kDropImpulse, ForceMode::Impulse);
    }
  }
  if (GameObject* carried = colliderobject.get()) {
    Motorcycle_Controller* bike = props::PlayerBike();
    carried->transform().SetParent(bike ? &bike->transform() : nullptr, true);
  }
}

}  // namespace tf
