#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Template.h"

namespace tf {

class Animator;
class Motorcycle_Controller;
class BodyTrigger;
class PlayerScript;

/// The animated rider on the bike: hands and feet on grips and pedals through IK, stunts and
/// the fly pose, the foot down at standstill, and the ragdoll swap with its aftermath.
class IK_Snap1 : public Behaviour {
 public:
  IK_Snap1();
  ~IK_Snap1() override;

  // Rider pose goals: which limbs follow the bike's anchors, with what weight and offset.
  bool useIK = false;
  bool leftHandIK = false, rightHandIK = false;
  bool LeftLeg = false, RightLeg = false;
  bool MoveSpine = false;
  bool headLookat = true;
  float AxisX = 0.0f;
  Ref<GameObject> lookat_transform;
  Ref<GameObject> StratureLeftPoint, StratureRightPoint;
  Ref<GameObject> StratureLeftPoint_Leg, StratureRightPoint_Leg;
  Vec3 leftHandPos{0.0f}, rightHandPos{0.0f};
  float lefthandIKWeight = 1.0f, righthandIKWeight = 1.0f;
  float leftlegIKWeight = 1.0f, rightlegIKWeight = 1.0f;
  Vec3 leftHandOffset{0.0f}, rightHandOffset{0.0f};
  Ref<GameObject> Spine;
  /// Human bone index the spine rotation is written to while MoveSpine is on.
  int spnie = 0;
  Quat SpineRot{1, 0, 0, 0};
  Quat leftHandRot{1, 0, 0, 0}, rightHandRot{1, 0, 0, 0};
  Vec3 rightHandRotation{0.0f}, leftHandRotation{0.0f};
  Ref<Animator> anim;
  /// The ragdoll built at a crash (our templates are factories, not scene copies).
  Template Ragdoll_target;
  /// The bike's hip joint object, switched off at a crash so the ragdoll takes the rider.
  Ref<GameObject> hipsFromVince;
  /// Where the rider's root moves to in the fly pose.
  Ref<GameObject> flypos;
  /// The local position the rider's root eases toward: the fly pose's, or the seat's.
  Vec3 targetPossss{0.0f};
  /// Puts the class-wide fields back to their first values (registered with ProcessState).
  static void ResetClassState();
  static inline bool inStunt = false;  // a stunt animation is playing
  Ref<Motorcycle_Controller> mc;       // the bike this rider sits on
  Vec3 characTempPos{0.0f};            // the rider root's seat position, kept from Awake
  Ref<BodyTrigger> bodytrig;           // the rider's crash trigger
  float ForceAfterDead = 30.0f;        // not read by the rider today
  Ref<PlayerScript> ps;                // the set-up that knows the rider's materials
  Template Animal_object;
  bool flyactive = false;      // the fly pose is on
  float forceDeath = 30.0f;    // downward push on the ragdoll's hips after a crash in a stunt
  Ref<GameObject> deadCharac;  // the ragdoll made at the crash
  static inline bool alternateCall = false;
  static inline bool alternateCall_Funeral = false;

  // Engine steps.
  void Awake() override;
  void FixedUpdate() override;
  void OnAnimatorIK(int layerIndex) override;

  // Operations.
  void PerformStunt();
  void PerformStunt_2();
  void PerformStunt_3();
  void EndAnimation_Stunt();
  void EndAnimation_Stunt_2();
  void EndAnimation_Stunt_3();
  void FlyPose_Active();
  void FlyPose_Deactive();
  void EndAnimationFlyPose();
  void EndingCelebration(const std::string& name);
  void CrashedIk();
  void animalCall();
  float chnageIkWeight(float start, float end, float speed) const;
  Vec3 CharacPos(const Vec3& start, const Vec3& end) const;

  Coroutine stuntEnd();
  /// Runs on the bike: the rider's own object is inactive by the time it fires.
  Coroutine animalCallAfter(float delaySeconds);

 private:
  void performStunt(const char* flag);
  void endStunt(const char* flag);
};

}  // namespace tf
