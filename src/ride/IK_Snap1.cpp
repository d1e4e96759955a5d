/*
 * Poses the rider on the bike and swaps him for a ragdoll at a crash. FixedUpdate eases the limb
 * weights and the root position, and OnAnimatorIK hands those weights to the animator with the
 * bike's anchor points. Stunts and the fly pose share the static inStunt flag: it blocks a second
 * pose and makes a landing fatal until an end event clears it. CrashedIk builds the ragdoll, then
 * either fails the level or leaves a delayed animal or funeral scene to a coroutine on the bike.
 */
#include "ride/IK_Snap1.h"

#include "platform/core/Time.h"
#include "platform/physics/Joint.h"
#include "platform/physics/Rigidbody.h"
#include "ride/BodyTrigger.h"
#include "ride/Motorcycle_Controller.h"
#include "ride/PlayerScript.h"
#include "ride/RideEngineCalls.h"
#include "ride/RideLevel.h"
#include "ride/RideRules.h"
#include "ride/RiderDress.h"
#include "ride/RiderTemplate.h"

namespace tf {

// Awake clears inStunt but not the two alternate flags, so those carry over from one rider to the
// next until this runs.
void IK_Snap1::ResetClassState() {
  inStunt = false;
  alternateCall = false;
  alternateCall_Funeral = false;
}

namespace {
constexpr float kWeightEase = 0.05f;
constexpr float kLookAtWeight = 0.35f;
const char* const kHipsBone = "mixamorig:Hips";

// A rider below all of the track keeps falling: no animal can carry it off and no cut-scene
// fits, so such a crash goes straight to the failure.
bool fallenOut(const GameObject* rag, const Motorcycle_Controller* mc) {
  // Either the ragdoll's hips or the bike's frame below the floor is enough. Without a ragdoll or
  // hips bone, the frame alone decides.
  const Transform* hipsBone = rag ? rag->transform().Find(kHipsBone) : nullptr;
  if (hipsBone && RideLevel::get().belowTrackFloor(hipsBone->position().y)) return true;
  return mc && mc->body && RideLevel::get().belowTrackFloor(mc->body->transform().position().y);
}
}  // namespace

IK_Snap1::IK_Snap1() = default;
IK_Snap1::~IK_Snap1() = default;

void IK_Snap1::Awake() {
  anim = ride::engine::animatorOn(gameObject());
  mc = transform().root().gameObject().GetComponent<Motorcycle_Controller>();
  if (mc && mc->hips) hipsFromVince = &mc->hips->gameObject();
  // The seat position is taken before a pose can move the root, because FlyPose_Deactive eases
  // back to it.
  characTempPos = targetPossss = transform().localPosition();
  bodytrig = gameObject().GetComponentInChildren<BodyTrigger>(true);
  ps = transform().root().gameObject().GetComponentInChildren<PlayerScript>(true);
  inStunt = false;

  // Animation events at the ends of the clips call back by name.
  RegisterMessage("EndAnimation_Stunt", [this](const MessageArg&) { EndAnimation_Stunt(); });
  RegisterMessage("EndAnimation_Stunt_2", [this](const MessageArg&) { EndAnimation_Stunt_2(); });
  RegisterMessage("EndAnimation_Stunt_3", [this](const MessageArg&) { EndAnimation_Stunt_3(); });
  RegisterMessage("EndAnimationFlyPose", [this](const MessageArg&) { EndAnimationFlyPose(); });
}

float IK_Snap1::chnageIkWeight(float start, float end, float speed) const {
  return ride::ChangeIkWeight(start, end, speed);
}

// Covers a tenth of the remaining gap per call, so a gap of 1.0 shrinks to 0.9, then 0.81: quick
// at first, then slower.
Vec3 IK_Snap1::CharacPos(const Vec3& start, const Vec3& end) const {
  return vec::Lerp(start, end, 0.1f);
}

// Refused while another stunt runs or the rear wheel is down. IK goes off so that the clip can
// move the limbs away from grips and pedals; endStunt must get the same flag to undo this.
void IK_Snap1::performStunt(const char* flag) {
  if (inStunt || !mc || !mc->inAir) return;
  useIK = false;
  ride::engine::setBool(anim, flag, true);
  inStunt = true;
}

void IK_Snap1::endStunt(const char* flag) {
  inStunt = false;
  ride::engine::setBool(anim, flag, false);
  useIK = true;
}

void IK_Snap1::PerformStunt() { performStunt("stunts"); }
void IK_Snap1::PerformStunt_2() { performStunt("stunts2"); }
void IK_Snap1::PerformStunt_3() { performStunt("stunts3"); }
void IK_Snap1::EndAnimation_Stunt() { endStunt("stunts"); }
void IK_Snap1::EndAnimation_Stunt_2() { endStunt("stunts2"); }
void IK_Snap1::EndAnimation_Stunt_3() { endStunt("stunts3"); }

// Unlike the stunts this leaves useIK alone: the limbs let go gradually, as FixedUpdate eases
// their weights to 0 while inStunt is set.
void IK_Snap1::FlyPose_Active() {
  if (inStunt || !mc || !mc->inAir) return;
  ride::engine::setBool(anim, "fly", true);
  flyactive = true;
  if (flypos) targetPossss = flypos->transform().localPosition();
  StartCoroutine("stuntEnd", stuntEnd());
  inStunt = true;
}

// flyactive is set here too because the easing in FixedUpdate depends on it, on the way back to
// the seat as on the way out. The weights eased there head for 1 again once inStunt is cleared.
void IK_Snap1::FlyPose_Deactive() {
  ride::engine::setBool(anim, "fly", false);
  flyactive = true;
  targetPossss = characTempPos;
  StartCoroutine("stuntEnd", stuntEnd());
}

Coroutine IK_Snap1::stuntEnd() {
  co_await WaitSeconds(1.0f);
  flyactive = false;
}

void IK_Snap1::EndAnimationFlyPose() {
  inStunt = false;
  ride::engine::setBool(anim, "stunts", false);
  useIK = true;
}

void IK_Snap1::FixedUpdate() {
  if (!mc) return;
  const float toward = inStunt ? 0.0f : 1.0f;
  if (flyactive) {
    transform().setLocalPosition(CharacPos(transform().localPosition(), targetPossss));
    lefthandIKWeight = chnageIkWeight(lefthandIKWeight, toward, kWeightEase);
    righthandIKWeight = chnageIkWeight(righthandIKWeight, toward, kWeightEase);
    leftlegIKWeight = chnageIkWeight(leftlegIKWeight, toward, kWeightEase);
    rightlegIKWeight = chnageIkWeight(rightlegIKWeight, toward, kWeightEase);
  }
  if (!mc->inAirFrontWheel && !mc->brake) {
    const float s = mc->bodySpeed();
    // Nearly at rest with no throttle or lean back, the right foot leaves its pedal; above 0.5 it
    // returns unless the lean forward is held. At exactly 0.5, while braking, or with the front
    // wheel up, this block leaves the weight as it is.
    if (s < 0.5f && !flyactive && !mc->left && !mc->accelerate && !mc->isFinshed) {
      rightlegIKWeight = chnageIkWeight(rightlegIKWeight, 0.0f, kWeightEase);
    } else if (s > 0.5f && !flyactive && !mc->right) {
      rightlegIKWeight = chnageIkWeight(rightlegIKWeight, 1.0f, kWeightEase);
    }
  }
  // The hands' goal copies only feed these fields.
  if (StratureLeftPoint) leftHandPos = StratureLeftPoint->transform().position() - leftHandOffset;
  if (StratureRightPoint)
    rightHandPos = StratureRightPoint->transform().position() - rightHandOffset;
  leftHandRot = quat::Euler(leftHandRotation);
  rightHandRot = quat::Euler(rightHandRotation);

  // Both wheels are down while a pose is still playing, which counts as a crash.
  if (!mc->inAir && !mc->inAirFrontWheel && inStunt && bodytrig) bodytrig->DeadPlayer();
}

void IK_Snap1::OnAnimatorIK(int layerIndex) {
  if (!useIK) return;
  using ride::engine::Goal;
  if (MoveSpine) ride::engine::setBoneLocalRotation(anim, spnie, SpineRot);
  auto goal = [this](Goal g, const Ref<GameObject>& point, float w) {
    if (point)
      ride::engine::setGoal(anim, g, point->transform().position(), point->transform().rotation(),
                            w);
  };
  if (leftHandIK) goal(Goal::LeftHand, StratureLeftPoint, lefthandIKWeight);
  if (LeftLeg) goal(Goal::LeftFoot, StratureLeftPoint_Leg, leftlegIKWeight);
  if (RightLeg) goal(Goal::RightFoot, StratureRightPoint_Leg, rightlegIKWeight);
  if (rightHandIK) goal(Goal::RightHand, StratureRightPoint, righthandIKWeight);
  if (lookat_transform && headLookat) {
    ride::engine::lookAt(anim, lookat_transform->transform().position(), kLookAtWeight);
  }
}

// Hands and head are released so the clip can move them; the foot goals stay as they were.
void IK_Snap1::EndingCelebration(const std::string& name) {
  leftHandIK = false;
  rightHandIK = false;
  ride::engine::setBool(anim, name.c_str(), true);
  headLookat = false;
}

void IK_Snap1::CrashedIk() {
  if (hipsFromVince) hipsFromVince->SetActive(false);
  // The skeleton carries the rider's pose in the layout the ragdoll is built in.
  const Transform* skeleton = transform().Find("Skeleton");
  const Vec3 pos = (skeleton ? *skeleton : transform()).position();
  const Quat rot = (skeleton ? *skeleton : transform()).rotation();
  // The ragdoll goes two levels up, outside the rider object that is switched off next, so it
  // isn't switched off with it.
  Transform* grand = transform().parent() ? transform().parent()->parent() : nullptr;
  gameObject().SetActive(false);

  if (Ragdoll_target) {
    GameObject& rag = Instantiate(Ragdoll_target, pos, rot, grand);
    ride::AlignRagdollToPlane(rag);
    const int idx = RideLevel::get().currentCharacter();
    // An index outside the character list leaves the ragdoll undressed but still in play.
    if (ps && idx >= 0 && idx < static_cast<int>(ps->characters.size())) {
      const PlayerScript::Character& c = ps->characters[static_cast<std::size_t>(idx)];
      ride::DressRider(rag, c.characterMaterial, c.colors, ride::DefaultRiderConfig());
    }
    deadCharac = &rag;
    // The ragdoll takes over the bike's velocity, so the rider flies on instead of dropping on the
    // spot.
    if (mc && mc->body) ride::SetRagdollVelocity(rag, mc->body->velocity());
  }

  // Evaluated after the ragdoll is made, since fallenOut looks at its hips.
  const bool allowed =
      !RideLevel::get().currentLevelIsTutorial() && !RideLevel::get().camFlag("ThirdCam") &&
      !RideLevel::get().camFlag("farpos") && !fallenOut(deadCharac.get(), mc.get());
  // Past the finish, a crash without a delayed scene doesn't fail the level.
  if (ride::ChooseAftermath(allowed, alternateCall) == ride::Aftermath::Delayed) {
    if (mc) mc->StartCoroutine("animalCall", animalCallAfter(1.4f));
  } else if (!mc || !mc->isFinshed) {
    RideLevel::get().levelFailed(1.5f);
  }

  if (inStunt && deadCharac) {
    if (Transform* hipsBone = deadCharac->transform().Find(kHipsBone)) {
      if (auto* rb = hipsBone->gameObject().GetComponent<Rigidbody>()) {
        // With forceDeath at 30 and a time step of 0.02 s, the impulse is 0.6 downward.
        rb->AddForce(Vec3(0, -1, 0) * forceDeath * Time::deltaTime(), ForceMode::Impulse);
      }
    }
  }
  setEnabled(false);
}

Coroutine IK_Snap1::animalCallAfter(float delaySeconds) {
  co_await WaitSeconds(delaySeconds);
  animalCall();
}

void IK_Snap1::animalCall() {
  // The checks are repeated because the bike may have finished, or the rider fallen below the
  // track, during the wait.
  if (mc && mc->isFinshed) return;
  if (fallenOut(deadCharac.get(), mc.get())) {
    RideLevel::get().levelFailed(1.5f);
    return;
  }
  if (ride::ChooseDelayedAftermath(alternateCall_Funeral) == ride::DelayedAftermath::Animal) {
    if (Animal_object && deadCharac) {
      Transform* grand = transform().parent() ? transform().parent()->parent() : nullptr;
      const Vec3 d = deadCharac->transform().position();
      // The animal starts 15 further along x than the ragdoll and 10 above the switched-off rider,
      // not above the ragdoll: with the ragdoll at x 40 and the rider at y 3, that is x 55, y 13.
      const Vec3 at(d.x + 15.0f, transform().position().y + 10.0f, d.z);
      GameObject& animal = Instantiate(Animal_object, at, quat::Identity(), grand);
      if (Transform* hipsBone = deadCharac->transform().Find(kHipsBone)) {
        RideLevel::get().setAnimalTarget(animal, hipsBone->gameObject());
      }
    }
  } else {
    RideLevel::get().startFuneralScene();
  }
}

}  // namespace tf
