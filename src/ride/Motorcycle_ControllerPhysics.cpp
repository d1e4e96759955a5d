// The bike's per-physics-step work and the physics operations other objects call.
#include "data/GameLayers.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"
#include "ride/BodyTrigger.h"
#include "ride/IK_Snap1.h"
#include "ride/Motorcycle_Controller.h"
#include "ride/RideEngineCalls.h"
#include "ride/RideLevel.h"
#include "ride/RideRules.h"

namespace tf {

namespace {

// A locked wheel stops turning at once; unlocking keeps the side-on freezes.
void lockWheel(Rigidbody& w, bool locked, bool sideOn) {
  if (w.freezeRotation() == locked) return;
  w.setFreezeRotation(locked);
  if (!locked && sideOn) {
    w.setConstraints(w.constraints() | RigidbodyConstraints::FreezeRotationX |
                     RigidbodyConstraints::FreezeRotationY);
  }
}

// Ground is whatever is not the bike or the ragdoll.
constexpr int kGroundMask =
    ~((1 << layers::kMotorcycle) | (1 << layers::kRagdoll) | (1 << LayerMask::kIgnoreRaycast));

}  // namespace

void Motorcycle_Controller::FixedUpdate() { physicsStep(); }

bool Motorcycle_Controller::probe(Rigidbody& wheel, GroundProbeHit& out) const {
  RaycastHit h;
  const Vec3 origin = wheel.gameObject().transform().position();
  // The bike's own shapes sit on the bike layers; the probe looks for everything else.
  const bool found = Physics::Raycast(origin, Vec3(0, -1, 0), h, ride::kGroundProbeLength,
                                      kGroundMask, QueryTriggerInteraction::Ignore);
  out.hit = found;
  if (found) {
    out.point = h.point;
    out.normal = h.normal;
    out.distance = h.distance;
    out.collider = h.collider;
  } else {
    out.collider.reset();
  }
  return found;
}

void Motorcycle_Controller::physicsStep() {
  Rigidbody* b = body.get();
  Rigidbody* rw = rearWheel.get();
  Rigidbody* fw = frontWheel.get();
  const float dt = Time::deltaTime();
  if (!b || !rw || !fw) return;

  if (isControllable) {
    // Drive first: throttle and reverse turn the wheels, the brake locks them.
    ride::DriveInput in;
    in.accelerate = accelerate;
    in.throttle = throttle;
    in.reverse = reverse;
    in.brake = brake;
    in.inReverse = inReverse;
    in.bodySpeed = bodySpeed();
    in.speedParam = speed;
    in.rootQz = transform().root().localRotation().z;
    in.dt = dt;
    const ride::DriveResult r = ride::DecideDrive(in);
    inReverse = r.inReverse;
    if (r.wheelTorqueZ != 0.0f) {
      rw->AddTorque(Vec3(0, 0, r.wheelTorqueZ), ForceMode::Impulse);
      fw->AddTorque(Vec3(0, 0, r.wheelTorqueZ), ForceMode::Impulse);
    }
    lockWheel(*rw, r.lockWheels, is2D);
    lockWheel(*fw, r.lockWheels, is2D);

    // Lean: a torque about the viewing axis and a speed-driven lift under one wheel.
    // A crashed rider no longer leans.
    if (!crashed) {
      ride::LeanInput li;
      li.left = left;
      li.right = right;
      li.amount = lean;
      li.leanBackLocked = RideLevel::get().leanBackLocked();
      li.leanForwardLocked = RideLevel::get().leanForwardLocked();
      li.inAir = inAir;
      li.inAirFrontWheel = inAirFrontWheel;
      li.groundedWeightFactor = groundedWeightFactor;
      li.groundedWeightFactorFrontWheel = groundedWeightFactorFrontWheel;
      li.inAirRotationSpeed = inAirRotationSpeed;
      li.dt = dt;
      leanBackHeld_ = (left && !inAir) ? leanBackHeld_ + dt : 0.0f;
      const float z = bodyAngleZ();
      li.pitch = (z > 180.0f ? z - 360.0f : z) - rearGroundSlope_;
      li.leanHeldSeconds = leanBackHeld_;
      li.wheelieFadeAngle = wheelieFadeAngle;
      li.wheelieCreep = wheelieCreep;
      const ride::LeanResult lean = ride::DecideLean(li);
      if (lean.apply) {
        b->AddTorque(Vec3(0, 0, lean.torqueZ), ForceMode::Force);
        const Vec3 v = b->velocity();
        const Vec3 lift = b->gameObject().transform().up() *
                          ride::LiftForce(wheelieStrength, glm::dot(v, v)) * lean.liftScale;
        const Vec3 pivot = (lean.pivotFront ? fw : rw)->gameObject().transform().position();
        const Vec3 at(pivot.x, pivot.y - ride::kLiftPointDrop,
                      b->gameObject().transform().position().z);
        b->AddForceAtPosition(lift, at, ForceMode::Force);
      }
    }

    // Probe the ground under each wheel for dust, air state and the landing buzz; the lean
    // above reads the air state of the previous step.
    const bool rearHit = probe(*rw, hit);
    const GroundProbeHit rearProbe = hit;
    if (rearHit) {
      rearGroundSlope_ = ride::SlopeOfNormal(hit.normal);
      GroundParticle();
      inAir = false;
    } else {
      inAir = true;
      if (GameObject* p = Particle.get()) {
        if (auto* ps = p->GetComponent<ParticleSystem>()) ps->emission.enabled = false;
        const Ref<AudioSource> src = ride::engine::audioOn(*p);
        if (ride::engine::isPlaying(src)) ride::engine::stop(src);
      }
    }
    const bool frontHit = probe(*fw, hit);
    inAirFrontWheel = !frontHit;
    touchdown(rearProbe, hit, dt);
    if (rearHit || frontHit) {
      onGround = true;
      RideLevel::get().setCamFlag("InAir", false);
      if (CharacterIK) ride::engine::setBool(CharacterIK->anim, "InAir", false);
      if (!impactVibrate) {
        impactVibrate = true;
        StartCoroutine("VibraterImapct", VibraterImapct());
      }
    } else {
      RideLevel::get().setCamFlag("InAir", true);
      if (CharacterIK) ride::engine::setBool(CharacterIK->anim, "InAir", true);
      onGround = false;
      impactVibrate = false;
    }
  } else if (dirt) {
    dirt->Stop();
  }

  // Past the finish the bike slows to a stop even with controls off.
  if (brakingAfterFinish && onGround && !brakingAfterFinishDone) {
    rw->setAngularDrag(ride::kFinishBrakingDrag);
    fw->setAngularDrag(ride::kFinishBrakingDrag);
    b->setVelocity(vec::Lerp(b->velocity(), Vec3(0.0f), dt * ride::kFinishBrakingRate));
    if (vec::Magnitude(b->velocity()) < ride::kFinishStopSpeed) {
      brakingAfterFinishDone = true;
      rw->setAngularDrag(ride::kAngularDragAfterStop);
      fw->setAngularDrag(ride::kAngularDragAfterStop);
    }
  }
}

namespace {
constexpr float kHardLandingAir = 0.8f;  // seconds in the air that make a landing hard
}  // namespace

void Motorcycle_Controller::touchdown(const GroundProbeHit& rear, const GroundProbeHit& front,
                                      float dt) {
  // The probes reach well below the tyres; a landing is judged when a tyre is about to touch.
  const float reach = wheelRadius + ride::kTouchdownReach;
  const bool rearHit = rear.hit && rear.distance <= reach;
  const bool frontHit = front.hit && front.distance <= reach;
  if (!rearHit && !frontHit) {
    airSeconds_ += dt;
    sinceFirstWheel_ = -1.0f;
    return;
  }
  const float air = airSeconds_;
  airSeconds_ = 0.0f;
  if (sinceFirstWheel_ >= 0.0f) {
    sinceFirstWheel_ += dt;
    if (rearHit && frontHit) {
      if (sinceFirstWheel_ <= perfectLandingWindow + 1e-4f) ++perfectLandings;
      sinceFirstWheel_ = -1.0f;
    } else if (sinceFirstWheel_ > perfectLandingWindow) {
      sinceFirstWheel_ = -1.0f;
    }
    return;
  }
  if (crash || crashed) return;
  ride::LandingRule rule;
  rule.minAirSeconds = landingMinAirSeconds;
  rule.crashAngle = landingCrashAngle;
  rule.perfectWindow = perfectLandingWindow;
  const float z = bodyAngleZ();
  const GroundProbeHit& first = rearHit ? rear : front;
  const float slope = ride::SlopeOfNormal(first.normal);
  const ride::Touchdown t = ride::JudgeTouchdown(rule, air, z > 180.0f ? z - 360.0f : z, slope);
  if (t == ride::Touchdown::None) return;
  // A long fall lands hard in the hands too.
  if (air >= kHardLandingAir) ride::engine::rumble(0.6f, 180);
  if (t == ride::Touchdown::Crash) {
    if (CharacterIK && CharacterIK->bodytrig) {
      CharacterIK->bodytrig->DeadPlayer();
    } else {
      crash = true;
    }
    return;
  }
  // The drop onto the start line while the countdown holds the bike is no landing of the
  // player's: no count, sound, dust or popup.
  if (!isControllable) return;
  ++cleanLandings;
  if (rearHit && frontHit) {
    ++perfectLandings;
  } else {
    sinceFirstWheel_ = 0.0f;
  }
  if (landingSound) {
    if (!landingSource_) {
      landingSource_ = ride::engine::addAudioSource(gameObject(), landingSound, 0.7f);
    }
    ride::engine::play(landingSource_);
  }
  if (landingDust) {
    Instantiate(landingDust, first.point + Vec3(0.0f, 0.05f, 0.3f), quat::Identity());
  }
}

void Motorcycle_Controller::Hop(float direction) {
  if (!body) return;
  if (auto imp = ride::HopImpulse(inAir, inAirFrontWheel, bodySpeed(), direction,
                                  hopHorizontalMultiplier, hopVerticalMultiplier)) {
    body->AddForce(*imp, ForceMode::Impulse);
  }
}

void Motorcycle_Controller::BridgeHop(float direction) {
  if (!body) return;
  if (auto imp = ride::BridgeHopImpulse(inAir, inAirFrontWheel, bodySpeed(), direction)) {
    body->AddForce(*imp, ForceMode::Impulse);
  }
}

void Motorcycle_Controller::SpeedBoost(float boost) {
  if (!body || !CharacterIK) return;
  const Vec3 fwd = CharacterIK->transform().forward();
  body->AddForce(fwd * boost * Time::deltaTime(), ForceMode::Impulse);
}

void Motorcycle_Controller::SpeedDecerese() {
  if (body) body->setVelocity(body->velocity() / ride::kSlowDownDivisor);
}

void Motorcycle_Controller::ActiveFireParticles() {
  if (!fireParticles) return;
  fireParticles->gameObject().SetActive(true);
  if (!fireParticles->isPlaying()) fireParticles->Play();
}

void Motorcycle_Controller::GroundParticle() {
  Rigidbody* rw = rearWheel.get();
  if (!rw || !body) return;
  Collider* under = hit.collider.get();
  for (HitGround& kind : hitGround) {
    const float v = bodySpeed();
    if (!under || !under->gameObject().CompareTag(kind.tag)) {
      kind.grounded = false;
      continue;
    }
    kind.grounded = true;
    if (!Particle && kind.brakeParticlePrefab) {
      const Vec3 w = rw->gameObject().transform().position();
      GameObject& dust =
          Instantiate(kind.brakeParticlePrefab, Vec3(w.x, w.y - 0.15f, w.z), quat::Identity());
      dust.name = "WheelParticle";
      dust.transform().SetParent(&body->gameObject().transform());
      if (!ride::engine::hasAudio(dust)) ride::engine::addAudioSource(dust, nullptr, 1.0f);
      Particle = &dust;
    }
    GameObject* dust = Particle.get();
    if (!dust) continue;
    ParticleSystem* ps = dust->GetComponent<ParticleSystem>();
    const Ref<AudioSource> src = ride::engine::audioOn(*dust);
    if (ps) ps->startColor = ps->startColor2 = kind.brakeColor;
    if (!ride::engine::hasClip(src, kind.groundSound) && !ride::engine::isPlaying(src))
      ride::engine::setClip(src, kind.groundSound);
    if (ride::DustEmits(v, accelerate, reverse, crash, onGround, inAir)) {
      if (ps) {
        ps->emission.enabled = true;
        if (!ps->isPlaying()) ps->Play();
      }
      // The throttle flag outlives a crash (no input is read after it); the riderless bike
      // still throws dust but makes no riding sound.
      if (crashed) {
        if (ride::engine::isPlaying(src)) ride::engine::stop(src);
      } else {
        if (!ride::engine::isPlaying(src)) ride::engine::play(src);
        ride::engine::setVolume(src, ride::DustVolume(v));
      }
    } else {
      if (ps) ps->emission.enabled = false;
      if (ride::engine::isPlaying(src)) ride::engine::stop(src);
    }
  }
}

}  // namespace tf
