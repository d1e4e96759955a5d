#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Template.h"
#include "ride/ThrottleLatch.h"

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

  // Handling, rider joints, effects and the per-step ride state. Many are public because
  // the HUD, the level and the rider's behaviours read or set them directly.
  /// The rear wheel's dust effect, made on first contact with a known ground kind.
  Ref<GameObject> Particle;
  /// Ground kinds by collider tag, each with its dust template, sound and colour.
  std::vector<HitGround> hitGround;
  Ref<PlayerScript> playerScript;   // the set-up that dressed this bike and its rider
  bool forMobile = false;           // touch buttons and tilt instead of keys
  bool is2D = false;                // the ride stays in the side-on plane
  bool usingAccelerometer = false;  // tilt leans the bike (touch play, landscape only)
  Ref<GameObject> mobileButtons;    // the touch button panel; not read by the ride itself
  /// Puts the class-wide fields back to their first values (registered with ProcessState).
  static void ResetClassState();
  /// Set when the rider's body hits the ground; shared so the camera and the level see it.
  static inline bool crash = false;
  /// Set once the crash has been handed to the ragdoll and the camera.
  static inline bool crashed = false;
  bool isFinshed = false;                    // past the finish line
  static inline bool isControllable = true;  // input reaches the bike
  static inline int score = 0;               // stunt points of this run
  Ref<Rigidbody> body;                       // the frame
  Ref<Rigidbody> frontFork, rearFork;        // wheel carriers hinged to the frame
  Ref<Rigidbody> frontWheel, rearWheel;      // driven and braked through their hinges
  static inline int cleanLandings = 0;       // jumps landed within the landing window
  static inline int perfectLandings = 0;     // of those, both wheels down within the perfect window
  /// Top wheel spin and the scale of the drive torque.
  float speed = 60.0f;
  /// Lean torque with the rear wheel on the ground.
  float groundedWeightFactor = 20.0f;
  /// Lean-forward torque with the front wheel on the ground.
  float groundedWeightFactorFrontWheel = 100.0f;
  /// Lean torque in the air, both directions.
  float inAirRotationSpeed = 10.0f;
  /// Scale of the speed-driven lift under a wheel while leaning.
  float wheelieStrength = 15.0f;
  float hopVerticalMultiplier = 50.0f;    // upward impulse of a hop
  float hopHorizontalMultiplier = 30.0f;  // forward impulse of a hop, along its direction
  bool inReverse = false;                 // the reverse gear is engaged
  /// The rider's limbs on grips and pedals; destroyed at a crash.
  Ref<HingeJoint> leftHand, rightHand, leftFoot, rightFoot;
  /// The rider's hips on the frame; its target position carries the lean.
  Ref<ConfigurableJoint> hips;
  bool use2dCam = false;  // follow cameraTarget2 instead of cameraTarget
  /// What the camera follows while riding, its side-on variant, and after a crash.
  Ref<GameObject> cameraTarget, cameraTarget2, crashCamTarget;
  /// Hip targets while leaning back or forward, on the ground and in the air.
  Vec3 leanBackwardTargetPosition{0.0f};
  Vec3 leanBackwardTargetPositionInAir{0.0f};
  Vec3 leanForwardTargetPosition{0.0f};
  Vec3 leanForwardTargetPositionInAir{0.0f};
  float leanSpeed = 2.0f;             // how fast the hips move toward a lean target
  float wheelieFadeAngle = 0.0f;      // pitch (degrees) at which the ground lean-back pull is gone
  float wheelieCreep = 0.0f;          // growth of that pull per second the lean is held
  Vec3 bunnyHopTargetPosition{0.0f};  // hip target just after a hop
  bool justHopped = false;            // true for a moment after a hop
  Ref<ParticleSystem> dirt;           // a dust effect, stopped while the bike is not controllable
  /// Shown when a back or front flip scores.
  Ref<ParticleSystem> backflipParticle, frontflipParticle;
  Ref<ParticleSystem> fireParticles;               // shown while a boost zone pushes the bike
  std::shared_ptr<const AudioClip> backflipSound;  // played when any flip scores
  std::shared_ptr<const AudioClip> landingSound;   // a clean landing
  Template landingDust;                            // made under the wheels of a clean landing
  // Landings: degrees off the slope that still land (0: any), least air time that counts,
  // seconds between the wheels for a perfect one.
  float landingCrashAngle = 0.0f;
  float landingMinAirSeconds = 0.3f;
  float perfectLandingWindow = 0.1f;
  float wheelRadius = 0.33f;
  float rideLoopVolume = 1.0f;  // the rolling loop's level at full ride-sound volume
  GroundProbeHit hit;           // the last wheel probe that found ground
  /// Either wheel on the ground; rear wheel in the air; front wheel in the air.
  bool onGround = false, inAir = false, inAirFrontWheel = false;
  Ref<AudioSource> audioSource;  // the rolling loop
  float pitch = 0.0f;            // the rolling loop's volume, eased each frame
  bool flip = false;             // a flip is under way (the body passed upside down)
  /// This frame's input; left leans back, right leans forward.
  bool accelerate = false, brake = false, reverse = false, left = false, right = false;
  /// Share of the full drive while accelerate is set: 1 from keys and buttons, the pull of a
  /// pad's trigger.
  float throttle = 1.0f;
  /// Share of the full lean while left or right is set: 1 from keys, how far a pad's stick is
  /// pushed.
  float lean = 1.0f;
  bool leftORright = false;      // either lean is held
  float ForceAfterDead = 30.0f;  // not read by the ride today
  Ref<IK_Snap1> CharacterIK;     // the rider's pose on this bike
  /// The last checkpoint passed is not the start line (a respawn there is offered).
  static inline bool hasEnterenCheckpoint = false;
  bool brakingAfterFinish = false;  // slowing to a stop past the finish
  bool intutorial = false;          // a tutorial hint holds the bike
  bool inStunt = false;             // touch buttons are ignored; a boost zone clears it
  float startdelay = 3.0f;          // seconds startDelay and startDelayFront wait
  /// Not read by the ride today.
  float wheelieLimit = 1.0f, wheelFrontLimit = 1.0f;
  /// While set, the pedals show no lean back (delay) or forward (delayfront) pose.
  bool delay = false, delayfront = false;
  bool impactVibrate = false;  // the landing buzz has played since the last take-off
  /// A press turns the throttle on until the next press ("ThrottleToggle", read on Awake).
  bool throttleToggles = false;
  ride::ThrottleLatch throttleLatch;
  bool brakingAfterFinishDone = false;  // stopped past the finish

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

  void touchdown(const GroundProbeHit& rear, const GroundProbeHit& front, float dt);

  float rearGroundSlope_ = 0.0f;
  float airSeconds_ = 0.0f;         // both wheels off the ground this long
  float sinceFirstWheel_ = -1.0f;   // a clean landing waits for its second wheel (<0: not)
  Ref<AudioSource> landingSource_;  // degrees, rising ahead positive, under the rear wheel
  float leanBackHeld_ = 0.0f;       // seconds the lean back has been held with the rear wheel down
};

}  // namespace tf
