#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Template.h"

namespace tf {

class Rigidbody;
class HingeJoint;
class ConfigurableJoint;
class ParticleSystem;
class AudioSource;
class AudioClip;
class Collider;
class PlayerScript;
class IK_Snap1;

/// One ground surface kind: dust colour and rolling sound under the rear wheel.
struct HitGround {
  std::string tag = "street";
  bool grounded = false;
  Template brakeParticlePrefab;
  std::shared_ptr<const AudioClip> groundSound;
  Color brakeColor;
};

/// Last downward ground probe of a wheel.
struct GroundProbeHit {
  bool hit = false;
  Vec3 point{0.0f};
  Vec3 normal{0.0f, 1.0f, 0.0f};
  float distance = 0.0f;
  Ref<Collider> collider;
};

/// The player's bike: control state, per-frame input, flip scoring, lean of the rider, the
/// crash hand-off and the per-physics-step drive, brake, lean and ground contact.
class Motorcycle_Controller : public Behaviour {
 public:
  Motorcycle_Controller();
  ~Motorcycle_Controller() override;

  // Fields, in the documented order.
  Ref<GameObject> Particle;
  std::vector<HitGround> hitGround;
  Ref<PlayerScript> playerScript;
  bool forMobile = false;
  bool is2D = false;
  bool usingAccelerometer = false;
  Ref<GameObject> mobileButtons;
  static inline bool crash = false;
  static inline bool crashed = false;
  bool isFinshed = false;
  static inline bool isControllable = true;
  static inline int score = 0;
  Ref<Rigidbody> body;
  Ref<Rigidbody> frontFork, rearFork;
  Ref<Rigidbody> frontWheel, rearWheel;
  float speed = 60.0f;
  float groundedWeightFactor = 20.0f;
  float groundedWeightFactorFrontWheel = 100.0f;
  float inAirRotationSpeed = 10.0f;
  float wheelieStrength = 15.0f;
  float hopVerticalMultiplier = 50.0f;
  float hopHorizontalMultiplier = 30.0f;
  bool inReverse = false;
  Ref<HingeJoint> leftHand, rightHand, leftFoot, rightFoot;
  Ref<ConfigurableJoint> hips;
  bool use2dCam = false;
  Ref<GameObject> cameraTarget, cameraTarget2, crashCamTarget;
  Vec3 leanBackwardTargetPosition{0.0f};
  Vec3 leanBackwardTargetPositionInAir{0.0f};
  Vec3 leanForwardTargetPosition{0.0f};
  Vec3 leanForwardTargetPositionInAir{0.0f};
  float leanSpeed = 2.0f;
  Vec3 bunnyHopTargetPosition{0.0f};
  bool justHopped = false;
  Ref<ParticleSystem> dirt;
  Ref<ParticleSystem> backflipParticle, frontflipParticle;
  Ref<ParticleSystem> fireParticles;
  std::shared_ptr<const AudioClip> backflipSound;
  GroundProbeHit hit;
  bool onGround = false, inAir = false, inAirFrontWheel = false;
  Ref<AudioSource> audioSource;
  float pitch = 0.0f;
  bool flip = false;
  bool accelerate = false, brake = false, reverse = false, left = false, right = false;
  bool leftORright = false;
  float ForceAfterDead = 30.0f;
  Ref<IK_Snap1> CharacterIK;
  static inline bool hasEnterenCheckpoint = false;
  bool brakingAfterFinish = false;
  bool intutorial = false;
  bool inStunt = false;
  float startdelay = 3.0f;
  float wheelieLimit = 1.0f, wheelFrontLimit = 1.0f;
  bool delay = false, delayfront = false;
  bool impactVibrate = false;
  bool brakingAfterFinishDone = false;

  // Engine steps.
  void Awake() override;
  void Update() override;
  void FixedUpdate() override;

  // Operations.
  void DisableControls();
  void ResetLevel();
  void Hop(float direction);
  void BridgeHop(float direction);
  void SpeedBoost(float boost);
  void SpeedDecerese();
  void ActiveFireParticles();
  void ResetToCheckpoint();
  void GroundParticle();

  // Timed sequences, begun by name.
  Coroutine startDelay();
  Coroutine startDelayFront();
  Coroutine JustHoppedBool();
  Coroutine InitializeCamera();
  Coroutine VibraterImapct();

  /// The body's rotation about the viewing axis in degrees, 0-360, growing as the nose rises.
  float bodyAngleZ() const;
  float bodySpeed() const;

 private:
  void readInput();
  void scoreFlip(bool back);
  void moveHipsTarget(const Vec3& target, float fraction);
  void crashHandOff();
  void rideSound();
  void resetKeys();
  void physicsStep();
  bool probe(Rigidbody& wheel, GroundProbeHit& out) const;
};

}  // namespace tf
