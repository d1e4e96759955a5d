#include "ride/BikeTemplate.h"

#include <algorithm>
#include <cmath>

#include "data/ClipLibrary.h"
#include "data/EconomyManager.h"
#include "data/GameLayers.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"
#include "ride/Handling.h"
#include "ride/IK_Snap1.h"
#include "ride/Motorcycle_Controller.h"
#include "ride/Pedals.h"
#include "ride/PlayerScript.h"
#include "ride/RideEngineCalls.h"
#include "ride/RideVisuals.h"
#include "ride/RiderDress.h"
#include "ride/RiderTemplate.h"

namespace tf::ride {

namespace {

constexpr RigidbodyConstraints kSideOn = RigidbodyConstraints::FreezePositionZ |
                                         RigidbodyConstraints::FreezeRotationX |
                                         RigidbodyConstraints::FreezeRotationY;

GameObject& child(const char* name, GameObject& parent, const Vec3& localPos) {
  GameObject& go = GameObject::Create(name, &parent.transform());
  go.transform().setLocalPosition(localPos);
  go.layer = layers::kMotorcycle;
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

GameObject& point(const char* name, GameObject& parent, const Vec3& local) {
  GameObject& go = GameObject::Create(name, &parent.transform());
  go.transform().setLocalPosition(local);
  return go;
}

// A square bar between two points of the parent, in the xy plane.
void strut(const char* name, GameObject& parent, const Vec3& from, const Vec3& to, float width,
           const Color& color) {
  const Vec3 d = to - from;
  const float length = glm::length(d);
  if (length <= 0.0f) return;
  GameObject& go = GameObject::Create(name, &parent.transform());
  go.transform().setLocalPosition((from + to) * 0.5f);
  go.transform().setLocalRotation(quat::Euler(0, 0, std::atan2(-d.x, d.y) * mathf::kRad2Deg));
  visuals::Box(go, Vec3(width, length, width), color);
}

// What the steps below have made so far. The steps run in a fixed order: objects and bodies
// are created in it, and a bike must come out the same every time for runs to repeat.
struct Parts {
  GameObject* root = nullptr;
  GameObject* frameGo = nullptr;
  Rigidbody* frame = nullptr;
  Rigidbody* rearWheel = nullptr;
  Rigidbody* frontWheel = nullptr;
  GameObject* crank = nullptr;
  GameObject* pedalRight = nullptr;
  GameObject* pedalLeft = nullptr;
  GameObject* gripLeft = nullptr;
  GameObject* gripRight = nullptr;
  GameObject* footLeft = nullptr;
  GameObject* footRight = nullptr;
  GameObject* hipsGo = nullptr;
  ConfigurableJoint* hips = nullptr;
  GameObject* camTarget = nullptr;
  GameObject* camTarget2 = nullptr;
  GameObject* crashCam = nullptr;
  std::vector<GameObject*> looks;  // one per vehicle record, same order
  Ref<ParticleSystem> dirt;
  Ref<ParticleSystem> fire;
};

void buildFrame(const BikeConfig& c, const BikeOptions& o, Parts& p) {
  // Forks never move against the frame: they are part of its body, with their weight where
  // they sit, and the wheels turn on the frame itself. The rider's hands and feet ride on
  // the frame too: their weight sits at the crank.
  const float holdsMass = std::max(0.0f, c.limbMass) * 4.0f;
  const float frameMass = c.frame.mass + c.rearFork.mass + c.frontFork.mass + holdsMass;
  const Vec2 moment = c.frame.position * c.frame.mass + c.rearFork.position * c.rearFork.mass +
                      c.frontFork.position * c.frontFork.mass + c.crank * holdsMass;

  GameObject& frameGo = child("Frame", *p.root, v3(c.frame.position));
  if (!o.display) {
    Rigidbody& frame = body(frameGo, frameMass, o.is2D, c.frame.angularDrag, c.linearDrag);
    if (frameMass > 0.0f) frame.setCenterOfMass(v3(moment / frameMass - c.frame.position));
    frameGo.AddComponent<BoxCollider>(c.frame.size);
    p.frame = &frame;
  }
  visuals::Box(frameGo, c.frame.size, c.frameColor);
  // Seat post, handlebar stem and bar as one look on the frame.
  GameObject& bars = GameObject::Create("Bars", &frameGo.transform());
  bars.transform().setLocalPosition(Vec3(c.grips.x, c.grips.y, 0) - v3(c.frame.position));
  visuals::Box(bars, Vec3(0.05f, 0.05f, c.grips.z * 2.4f), c.forkColor);
  GameObject& seat = GameObject::Create("Seat", &frameGo.transform());
  seat.transform().setLocalPosition(v3(c.hipsPosition) - v3(c.frame.position) - Vec3(0, 0.22f, 0));
  visuals::Box(seat, Vec3(0.24f, 0.05f, 0.1f), Color::hex(0x222222));

  for (const auto& [name, part] :
       {std::pair{"RearFork", &c.rearFork}, std::pair{"FrontFork", &c.frontFork}}) {
    GameObject& go = child(name, frameGo, v3(part->position) - v3(c.frame.position));
    visuals::Box(go, part->size, c.forkColor);
  }
  // The posts that carry the seat and the bar, so neither floats over the frame.
  const Vec3 seatAt = seat.transform().localPosition();
  strut("SeatPost", frameGo, Vec3(seatAt.x, c.frame.size.y * 0.5f, 0), seatAt, 0.035f, c.forkColor);
  const Vec3 forkTop =
      v3(c.frontFork.position) - v3(c.frame.position) + Vec3(0, c.frontFork.size.y * 0.5f, 0);
  strut("Stem", frameGo, forkTop, bars.transform().localPosition(), 0.045f, c.forkColor);
  p.frameGo = &frameGo;
}

// Side-on, the bodies cannot leave the plane or tilt out of it, so pinning the axle in x and
// y is the whole hinge; free in 3D, they need the real one.
Rigidbody* buildWheel(const BikeConfig& c, const BikeOptions& o, Parts& p, const char* name,
                      const Vec2& at) {
  GameObject& go = child(name, *p.root, v3(at));
  if (o.display) {
    visuals::Wheel(go, c.wheelRadius, c.tyreColor, c.rimColor);
    return nullptr;
  }
  Rigidbody& rb = body(go, c.wheelMass, o.is2D, c.wheelAngularDrag, c.linearDrag);
  auto& shape = go.AddComponent<SphereCollider>(c.wheelRadius);
  shape.setMaterial({c.wheelFriction, 0.0f});
  visuals::Wheel(go, c.wheelRadius, c.tyreColor, c.rimColor);
  if (o.is2D) {
    auto& axle = go.AddComponent<ConfigurableJoint>();
    axle.connectedBody = p.frame;
    axle.xMotion = axle.yMotion = ConfigurableJointMotion::Locked;
  } else {
    auto& hinge = go.AddComponent<HingeJoint>();
    hinge.connectedBody = p.frame;
  }
  return &rb;
}

// Crank and pedals turn with the rear wheel (Pedals spins them).
// The crank's x axis is the axle (the track's z), so its turns about x spin it in the plane.
void buildCrank(const BikeConfig& c, Parts& p) {
  GameObject& crank = GameObject::Create("Paddles", &p.frameGo->transform());
  crank.transform().setLocalPosition(v3(c.crank) - v3(c.frame.position));
  crank.transform().setLocalRotation(quat::Euler(0, 90, 0));
  visuals::Box(crank, Vec3(0.03f, c.pedalOffset * 2.0f, 0.04f), c.crankColor);
  auto pedal = [&](const char* name, float side) -> GameObject& {
    GameObject& go = GameObject::Create(name, &crank.transform());
    go.transform().setLocalPosition(Vec3(-side * 0.1f, side * c.pedalOffset, 0));
    visuals::Box(go, Vec3(0.08f, 0.02f, 0.1f), c.crankColor);
    return go;
  };
  p.crank = &crank;
  p.pedalRight = &pedal("pedalRight", 1.0f);
  p.pedalLeft = &pedal("pedalLeft", -1.0f);
}

// Where the rider's hands and feet go: grips on the frame, feet on the pedals.
void placeRiderAnchors(const BikeConfig& c, Parts& p) {
  const Vec3 gripLocal = Vec3(c.grips.x, c.grips.y, 0) - v3(c.frame.position);
  p.gripLeft = &point("GripLeft", *p.frameGo, gripLocal + Vec3(0, 0, c.grips.z));
  p.gripRight = &point("GripRight", *p.frameGo, gripLocal - Vec3(0, 0, c.grips.z));
  p.footLeft = &point("FootLeft", *p.pedalLeft, Vec3(0, 0.02f, 0));
  p.footRight = &point("FootRight", *p.pedalRight, Vec3(0, 0.02f, 0));
}

// The rider's weight: a hips body sprung to the frame, its target is the lean. Side-on,
// the plane and the tilt are already held by the bodies' freezes.
void buildHips(const BikeConfig& c, const BikeOptions& o, Parts& p) {
  GameObject& hipsGo = child("RiderHips", *p.root, v3(c.hipsPosition));
  p.hipsGo = &hipsGo;
  if (o.display) return;
  body(hipsGo, c.hipsMass, o.is2D, 0.5f, c.linearDrag);
  hipsGo.AddComponent<SphereCollider>(c.hipsRadius);
  auto& hips = hipsGo.AddComponent<ConfigurableJoint>();
  hips.connectedBody = p.frame;
  hips.xMotion = ConfigurableJointMotion::Limited;
  hips.yMotion = ConfigurableJointMotion::Limited;
  hips.zMotion = o.is2D ? ConfigurableJointMotion::Free : ConfigurableJointMotion::Locked;
  hips.angularXMotion = hips.angularYMotion =
      o.is2D ? ConfigurableJointMotion::Free : ConfigurableJointMotion::Locked;
  hips.angularZMotion = ConfigurableJointMotion::Locked;
  hips.linearLimit = c.hipsLimit;
  hips.xDrive = hips.yDrive = {c.hipsSpring, c.hipsDamper};
  p.hips = &hips;
}

void placeCameraPointsAndEffects(const BikeConfig& c, const BikeOptions& o, Parts& p) {
  p.camTarget = &point("CameraTarget", *p.frameGo, Vec3(1.5f, 0.4f, 0));
  if (o.display) return;
  p.camTarget2 = &point("CameraTarget2", *p.frameGo, Vec3(2.5f, 0.6f, 0));
  p.crashCam = &point("CrashCamTarget", *p.root, Vec3(0, 1.0f, 0));

  GameObject& dirtGo = point("Dirt", *p.root, v3(c.rearWheel) - Vec3(0, c.wheelRadius, 0));
  p.dirt = visuals::Particles(dirtGo, visuals::Effect::Dust);
  GameObject& fireGo = point("FireTrail", *p.frameGo, Vec3(-c.frame.size.x * 0.6f, 0, 0));
  p.fire = visuals::Particles(fireGo, visuals::Effect::Fire);
  fireGo.SetActive(false);
}

// The controller gets the bodies, the lean targets, the handling and one dust effect per
// surface tag; the ride sound plays on the frame, the flip sound on the root.
Motorcycle_Controller& addController(const BikeConfig& c, const BikeOptions& o, const Parts& p) {
  auto& mc = p.root->AddComponent<Motorcycle_Controller>();
  mc.is2D = o.is2D;
  mc.forMobile = o.forMobile;
  mc.body = p.frame;
  mc.frontWheel = p.frontWheel;
  mc.rearWheel = p.rearWheel;
  mc.hips = p.hips;
  mc.use2dCam = false;
  mc.cameraTarget = p.camTarget;
  mc.cameraTarget2 = p.camTarget2;
  mc.crashCamTarget = p.crashCam;
  mc.leanBackwardTargetPosition = c.leanBackwardTargetPosition;
  mc.leanBackwardTargetPositionInAir = c.leanBackwardTargetPositionInAir;
  mc.leanForwardTargetPosition = c.leanForwardTargetPosition;
  mc.leanForwardTargetPositionInAir = c.leanForwardTargetPositionInAir;
  mc.bunnyHopTargetPosition = c.bunnyHopTargetPosition;
  mc.leanSpeed = c.leanSpeed;
  ApplyHandling(c, mc);
  mc.dirt = p.dirt;
  mc.fireParticles = p.fire;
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
  engine::setClip(engine::addAudioSource(*p.frameGo, nullptr, 0.0f), clips.get(clips::kRollStreet));
  engine::addAudioSource(*p.root, nullptr, 1.0f);
  return mc;
}

constexpr std::string_view kLookPrefix = "Look ";

// Each vehicle's look is a frame in its colours, shown when it is chosen; one per vehicle
// record of the game data, same order.
void buildLooks(const BikeConfig& c, Parts& p) {
  if (!EconomyManager::instance) return;
  for (const GameEconomy::Vehicles& v : EconomyManager::instance->Game_Eco.vehicles) {
    auto colour = [&v](const char* part, Color fallback) {
      auto it = v.colors.find(part);
      return it != v.colors.end() ? it->second : fallback;
    };
    GameObject& look =
        GameObject::Create(std::string(kLookPrefix) + v.name, &p.frameGo->transform());
    look.transform().setLocalScale(Vec3(1.03f));
    visuals::Box(look, c.frame.size, colour("frame", c.frameColor));
    look.SetActive(false);
    p.looks.push_back(&look);
  }
}

// One entry per vehicle and rider of the game data, same order.
void addChoices(const Parts& p, PlayerScript& player) {
  if (!EconomyManager::instance) return;
  const GameEconomy& eco = EconomyManager::instance->Game_Eco;
  for (std::size_t i = 0; i < eco.vehicles.size() && i < p.looks.size(); ++i) {
    PlayerScript::Vehicle pv;
    ApplyHandling(eco.vehicles[i], pv);
    pv.leftHandIK = p.gripLeft;
    pv.rightHandIK = p.gripRight;
    pv.objects.push_back(p.looks[i]);
    player.vehicles.push_back(std::move(pv));
  }
  for (const GameEconomy::Character& ch : eco.characters) {
    PlayerScript::Character pc;
    pc.characterMaterial = CharacterMaterial(ch);
    pc.colors = ch.colors;
    player.characters.push_back(std::move(pc));
  }
}

GameObject* part(GameObject& bike, std::string_view path) {
  Transform* t = bike.transform().Find(path);
  return t ? &t->gameObject() : nullptr;
}

}  // namespace

GameObject& BuildBike(const BikeConfig& c, BikeOptions o) {
  // The bike's joint chain is the stiffest thing in a scene: it sets the world's solver passes.
  if (c.solverIterations > 0 && !o.display)
    Engine::current().system<PhysicsWorld>().setSolverIterations(c.solverIterations);
  GameObject& root = GameObject::Create("Bike");
  root.layer = layers::kMotorcycle;
  root.tag = "Player";

  Parts p;
  p.root = &root;
  buildFrame(c, o, p);
  p.rearWheel = buildWheel(c, o, p, "RearWheel", c.rearWheel);
  p.frontWheel = buildWheel(c, o, p, "FrontWheel", c.frontWheel);
  buildCrank(c, p);
  placeRiderAnchors(c, p);
  buildHips(c, o, p);
  placeCameraPointsAndEffects(c, o, p);
  if (o.display) {
    buildLooks(c, p);
    WearVehicleLook(root, o.vehicle);
    return root;
  }

  // Behaviours on the root; their creation steps run once the tree exists.
  Motorcycle_Controller& mc = addController(c, o, p);
  auto& pedals = root.AddComponent<Pedals>();
  pedals.Paddles = p.crank;
  pedals.pedalRight = p.pedalRight;
  pedals.pedalLeft = p.pedalLeft;
  auto& player = root.AddComponent<PlayerScript>();
  player.motorcycleController = &mc;
  buildLooks(c, p);
  addChoices(p, player);

  if (o.withRider) {
    RiderPoints pts{p.gripLeft, p.gripRight, p.footLeft, p.footRight, p.camTarget};
    GameObject& rider = BuildRider(*p.hipsGo, pts, DefaultRiderConfig());
    mc.CharacterIK = rider.GetComponent<IK_Snap1>();
    pedals.anim = engine::animatorOn(rider);
    player.characterBody = &rider;
  }
  return root;
}

void WearVehicleLook(GameObject& bike, int vehicle) {
  GameObject* frame = part(bike, "Frame");
  if (!frame) return;
  int index = 0;
  for (Transform* t : frame->transform().children()) {
    GameObject& look = t->gameObject();
    if (!look.name.starts_with(kLookPrefix)) continue;
    look.SetActive(index == vehicle);
    ++index;
  }
}

GameObject& SeatDisplayRider(GameObject& bike, int character) {
  RiderPoints pts{part(bike, "Frame/GripLeft"), part(bike, "Frame/GripRight"),
                  part(bike, "Frame/Paddles/pedalLeft/FootLeft"),
                  part(bike, "Frame/Paddles/pedalRight/FootRight"),
                  part(bike, "Frame/CameraTarget")};
  GameObject* seat = part(bike, "RiderHips");
  GameObject& rider = BuildRider(seat ? *seat : bike, pts, DefaultRiderConfig(), true);
  if (EconomyManager::instance && character >= 0) {
    const auto& characters = EconomyManager::instance->Game_Eco.characters;
    if (character < static_cast<int>(characters.size())) {
      const GameEconomy::Character& ch = characters[static_cast<std::size_t>(character)];
      DressRider(rider, CharacterMaterial(ch), ch.colors, DefaultRiderConfig());
    }
  }
  return rider;
}

Template MakeBikeTemplate(const BikeConfig& config, BikeOptions options) {
  return Template("Bike",
                  [config, options]() -> GameObject& { return BuildBike(config, options); });
}

}  // namespace tf::ride
