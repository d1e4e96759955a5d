#include "ride/BikeTemplate.h"

#include <algorithm>

#include "data/EconomyManager.h"

#include "platform/audio/ClipLibrary.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/core/Engine.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"
#include "ride/Motorcycle_Controller.h"
#include "ride/IK_Snap1.h"
#include "ride/Pedals.h"
#include "ride/PlayerScript.h"
#include "ride/RideEngineCalls.h"
#include "ride/RideVisuals.h"
#include "ride/RiderTemplate.h"

namespace tf::ride {

namespace {

constexpr RigidbodyConstraints kSideOn =
    RigidbodyConstraints::FreezePositionZ | RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationY;

GameObject& child(const char* name, GameObject& parent, const Vec3& localPos) {
  GameObject& go = GameObject::Create(name, &parent.transform());
  go.transform().setLocalPosition(localPos);
  go.layer = LayerMask::kMotorcycle;
  go.tag = "Player";
  return go;
}

Rigidbody& body(GameObject& go, float mass, bool sideOn, float angularDrag, float drag) {
  auto& rb = go.AddComponent<Rigidbody>();
  rb.setMass(mass);
  rb.setDrag(drag);
  rb.setAngularDrag(angularDrag);
  if (sideOn) rb.setConstraints(kSideOn);
  return rb;
}

Vec3 v3(const Vec2& v) { return Vec3(v.x, v.y, 0.0f); }

}  // namespace

GameObject& BuildBike(const BikeConfig& c, BikeOptions o) {
  // The bike's joint chain is the stiffest thing in a scene: it sets the world's solver passes.
  if (c.solverIterations > 0) Engine::current().system<PhysicsWorld>().setSolverIterations(c.solverIterations);
  GameObject& root = GameObject::Create("Bike");
  root.layer = LayerMask::kMotorcycle;
  root.tag = "Player";

  // Forks never move against the frame: they are part of its body, with their weight where
  // they sit, and the wheels turn on the frame itself. The rider's hands and feet ride on
  // the frame too: their weight sits at the crank.
  const float holdsMass = std::max(0.0f, c.limbMass) * 4.0f;
  const float frameMass = c.frame.mass + c.rearFork.mass + c.frontFork.mass + holdsMass;
  const Vec2 moment = c.frame.position * c.frame.mass + c.rearFork.position * c.rearFork.mass +
                      c.frontFork.position * c.frontFork.mass + c.crank * holdsMass;

  // Frame.
  GameObject& frameGo = child("Frame", root, v3(c.frame.position));
  Rigidbody& frame = body(frameGo, frameMass, o.is2D, c.frame.angularDrag, c.linearDrag);
  if (frameMass > 0.0f) frame.setCenterOfMass(v3(moment / frameMass - c.frame.position));
  frameGo.AddComponent<BoxCollider>(c.frame.size);
  visuals::Box(frameGo, c.frame.size, c.frameColor);
  // Seat post, handlebar stem and bar as one look on the frame.
  GameObject& bars = GameObject::Create("Bars", &frameGo.transform());
  bars.transform().setLocalPosition(Vec3(c.grips.x, c.grips.y, 0) - v3(c.frame.position));
  visuals::Box(bars, Vec3(0.05f, 0.05f, c.grips.z * 2.4f), c.forkColor);
  GameObject& seat = GameObject::Create("Seat", &frameGo.transform());
  seat.transform().setLocalPosition(v3(c.hipsPosition) - v3(c.frame.position) - Vec3(0, 0.22f, 0));
  visuals::Box(seat, Vec3(0.24f, 0.05f, 0.1f), Color::hex(0x222222));

  for (const auto& [name, part] : {std::pair{"RearFork", &c.rearFork}, std::pair{"FrontFork", &c.frontFork}}) {
    GameObject& go = child(name, frameGo, v3(part->position) - v3(c.frame.position));
    visuals::Box(go, part->size, c.forkColor);
  }

  // Wheels on the frame. Side-on, the bodies cannot leave the plane or tilt out of it, so
  // pinning the axle in x and y is the whole hinge; free in 3D, they need the real one.
  auto wheel = [&](const char* name, const Vec2& at) -> Rigidbody& {
    GameObject& go = child(name, root, v3(at));
    Rigidbody& rb = body(go, c.wheelMass, o.is2D, c.wheelAngularDrag, c.linearDrag);
    auto& shape = go.AddComponent<SphereCollider>(c.wheelRadius);
    shape.setMaterial({c.wheelFriction, 0.0f});
    visuals::Wheel(go, c.wheelRadius, c.tyreColor, c.rimColor);
    if (o.is2D) {
      auto& axle = go.AddComponent<ConfigurableJoint>();
      axle.connectedBody = &frame;
      axle.xMotion = axle.yMotion = ConfigurableJointMotion::Locked;
    } else {
      auto& hinge = go.AddComponent<HingeJoint>();
      hinge.connectedBody = &frame;
    }
    return rb;
  };
  Rigidbody& rearWheel = wheel("RearWheel", c.rearWheel);
  Rigidbody& frontWheel = wheel("FrontWheel", c.frontWheel);

  // Crank and pedals turn with the rear wheel.
  // The crank's x axis is the axle (the track's z), so its turns about x spin it in the plane.
  GameObject& crank = GameObject::Create("Paddles", &frameGo.transform());
  crank.transform().setLocalPosition(v3(c.crank) - v3(c.frame.position));
  crank.transform().setLocalRotation(quat::Euler(0, 90, 0));
  visuals::Box(crank, Vec3(0.03f, c.pedalOffset * 2.0f, 0.04f), c.crankColor);
  auto pedal = [&](const char* name, float side) -> GameObject& {
    GameObject& go = GameObject::Create(name, &crank.transform());
    go.transform().setLocalPosition(Vec3(-side * 0.1f, side * c.pedalOffset, 0));
    visuals::Box(go, Vec3(0.08f, 0.02f, 0.1f), c.crankColor);
    return go;
  };
  GameObject& pedalRight = pedal("pedalRight", 1.0f);
  GameObject& pedalLeft = pedal("pedalLeft", -1.0f);

  // Where the rider's hands and feet go.
  auto point = [](const char* name, GameObject& parent, const Vec3& local) -> GameObject& {
    GameObject& go = GameObject::Create(name, &parent.transform());
    go.transform().setLocalPosition(local);
    return go;
  };
  const Vec3 gripLocal = Vec3(c.grips.x, c.grips.y, 0) - v3(c.frame.position);
  GameObject& gripLeft = point("GripLeft", frameGo, gripLocal + Vec3(0, 0, c.grips.z));
  GameObject& gripRight = point("GripRight", frameGo, gripLocal - Vec3(0, 0, c.grips.z));
  GameObject& footLeft = point("FootLeft", pedalLeft, Vec3(0, 0.02f, 0));
  GameObject& footRight = point("FootRight", pedalRight, Vec3(0, 0.02f, 0));

  // The rider's weight: a hips body sprung to the frame, its target is the lean. Side-on,
  // the plane and the tilt are already held by the bodies' freezes.
  GameObject& hipsGo = child("RiderHips", root, v3(c.hipsPosition));
  body(hipsGo, c.hipsMass, o.is2D, 0.5f, c.linearDrag);
  hipsGo.AddComponent<SphereCollider>(c.hipsRadius);
  auto& hips = hipsGo.AddComponent<ConfigurableJoint>();
  hips.connectedBody = &frame;
  hips.xMotion = ConfigurableJointMotion::Limited;
  hips.yMotion = ConfigurableJointMotion::Limited;
  hips.zMotion = o.is2D ? ConfigurableJointMotion::Free : ConfigurableJointMotion::Locked;
  hips.angularXMotion = hips.angularYMotion =
      o.is2D ? ConfigurableJointMotion::Free : ConfigurableJointMotion::Locked;
  hips.angularZMotion = ConfigurableJointMotion::Locked;
  hips.linearLimit = c.hipsLimit;
  hips.xDrive = hips.yDrive = {c.hipsSpring, c.hipsDamper};

  // Camera points.
  GameObject& camTarget = point("CameraTarget", frameGo, Vec3(1.5f, 0.4f, 0));
  GameObject& camTarget2 = point("CameraTarget2", frameGo, Vec3(2.5f, 0.6f, 0));
  GameObject& crashCam = point("CrashCamTarget", root, Vec3(0, 1.0f, 0));

  // Effects.
  GameObject& dirtGo = point("Dirt", root, v3(c.rearWheel) - Vec3(0, c.wheelRadius, 0));
  Ref<ParticleSystem> dirt = visuals::Particles(dirtGo, visuals::Effect::Dust);
  GameObject& fireGo = point("FireTrail", frameGo, Vec3(-c.frame.size.x * 0.6f, 0, 0));
  Ref<ParticleSystem> fire = visuals::Particles(fireGo, visuals::Effect::Fire);
  fireGo.SetActive(false);

  // Behaviours on the root; their creation steps run once the tree exists.
  auto& mc = root.AddComponent<Motorcycle_Controller>();
  mc.is2D = o.is2D;
  mc.forMobile = o.forMobile;
  mc.body = &frame;
  mc.frontWheel = &frontWheel;
  mc.rearWheel = &rearWheel;
  mc.hips = &hips;
  mc.use2dCam = false;
  mc.cameraTarget = &camTarget;
  mc.cameraTarget2 = &camTarget2;
  mc.crashCamTarget = &crashCam;
  mc.leanBackwardTargetPosition = c.leanBackwardTargetPosition;
  mc.leanBackwardTargetPositionInAir = c.leanBackwardTargetPositionInAir;
  mc.leanForwardTargetPosition = c.leanForwardTargetPosition;
  mc.leanForwardTargetPositionInAir = c.leanForwardTargetPositionInAir;
  mc.bunnyHopTargetPosition = c.bunnyHopTargetPosition;
  mc.leanSpeed = c.leanSpeed;
  mc.speed = c.speed;
  mc.groundedWeightFactor = c.groundedWeightFactor;
  mc.groundedWeightFactorFrontWheel = c.groundedWeightFactorFrontWheel;
  mc.inAirRotationSpeed = c.inAirRotationSpeed;
  mc.wheelieStrength = c.wheelieStrength;
  mc.hopVerticalMultiplier = c.hopVerticalMultiplier;
  mc.hopHorizontalMultiplier = c.hopHorizontalMultiplier;
  mc.dirt = dirt;
  mc.fireParticles = fire;
  const ClipLibrary& clips = ClipLibrary::instance();
  mc.backflipSound = clips.get(clips::kFlipWhoosh);
  for (const Surface& s : c.surfaces) {
    HitGround g;
    g.tag = s.tag;
    g.brakeColor = s.color;
    g.groundSound = clips.get(s.sound.empty() ? clips::kRollStreet : s.sound);
    const Color tint = s.color;
    g.brakeParticlePrefab = Template("WheelDust", [tint]() -> GameObject& {
      GameObject& go = GameObject::Create("WheelParticle");
      visuals::Particles(go, visuals::Effect::Dust, tint);
      return go;
    });
    mc.hitGround.push_back(std::move(g));
  }
  // Ride sound on the frame, flip sound on the root.
  engine::setClip(engine::addAudioSource(frameGo, nullptr, 0.0f), clips.get(clips::kRollStreet));
  engine::addAudioSource(root, nullptr, 1.0f);

  auto& pedals = root.AddComponent<Pedals>();
  pedals.Paddles = &crank;
  pedals.pedalRight = &pedalRight;
  pedals.pedalLeft = &pedalLeft;

  auto& player = root.AddComponent<PlayerScript>();
  player.motorcycleController = &mc;
  // One entry per vehicle and rider of the game data, same order; each vehicle's look is a
  // frame in its colours, shown when it is chosen.
  if (EconomyManager::instance) {
    for (const GameEconomy::Vehicles& v : EconomyManager::instance->Game_Eco.vehicles) {
      PlayerScript::Vehicle pv;
      pv.speed = v.speed;
      pv.groundedWeightFactor = v.groundedWeightFactor;
      pv.groundedWeightFactorFrontWheel = v.groundedWeightFactorFrontWheel;
      pv.inAirRotationSpeed = v.inAirRotationSpeed;
      pv.wheelieStrength = v.wheelieStrength;
      pv.hopVerticalMultiplier = v.hopVerticalMultiplier;
      pv.hopHorizontalMultiplier = v.hopHorizontalMultiplier;
      pv.leftHandIK = &gripLeft;
      pv.rightHandIK = &gripRight;
      auto colour = [&v](const char* part, Color fallback) {
        auto it = v.colors.find(part);
        return it != v.colors.end() ? it->second : fallback;
      };
      GameObject& look = GameObject::Create("Look " + v.name, &frameGo.transform());
      look.transform().setLocalScale(Vec3(1.03f));
      visuals::Box(look, c.frame.size, colour("frame", c.frameColor));
      look.SetActive(false);
      pv.objects.push_back(&look);
      player.vehicles.push_back(std::move(pv));
    }
    for (const GameEconomy::Character& ch : EconomyManager::instance->Game_Eco.characters) {
      PlayerScript::Character pc;
      Color tint = Color::white();
      if (auto it = ch.colors.find("body"); it != ch.colors.end()) {
        tint = it->second;
      } else if (!ch.colors.empty()) {
        tint = ch.colors.begin()->second;
      }
      pc.characterMaterial = visuals::RiderMaterial(tint, ch.Character_Name);
      player.characters.push_back(std::move(pc));
    }
  }

  if (o.withRider) {
    RiderPoints pts{&gripLeft, &gripRight, &footLeft, &footRight, &camTarget};
    GameObject& rider = BuildRider(hipsGo, pts, DefaultRiderConfig());
    IK_Snap1* ik = rider.GetComponent<IK_Snap1>();
    mc.CharacterIK = ik;
    pedals.anim = engine::animatorOn(rider);
    player.characterBody = &rider;
  }
  return root;
}

Template MakeBikeTemplate(const BikeConfig& config, BikeOptions options) {
  return Template("Bike", [config, options]() -> GameObject& { return BuildBike(config, options); });
}

}  // namespace tf::ride
