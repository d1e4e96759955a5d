/*
 * Builds the track props in code. Each template wraps a lambda that creates a root object, merges
 * coloured primitives into meshes, and adds colliders, bodies and behaviours whose fields are
 * wired to one another. A registry keyed by kind name is filled on the first lookup, and SpawnProp
 * instantiates an entry under a track segment. The patroller supplies the waypoints FollowList
 * steers by; the animal supplies the animator flags that FollowLookAt sets and WingFlap reads.
 */
#include "track/props/PropTemplates.h"

#include <cmath>
#include <map>
#include <memory>

#include "data/ClipLibrary.h"
#include "data/GameLayers.h"
#include "data/GameParticles.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "track/TrackContent.h"
#include "track/TrackParts.h"
#include "track/props/DisableMe.h"
#include "track/props/Explosion.h"
#include "track/props/FollowList.h"
#include "track/props/FollowLookAt.h"
#include "track/props/PlayAnimationByTrigger.h"
#include "track/props/TracksAnimations.h"
#include "track/props/TriggerSystemLoc.h"
#include "track/props/VehileAparts.h"
#include "track/props/woodPlank.h"

namespace tf::props {

namespace {

constexpr float kDepth = track::parts::kTrackDepth;
// Trigger volumes sit on this layer: the rider's body trigger ignores it.
constexpr int kTriggerLayer = layers::kLevelTriggers;

MaterialPtr propMaterial() {
  // Colours live in the vertices, so every prop shares one material and batches.
  static MaterialPtr m = std::make_shared<Material>(Color::white(), "PropSolid");
  return m;
}

Mat4 at(const Vec3& p) { return glm::translate(Mat4(1.0f), p); }
// Translation times rotation: the part turns about its own centre first and is then moved, so the
// angle does not shift its position.
Mat4 atRot(const Vec3& p, float degZ) {
  return glm::rotate(at(p), glm::radians(degZ), Vec3(0, 0, 1));
}

// Merging leaves one mesh and one renderer per object, however many parts it is made of.
void draw(GameObject& go, const std::vector<meshes::Part>& parts) {
  go.AddComponent<MeshFilter>(meshes::Merge(parts));
  go.AddComponent<MeshRenderer>(propMaterial());
}

GameObject& trigger(const char* name, Transform& parent, const Vec3& local, const Vec3& size) {
  GameObject& g = GameObject::Create(name, &parent);
  g.layer = kTriggerLayer;
  g.transform().setLocalPosition(local);
  g.AddComponent<BoxCollider>(size).setIsTrigger(true);
  return g;
}

// Builds a box as an explicit triangle mesh of 8 corners and 12 triangles, for pieces whose only
// box collider has to be the trigger.
MeshCollider& boxMeshCollider(GameObject& g, const Vec3& size) {
  const Vec3 h = size * 0.5f;
  std::vector<Vec3> v;
  v.reserve(8);
  // Each bit of the index picks a side: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5 is binary
  // 101, so it lies at +x, -y, +z.
  for (int i = 0; i < 8; ++i)
    v.emplace_back((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
  // Two triangles per face, wound counter-clockwise as seen from outside. They rely on the corner
  // numbering above, so changing one means changing the other.
  std::vector<std::uint32_t> idx = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                    2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
  return g.AddComponent<MeshCollider>(std::move(v), std::move(idx), true);
}

/// A harsh falling screech with a flutter, the bird's own call.
std::shared_ptr<const AudioClip> screech() {
  // Synthesised on the first call and shared from then on, so later birds don't pay for it again.
  static std::shared_ptr<const AudioClip> clip = [] {
    // Seven tenths of a second of samples; the 0.7 in the pitch formula must match this length.
    const int n = AudioClip::kSampleRate * 7 / 10;
    std::vector<float> s(static_cast<std::size_t>(n));
    double phase = 0.0;
    for (int i = 0; i < n; ++i) {
      const double t = static_cast<double>(i) / AudioClip::kSampleRate;
      // The pitch falls from 2400 to 900 Hz over the clip, wavering by 120 Hz either way 38 times
      // a second.
      const double f = 2400.0 - 1500.0 * t / 0.7 + 120.0 * std::sin(2.0 * 3.14159265 * 38.0 * t);
      // Phase is summed sample by sample because the pitch changes; multiplying the current pitch
      // by the time would give wrong frequencies.
      phase += 2.0 * 3.14159265 * f / AudioClip::kSampleRate;
      // Rises over the first 0.03 s to avoid a click, then decays to about 12% by the end, since
      // exp(-2.1) is 0.12.
      const double env = std::min(1.0, t / 0.03) * std::exp(-3.0 * t);
      const double rough =
          std::sin(phase) + 0.35 * std::sin(2.0 * phase + 0.6) + 0.2 * std::sin(3.0 * phase);
      // The three partials can reach at most 1.55 together, so the 0.35 gain keeps samples under
      // 0.55 and clear of clipping.
      s[static_cast<std::size_t>(i)] = static_cast<float>(0.35 * env * rough);
    }
    return std::make_shared<const AudioClip>("bird_screech", std::move(s));
  }();
  return clip;
}

/// Flaps the wings from the animator's booleans: quick beats in flight, a slow glide on
/// landing, a held spread while carrying.
class WingFlap : public Behaviour {
 public:
  Ref<GameObject> left, right;
  Ref<Animator> anim;
  // Accumulated rather than computed from the clock, so a change of beat rate bends the motion
  // without a jump in the wings.
  float phase = 0.0f;

  void Update() override {
    const bool land = anim && anim->GetBool("land");
    const bool carry = anim && anim->GetBool("catch");
    // Carrying is tested first because FollowLookAt leaves "land" true when it sets "catch"; the
    // other order would keep the bird in its landing glide.
    const float rate = carry ? 7.0f : land ? 3.0f : 9.0f;
    const float span = carry ? 35.0f : land ? 20.0f : 45.0f;
    phase += rate * Time::deltaTime();
    // The landing offset raises the middle of the stroke: 20 degrees around 15 swings between -5
    // and 35.
    const float a = std::sin(phase) * span + (land && !carry ? 15.0f : 0.0f);
    if (left) left->transform().setLocalRotation(quat::Euler(a, 0, 0));
    // The opposite sign mirrors the stroke, as the wings extend to opposite sides of the body.
    if (right) right->transform().setLocalRotation(quat::Euler(-a, 0, 0));
  }
};

// The transparent comparator lets a string_view be looked up without building a string, and the
// local static is created on first use.
std::map<std::string, Template, std::less<>>& registry() {
  static std::map<std::string, Template, std::less<>> r;
  return r;
}

}  // namespace

Template BlastTemplate() {
  return Template("Blast", []() -> GameObject& {
    GameObject& g = GameObject::Create("Blast");
    auto& ps = g.AddComponent<ParticleSystem>();
    particles::Explosion(ps);
    auto& dm = g.AddComponent<DisableMe>();
    dm.destroy = true;
    dm.time = 3.0f;
    return g;
  });
}

// A low mine with its trigger on the root object and a child point that marks where the blast
// appears.
Template MineTemplate() {
  return Template("Mine", []() -> GameObject& {
    GameObject& g = GameObject::Create("Mine");
    std::vector<meshes::Part> parts;
    parts.push_back(
        {meshes::Cylinder(0.42f, 0.16f, 12, Color::hex(0x3b4031)), at(Vec3(0, 0.08f, 0))});
    parts.push_back(
        {meshes::Cylinder(0.3f, 0.08f, 12, Color::hex(0x596148)), at(Vec3(0, 0.2f, 0))});
    parts.push_back({meshes::Sphere(0.08f, 8, 5, Color::hex(0xff2a1a)), at(Vec3(0, 0.27f, 0))});
    for (int i = 0; i < 6; ++i) {
      // Six prongs at 60 degree steps on a ring of radius 0.36.
      const float a = static_cast<float>(i) * 3.14159f / 3.0f;
      parts.push_back({meshes::Box(Vec3(0.05f, 0.14f, 0.05f), Color::hex(0xc9c2a3)),
                       at(Vec3(0.36f * std::cos(a), 0.2f, 0.36f * std::sin(a)))});
    }
    // Hazard stripes so it reads from the side.
    parts.push_back(
        {meshes::Cylinder(0.47f, 0.05f, 16, Color::hex(0xf2c12e)), at(Vec3(0, 0.1f, 0))});
    parts.push_back(
        {meshes::Cylinder(0.5f, 0.03f, 16, Color::hex(0x1f1f1f)), at(Vec3(0, 0.015f, 0))});
    draw(g, parts);
    g.layer = kTriggerLayer;
    // Only as deep as the mine itself: one beside the riding line is scenery, one on it a hazard.
    g.AddComponent<BoxCollider>(Vec3(1.0f, 1.2f, 1.5f), Vec3(0, 0.6f, 0)).setIsTrigger(true);
    g.AddComponent<AudioSource>();
    GameObject& point = GameObject::Create("BlastPoint", &g.transform());
    point.transform().setLocalPosition(Vec3(0, 0.4f, 0));
    auto& ex = g.AddComponent<Explosion>();
    // A template rather than an object, so no blast exists until one is instantiated from it.
    ex.explosionParticle = BlastTemplate();
    ex.particlePosition = &point;
    ex.explosionSound = ClipLibrary::instance().clip(clips::kExplosion);
    return g;
  });
}

// Builds a span of separate pieces running along +x from the root. The type decides the name, the
// wood colour, the visible charge and the kind of deck collider.
Template CollapsingBridgeTemplate(Explosionbirdge::ExplosionType type, int pieces) {
  const bool loud = type == Explosionbirdge::ExplosionType::bridge;
  return Template(
      loud ? "CollapsingBridge" : "CollapsingBridgeSilent", [type, loud, pieces]() -> GameObject& {
        GameObject& g = GameObject::Create(loud ? "CollapsingBridge" : "CollapsingBridgeSilent");
        const float len = 1.5f;
        const Color wood = loud ? Color::hex(0x9c6b3c) : Color::hex(0xb08650);
        for (int i = 0; i < pieces; ++i) {
          GameObject& p = GameObject::Create("BridgePiece", &g.transform());
          // Centres fall at 0.75, 2.25, 3.75 and so on, so the span starts at the root's x.
          // Lowering by half the 0.3 thickness brings the riding surface to y = 0.
          p.transform().setLocalPosition(Vec3(len * (static_cast<float>(i) + 0.5f), -0.15f, 0));
          std::vector<meshes::Part> parts;
          // Slightly shorter than the spacing, which leaves a visible 0.06 gap between neighbours.
          parts.push_back({meshes::Box(Vec3(len - 0.06f, 0.3f, kDepth), wood), Mat4(1.0f)});
          parts.push_back({meshes::Box(Vec3(0.08f, 0.32f, kDepth + 0.02f), Color::hex(0x5a3b1f)),
                           at(Vec3(-len * 0.35f, 0, 0))});
          parts.push_back({meshes::Box(Vec3(0.08f, 0.32f, kDepth + 0.02f), Color::hex(0x5a3b1f)),
                           at(Vec3(len * 0.35f, 0, 0))});
          // Rope rails on posts at both edges, so the span reads as a bridge from the side.
          for (float z : {-kDepth * 0.5f + 0.08f, kDepth * 0.5f - 0.08f}) {
            parts.push_back({meshes::Box(Vec3(0.08f, 1.0f, 0.08f), Color::hex(0x5a3b1f)),
                             at(Vec3(-len * 0.45f, 0.6f, z))});
            parts.push_back({meshes::Box(Vec3(len, 0.05f, 0.05f), Color::hex(0xd9c79a)),
                             at(Vec3(0, 1.02f, z))});
            parts.push_back(
                {meshes::Box(Vec3(len, 0.04f, 0.04f), Color::hex(0xd9c79a)), at(Vec3(0, 0.6f, z))});
          }
          if (loud) {
            // A charge strapped underneath marks the pieces that blow.
            parts.push_back({meshes::Box(Vec3(0.35f, 0.18f, 0.35f), Color::hex(0xc0392b)),
                             at(Vec3(0, -0.24f, 0))});
          }
          draw(p, parts);
          p.layer = kTriggerLayer;
          // The trigger first (it is the piece's box collider), then the deck the bike rides on.
          p.AddComponent<BoxCollider>(Vec3(len, 2.4f, kDepth), Vec3(0, 1.2f, 0)).setIsTrigger(true);
          // The loud deck is a mesh, leaving the trigger as the piece's sole box collider; a
          // silent piece has two boxes and depends on the trigger coming first.
          if (loud) {
            boxMeshCollider(p, Vec3(len - 0.02f, 0.3f, kDepth));
          } else {
            p.AddComponent<BoxCollider>(Vec3(len - 0.02f, 0.3f, kDepth));
          }
          auto& rb = p.AddComponent<Rigidbody>();
          // Kinematic bodies ignore gravity, so the pieces hang in place with nothing holding them
          // up.
          rb.setIsKinematic(true);
          rb.setMass(20.0f);
          p.AddComponent<AudioSource>();
          auto& eb = p.AddComponent<Explosionbirdge>();
          eb.esType = type;
          eb.explosionParticle = BlastTemplate();
          eb.explosionSound = ClipLibrary::instance().clip(clips::kExplosion);
        }
        return g;
      });
}

// The trigger sits on the root across the track, while the plank is a child with its own collider
// and body, so it can move without taking the trigger along.
Template FlyingPlankTemplate() {
  return Template("FlyingPlank", []() -> GameObject& {
    GameObject& g = GameObject::Create("FlyingPlank");
    g.layer = kTriggerLayer;
    g.AddComponent<BoxCollider>(Vec3(1.2f, 1.6f, kDepth), Vec3(0, 0.8f, 0)).setIsTrigger(true);
    GameObject& plank = GameObject::Create("Plank", &g.transform());
    // Loose on the ground beside the riding line: the bike passes it, it flies up spinning.
    plank.transform().setLocalPosition(Vec3(0, 0.06f, 1.1f));
    plank.transform().setLocalRotation(quat::Euler(0, 20, 0));
    std::vector<meshes::Part> parts;
    parts.push_back({meshes::Box(Vec3(1.4f, 0.08f, 0.35f), Color::hex(0xc58d4e)), Mat4(1.0f)});
    parts.push_back(
        {meshes::Box(Vec3(0.06f, 0.1f, 0.37f), Color::hex(0x6e4a26)), at(Vec3(0.5f, 0, 0))});
    parts.push_back(
        {meshes::Box(Vec3(0.06f, 0.1f, 0.37f), Color::hex(0x6e4a26)), at(Vec3(-0.5f, 0, 0))});
    draw(plank, parts);
    plank.AddComponent<BoxCollider>(Vec3(1.4f, 0.08f, 0.35f));
    auto& rb = plank.AddComponent<Rigidbody>();
    // Keeps the plank lying still until something makes the body dynamic.
    rb.setIsKinematic(true);
    rb.setMass(2.0f);
    auto& wp = g.AddComponent<woodPlank>();
    // Points at the child's body, as the behaviour itself lives on the root.
    wp.plankDrop = &rb;
    return g;
  });
}

// A drone circling three waypoints that are its siblings, not its children; otherwise they would
// move along with it and never be reached.
Template PatrollerTemplate() {
  return Template("Patroller", []() -> GameObject& {
    GameObject& g = GameObject::Create("Patroller");
    const Vec3 points[] = {{-3, 2.5f, -1.2f}, {3, 4.0f, -1.2f}, {0, 6.0f, -1.6f}};
    std::vector<Ref<GameObject>> wps;
    for (const Vec3& p : points) {
      GameObject& w = trigger("Waypoint", g.transform(), p, Vec3(0.8f));
      // FollowList ignores contacts without this tag, so the drone would not move on to its next
      // waypoint.
      w.tag = "target";
      wps.emplace_back(&w);
    }
    GameObject& walker = GameObject::Create("Drone", &g.transform());
    // Starts at the last point, so the first leg leads to entry 0, the default of currentTarget.
    walker.transform().setLocalPosition(points[2]);
    std::vector<meshes::Part> parts;
    parts.push_back({meshes::Sphere(0.35f, 10, 6, Color::hex(0x2d6fb7)), Mat4(1.0f)});
    parts.push_back(
        {meshes::Box(Vec3(1.3f, 0.05f, 0.12f), Color::hex(0x20242a)), at(Vec3(0, 0.32f, 0))});
    parts.push_back(
        {meshes::Box(Vec3(0.12f, 0.05f, 1.3f), Color::hex(0x20242a)), at(Vec3(0, 0.32f, 0))});
    parts.push_back({meshes::Sphere(0.1f, 6, 4, Color::hex(0xfff27a)), at(Vec3(0, 0, -0.32f))});
    draw(walker, parts);
    walker.AddComponent<SphereCollider>(0.35f);
    walker.AddComponent<Rigidbody>().setIsKinematic(true);
    auto& fl = walker.AddComponent<FollowList>();
    fl.Targets = wps;
    fl.speed = 3.0f;
    // LookAt takes a world position, so the local waypoint is converted first. The heading matters
    // from the start, because FollowList moves forward before it turns.
    walker.transform().LookAt(walker.transform().parent()->TransformPoint(points[0]));
    return g;
  });
}

// A deck hanging from a hinge, with a trigger volume ahead of it that is wired to set the hinge
// moving.
Template SwingRampTemplate() {
  return Template("SwingRamp", []() -> GameObject& {
    GameObject& g = GameObject::Create("SwingRamp");
    // The hinge sits at the ramp's foot. At rest the deck hangs below the riding line, so a
    // ramp that has not swung yet never stands in the bike's way.
    GameObject& hinge = GameObject::Create("RampHinge", &g.transform());
    auto& ta = hinge.AddComponent<TracksAnimations>();
    ta.AnimationTime = 0.6f;
    ta.from = quat::Euler(0, 0, -80);
    ta.to = quat::Euler(0, 0, kSwingRampAngle);
    // The start pose has to be applied here as well; setting only the field would leave the hinge
    // unrotated at build time.
    hinge.transform().setLocalRotation(ta.from);
    GameObject& deck = GameObject::Create("RampDeck", &hinge.transform());
    // Half the deck's 4.0 length puts its near edge on the hinge, and half its thickness puts the
    // riding surface level with the hinge axis.
    deck.transform().setLocalPosition(Vec3(2.0f, -0.1f, 0));
    std::vector<meshes::Part> parts;
    parts.push_back({meshes::Box(Vec3(4.0f, 0.2f, kDepth), Color::hex(0xd35400)), Mat4(1.0f)});
    for (int i = 0; i < 4; ++i) {
      // Four stripes one unit apart, at x = -1.5, -0.5, 0.5 and 1.5 from the deck's centre.
      parts.push_back({meshes::Box(Vec3(0.3f, 0.03f, kDepth * 0.9f), Color::hex(0xf7dc6f)),
                       at(Vec3(-1.5f + static_cast<float>(i), 0.11f, 0))});
    }
    // Struts under the far end, so the raised deck reads as held up.
    for (float z : {-kDepth * 0.4f, kDepth * 0.4f}) {
      parts.push_back(
          {meshes::Box(Vec3(0.12f, 0.6f, 0.12f), Color::hex(0x34495e)), at(Vec3(1.7f, -0.4f, z))});
    }
    draw(deck, parts);
    deck.AddComponent<BoxCollider>(Vec3(4.0f, 0.2f, kDepth));
    deck.AddComponent<Rigidbody>().setIsKinematic(true);
    GameObject& foot = GameObject::Create("RampFoot", &g.transform());
    // A quarter turn about x lays the upright cylinder across the track as the visible hinge pin.
    draw(foot, {{meshes::Cylinder(0.2f, kDepth + 0.2f, 10, Color::hex(0x34495e)),
                 glm::rotate(Mat4(1.0f), glm::radians(90.0f), Vec3(1, 0, 0))}});

    // Tall and wide, so a bike passes through it whether it rolls or flies.
    GameObject& vol = trigger("RampTrigger", g.transform(), Vec3(-kSwingRampLead, 3.0f, 0),
                              Vec3(2.0f, 10.0f, kDepth));
    auto& tsl = vol.AddComponent<TriggerSystemLoc>();
    tsl._InteractTag = "Player";
    tsl.aikSathKam = {&hinge};
    // Both the method and the event call are linked by text, so a rename on the receiving side
    // compiles without error and has to be repeated here.
    tsl.methodCall = "MoveOrAnimate";
    tsl.delaycall = 0.1f;
    tsl._triggerEnetrEvt.AddCall(vol, "AictivateAikSathKam");
    return g;
  });
}

// Three pieces wait below the track and belong to the root. The separate "Assembly" object holds
// just the behaviour that drives them, and switching it on is the start signal.
Template SlidePlatformTemplate() {
  return Template("SlidePlatform", []() -> GameObject& {
    GameObject& g = GameObject::Create("SlidePlatform");
    g.AddComponent<AudioSource>().setClip(ClipLibrary::instance().get(clips::kCheckpoint));
    GameObject& assembly = GameObject::Create("Assembly", &g.transform());
    std::vector<Ref<GameObject>> pieces;
    const Color tones[] = {Color::hex(0x16a085), Color::hex(0x1abc9c), Color::hex(0x16a085)};
    for (int i = 0; i < 3; ++i) {
      GameObject& p = GameObject::Create("PlatformPiece", &g.transform());
      auto& ta = p.AddComponent<TracksAnimations>();
      ta.AnimationTime = 0.3f;
      // End positions are x = 1, 3 and 5, with the 0.4 thick pieces lowered by half so their tops
      // meet y = 0. The start lies 4 units underneath.
      ta._myEndPosition = Vec3(1.0f + 2.0f * static_cast<float>(i), -0.2f, 0);
      ta._myStartPosition = ta._myEndPosition + Vec3(0, -4.0f, 0);
      p.transform().setLocalPosition(ta._myStartPosition);
      draw(p, {{meshes::Box(Vec3(1.96f, 0.4f, kDepth), tones[i]), Mat4(1.0f)},
               {meshes::Box(Vec3(1.96f, 0.06f, 0.1f), Color::hex(0xf4f6f7)),
                at(Vec3(0, 0.21f, kDepth * 0.5f))}});
      p.AddComponent<BoxCollider>(Vec3(1.96f, 0.4f, kDepth));
      p.AddComponent<Rigidbody>().setIsKinematic(true);
      pieces.emplace_back(&p);
    }
    // Switched off before the behaviour is added, so that it does not become active while the prop
    // is being built.
    assembly.SetActive(false);
    auto& va = assembly.AddComponent<VehileAparts>();
    va.aikSathKam = pieces;
    va.methodCall = "MoveOrAnimate";
    va.delaycall = 0.2f;

    GameObject& vol = trigger("PlatformTrigger", g.transform(), Vec3(-kSlidePlatformLead, 3.0f, 0),
                              Vec3(2.0f, 10.0f, kDepth));
    auto& tsl = vol.AddComponent<TriggerSystemLoc>();
    tsl._InteractTag = "Player";
    // The listener keeps a Ref instead of the local reference, so it can test whether the object
    // still exists when the event fires.
    Ref<GameObject> assemblyRef = &assembly;
    tsl._triggerEnetrEvt.AddListener([assemblyRef] {
      // Entering again finds the assembly already active and changes nothing.
      if (GameObject* a = assemblyRef.get(); a && !a->activeSelf()) a->SetActive(true);
    });
    return g;
  });
}

// Makes a zone that holds one camera flag up while a "Player" object is inside. No animator is
// assigned, so the rig is looked up by its default name at Start.
Template CameraViewTriggerTemplate(const std::string& flag) {
  return Template("CameraView_" + flag, [flag]() -> GameObject& {
    GameObject& g = GameObject::Create("CameraView_" + flag);
    g.layer = kTriggerLayer;
    g.AddComponent<BoxCollider>(Vec3(6.0f, 8.0f, kDepth), Vec3(0, 4.0f, 0)).setIsTrigger(true);
    auto& pat = g.AddComponent<PlayAnimationByTrigger>();
    for (auto* half : {&pat.triggerEnterEvent, &pat.triggerExitEvent}) {
      half->useThisTriggerEvent = true;
      half->activatorTags = {"Player"};
      // True for the enter half and false for the exit half, so leaving the zone undoes what
      // entering did.
      half->setBool = {{flag, half == &pat.triggerEnterEvent}};
    }
    return g;
  });
}

// The bird used in the crash scene: a body, two mirrored wings, an animator that serves as a flag
// store for WingFlap, and FollowLookAt to steer it.
Template AnimalTemplate() {
  return Template("Animal", []() -> GameObject& {
    GameObject& g = GameObject::Create("Animal");
    // Forward is -z; the bird looks along it.
    GameObject& body = GameObject::Create("Body", &g.transform());
    const Color brown = Color::hex(0x5b3a1e), dark = Color::hex(0x3a2412),
                white = Color::hex(0xf2efe6);
    const Color beak = Color::hex(0xf1b82d);
    std::vector<meshes::Part> parts;
    // Turned a quarter about x so that the upright capsule lies along the flight direction.
    parts.push_back({meshes::Capsule(0.45f, 1.8f, 10, 3, brown),
                     glm::rotate(Mat4(1.0f), glm::radians(90.0f), Vec3(1, 0, 0))});
    parts.push_back({meshes::Sphere(0.36f, 10, 6, white), at(Vec3(0, 0.25f, -0.95f))});
    parts.push_back({meshes::Box(Vec3(0.14f, 0.12f, 0.35f), beak), at(Vec3(0, 0.2f, -1.4f))});
    parts.push_back(
        {meshes::Sphere(0.05f, 6, 4, Color::hex(0x111111)), at(Vec3(0.2f, 0.35f, -1.15f))});
    parts.push_back(
        {meshes::Sphere(0.05f, 6, 4, Color::hex(0x111111)), at(Vec3(-0.2f, 0.35f, -1.15f))});
    parts.push_back({meshes::Box(Vec3(0.8f, 0.06f, 0.6f), dark), at(Vec3(0, 0.05f, 1.05f))});
    parts.push_back({meshes::Box(Vec3(0.1f, 0.45f, 0.1f), beak), at(Vec3(0.18f, -0.55f, 0.1f))});
    parts.push_back({meshes::Box(Vec3(0.1f, 0.45f, 0.1f), beak), at(Vec3(-0.18f, -0.55f, 0.1f))});
    draw(body, parts);
    Ref<GameObject> wings[2];
    for (int side = 0; side < 2; ++side) {
      // The sign mirrors every x offset of the wing, and the tilt of its outer part, to the other
      // side.
      const float s = side == 0 ? 1.0f : -1.0f;
      GameObject& w = GameObject::Create(side == 0 ? "WingL" : "WingR", &g.transform());
      // The wing's origin is its root at the shoulder and the boxes extend outwards from there, so
      // rotating the object flaps it about the joint.
      w.transform().setLocalPosition(Vec3(0.35f * s, 0.2f, -0.1f));
      // Inner wing, outer wing and splayed primaries, each a little higher and further back.
      std::vector<meshes::Part> wing;
      wing.push_back({meshes::Box(Vec3(1.5f, 0.08f, 1.0f), brown), at(Vec3(0.75f * s, 0, 0))});
      wing.push_back({meshes::Box(Vec3(1.2f, 0.06f, 0.8f), dark),
                      atRot(Vec3(2.0f * s, 0.08f, 0.1f), 6.0f * s)});
      for (int f = 0; f < 4; ++f) {
        const float ff = static_cast<float>(f);
        // Each feather sits 0.08 further out and 0.2 further back: x runs from 2.9 to 3.14 and z
        // from -0.2 to 0.4.
        wing.push_back({meshes::Box(Vec3(0.9f, 0.04f, 0.16f), Color::hex(0x24170b)),
                        at(Vec3((2.9f + 0.08f * ff) * s, 0.14f, -0.2f + 0.2f * ff))});
      }
      draw(w, wing);
      wings[side] = &w;
    }
    auto ctrl = std::make_shared<AnimatorController>();
    ctrl->addBool("land");
    ctrl->addBool("catch");
    auto& base = ctrl->base();
    base.defaultState = "fly";
    base.addState("fly");
    base.addState("land");
    base.addState("carry");
    // Requires "catch" to be off, because "land" stays true during the carry and both transitions
    // would otherwise apply at once.
    base.addTransition("", "land", 0.2f).conditions = {{"land", ConditionMode::If},
                                                       {"catch", ConditionMode::IfNot}};
    base.addTransition("", "carry", 0.2f).conditions.push_back({"catch", ConditionMode::If});
    auto& anim = g.AddComponent<Animator>(ctrl);
    auto& flap = g.AddComponent<WingFlap>();
    flap.left = wings[0];
    flap.right = wings[1];
    flap.anim = &anim;
    auto& src = g.AddComponent<AudioSource>();
    src.setClip(screech());
    // This is the volume that meets the target's grab point and sets off the pick-up.
    g.AddComponent<SphereCollider>(0.6f).setIsTrigger(true);
    g.AddComponent<Rigidbody>().setIsKinematic(true);
    auto& fla = g.AddComponent<FollowLookAt>();
    // Movement also needs a Target, so the bird stays where it was created until one is set.
    fla.ismoving = true;
    fla.character_Animator = &anim;
    fla.speed = 3.0f;
    return g;
  });
}

// Fills the registry once; a registry with entries returns at once, so callers may invoke this
// freely. The keys are the kind names that prop definitions use.
void RegisterPropTemplates() {
  auto& r = registry();
  if (!r.empty()) return;
  r.emplace("hazardMine", MineTemplate());
  r.emplace("collapseBridge", CollapsingBridgeTemplate(Explosionbirdge::ExplosionType::bridge));
  r.emplace("collapseBridgeSilent",
            CollapsingBridgeTemplate(Explosionbirdge::ExplosionType::bridgenoExplosion));
  r.emplace("flyingPlank", FlyingPlankTemplate());
  r.emplace("patroller", PatrollerTemplate());
  r.emplace("swingRamp", SwingRampTemplate());
  r.emplace("slidePlatform", SlidePlatformTemplate());
  r.emplace("thirdCamZone", CameraViewTriggerTemplate("ThirdCam"));
  r.emplace("farCamZone", CameraViewTriggerTemplate("farpos"));
  r.emplace("animal", AnimalTemplate());
}

// Registers on demand, so no set-up call has to come first. The returned pointer stays valid,
// since map entries don't move and nothing here erases them; an unknown kind gives null.
const Template* FindPropTemplate(std::string_view kind) {
  RegisterPropTemplates();
  auto& r = registry();
  auto it = r.find(kind);
  return it == r.end() ? nullptr : &it->second;
}

std::vector<std::string> PropTemplateNames() {
  RegisterPropTemplates();
  std::vector<std::string> out;
  // The map is ordered, so names come out sorted, with "animal" first.
  for (const auto& [n, t] : registry()) out.push_back(n);
  return out;
}

// Places a prop in the segment's local space and reports whether it did. Unknown kinds return
// false, and so does "animal", which needs a target that a segment definition does not give it.
bool SpawnProp(GameObject& segment, const track::PropDef& def) {
  const Template* t = FindPropTemplate(def.kind);
  if (!t || def.kind == "animal") return false;
  GameObject& g = Instantiate(*t, &segment.transform());
  g.transform().setLocalPosition(def.position);
  g.transform().setLocalRotation(quat::Identity());
  return true;
}

// Compares against a fixed list that is separate from the registry, so a newly registered kind
// counts as not one-shot until it is added here. The patroller, the camera zones and the animal
// are left out.
bool IsOneShotProp(std::string_view kind) {
  return kind == "hazardMine" || kind == "collapseBridge" || kind == "collapseBridgeSilent" ||
         kind == "flyingPlank" || kind == "swingRamp" || kind == "slidePlatform";
}

}  // namespace tf::props
