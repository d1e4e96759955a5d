/*
 * Reads the rider's bone list from JSON and turns it into two object trees: an animated rider
 * under a seat and a ragdoll made when its template runs. The same RiderConfig feeds both, and its
 * bones are joined by name. Each loop over them looks up a parent that an earlier turn stored, so
 * parents must come before their children; the parser enforces this order. BuildRider hands the
 * ragdoll template to the IK component, and the template reads the rider's pose only when it is
 * run. Once a ragdoll is placed, the last two functions square its bodies to the riding plane and
 * set them moving.
 */
#include "ride/RiderTemplate.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>

#include "data/ClipLibrary.h"
#include "data/GameLayers.h"
#include "platform/anim/Animator.h"
#include "platform/core/ContentJson.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/storage/Paths.h"
#include "ride/BodyTrigger.h"
#include "ride/IK_Snap1.h"
#include "ride/RideAnimation.h"
#include "ride/RideLevel.h"
#include "ride/RideVisuals.h"

namespace tf::ride {

namespace {

using content::FieldReader;
using nlohmann::json;

// Friction in a ragdoll joint, per second, on the bone's mass times its length squared: about
// critical for a limb swinging from its joint, so it neither swings on nor sinks slowly.
constexpr float kLimbDamping = 5.0f;

// Has to keep the parser's rule by hand, parents before children, because this list never passes
// through readBone.
RiderConfig builtIn() {
  // Mirrors assets/content/rider.json so a missing file still gives a whole rider.
  RiderConfig c;
  auto bone = [&](const char* n, const char* p, Vec3 pos, float rot, float len, float r, bool up,
                  unsigned col, float lo, float hi) {
    c.bones.push_back({n, p, pos, rot, len, r, up, Color::hex(col), lo, hi});
  };
  bone("mixamorig:Hips", "", {0, 0, 0}, 0, 0.16f, 0.13f, true, 0x2f5fa8, 0, 0);
  bone("mixamorig:Spine", "mixamorig:Hips", {0, 0.06f, 0}, -42, 0.5f, 0.13f, true, 0xd8322b, -45,
       30);
  bone("mixamorig:Head", "mixamorig:Spine", {0, 0.56f, 0}, 35, 0.26f, 0.13f, true, 0xf2f2f2, -40,
       40);
  for (int side = 0; side < 2; ++side) {
    const std::string s = side == 0 ? "Left" : "Right";
    // Left limbs sit at positive z and right ones at negative z, so the shoulders are at 0.17 and
    // -0.17. Limbs run down their y axis, which is why each child starts at minus its parent's
    // length: the forearm at -0.28 under an arm 0.28 long.
    const float z = side == 0 ? 1.0f : -1.0f;
    c.bones.push_back({"mixamorig:" + s + "Arm",
                       "mixamorig:Spine",
                       {0, 0.46f, 0.17f * z},
                       95,
                       0.28f,
                       0.055f,
                       false,
                       Color::hex(0xd8322b),
                       -120,
                       90});
    c.bones.push_back({"mixamorig:" + s + "ForeArm",
                       "mixamorig:" + s + "Arm",
                       {0, -0.28f, 0},
                       -40,
                       0.27f,
                       0.045f,
                       false,
                       Color::hex(0xe0b48c),
                       -130,
                       0});
    // Zero length means that BuildRider draws no part for the bone and the ragdoll gives it no
    // body of its own. It still needs its place in the chain.
    c.bones.push_back({"mixamorig:" + s + "Hand",
                       "mixamorig:" + s + "ForeArm",
                       {0, -0.27f, 0},
                       0,
                       0,
                       0,
                       false,
                       Color::hex(0xe0b48c),
                       0,
                       0});
    c.bones.push_back({"mixamorig:" + s + "UpLeg",
                       "mixamorig:Hips",
                       {0, -0.02f, 0.1f * z},
                       55,
                       0.42f,
                       0.07f,
                       false,
                       Color::hex(0x23324a),
                       -30,
                       110});
    c.bones.push_back({"mixamorig:" + s + "Leg",
                       "mixamorig:" + s + "UpLeg",
                       {0, -0.42f, 0},
                       -80,
                       0.42f,
                       0.055f,
                       false,
                       Color::hex(0x23324a),
                       -140,
                       0});
    c.bones.push_back({"mixamorig:" + s + "Foot",
                       "mixamorig:" + s + "Leg",
                       {0, -0.42f, 0},
                       0,
                       0,
                       0,
                       false,
                       Color::hex(0x222222),
                       0,
                       0});
  }
  for (RiderBone& b : c.bones) {
    const std::string_view n = b.name;
    // The order of the tests matters: "LeftForeArm" also ends with "Arm", so the skin test must
    // come before the shirt test. Hips, thighs and shins match nothing and fall through to
    // "pants".
    b.wear = n.ends_with("Head")                             ? "helmet"
             : n.ends_with("ForeArm") || n.ends_with("Hand") ? "skin"
             : n.ends_with("Arm") || n.ends_with("Spine")    ? "shirt"
             : n.ends_with("Foot")                           ? ""
                                                             : "pants";
  }
  return c;
}

// One bone of the rider's chain; its parent must be among the bones listed before it.
void readBone(FieldReader& r, const json& b, const std::string& at,
              const std::vector<RiderBone>& before, RiderBone& bone) {
  if (!r.onlyKnown(
          b, at,
          {"name", "parent", "pos", "rotZ", "length", "radius", "dir", "color", "limit", "wear"}))
    return;
  bone.color = Color::white();
  r.text(b, at, "name", bone.name, true);
  if (r.ok() && bone.name.empty()) r.fail(FieldReader::join(at, "name"), "must not be empty");
  r.text(b, at, "parent", bone.parent);
  // A bone without a parent is a root and passes at once. Since `before` does not hold the bone
  // itself, it can name neither itself nor a later bone, which rules out cycles.
  bool found = bone.parent.empty();
  for (const RiderBone& k : before) found = found || k.name == bone.parent;
  if (!found) r.fail(FieldReader::join(at, "parent"), "names no bone listed before it");
  r.numbers(b, at, "pos", &bone.pos.x, 3);
  r.number(b, at, "rotZ", bone.rotZ);
  r.number(b, at, "length", bone.length);
  r.number(b, at, "radius", bone.radius);
  std::string dir = "up";
  r.choice(b, at, "dir", dir, {"up", "down"});
  bone.up = dir != "down";
  r.color(b, at, "color", bone.color);
  r.text(b, at, "wear", bone.wear);
  // The pair starts from the bone's present limits, so a file without "limit" writes the same
  // values back.
  float limit[2] = {bone.limitLow, bone.limitHigh};
  r.numbers(b, at, "limit", limit, 2);
  bone.limitLow = limit[0];
  bone.limitHigh = limit[1];
}

}  // namespace

RiderConfigResult ParseRiderConfigFile(std::string_view t, std::string_view file) {
  RiderConfigResult result;
  // With exceptions turned off, bad JSON comes back as a discarded value, which is turned into an
  // error message below.
  const json j = json::parse(t.begin(), t.end(), nullptr, false);
  if (j.is_discarded()) {
    result.error = content::SyntaxError(t, file);
    return result;
  }
  FieldReader r{std::string(file)};
  RiderConfig c;
  // Stays null when the top level has an unknown field, and the loop below is then skipped.
  const json* bones = nullptr;
  if (r.onlyKnown(j, "", {"mass", "bones", "helmetColor", "bodyTrigger", "lookAhead"})) {
    r.number(j, "", "mass", c.mass);
    bones = r.list(j, "", "bones", true);
    if (bones && bones->empty()) r.fail("bones", "needs at least one bone");
  }
  for (std::size_t i = 0; bones && r.ok() && i < bones->size(); ++i) {
    RiderBone bone;
    // The bone is read into a local and appended afterwards, so c.bones holds just the earlier
    // bones while its parent is checked. The loop ends at the first fault, so the error kept is
    // about that bone.
    readBone(r, (*bones)[i], FieldReader::index("bones", i), c.bones, bone);
    c.bones.push_back(std::move(bone));
  }
  if (r.ok()) r.color(j, "", "helmetColor", c.helmetColor);
  if (const json* bt = r.ok() ? r.object(j, "", "bodyTrigger") : nullptr;
      bt && r.onlyKnown(*bt, "bodyTrigger", {"center", "radius", "height", "rotZ"})) {
    r.numbers(*bt, "bodyTrigger", "center", &c.triggerCenter.x, 3);
    r.number(*bt, "bodyTrigger", "radius", c.triggerRadius);
    r.number(*bt, "bodyTrigger", "height", c.triggerHeight);
    r.number(*bt, "bodyTrigger", "rotZ", c.triggerRotZ);
  }
  if (r.ok()) r.numbers(j, "", "lookAhead", &c.lookAhead.x, 3);
  // One fault anywhere drops the whole config: a result carries either a config or an error, never
  // a half-read rider.
  if (!r.ok()) {
    result.error = r.error();
    return result;
  }
  result.config = std::move(c);
  return result;
}

std::optional<RiderConfig> ParseRiderConfig(std::string_view t) {
  return ParseRiderConfigFile(t, "rider.json").config;
}

const RiderConfigResult& RiderConfigAsset() {
  // A function-local static runs this once, and a failure is kept just like a success. A file
  // changed later is not seen until the program restarts.
  static const RiderConfigResult asset = [] {
    const std::string path = Paths::contentDir() + "/rider.json";
    const std::optional<std::string> text = content::ReadFile(path);
    if (!text) {
      RiderConfigResult r;
      r.error = path + ": cannot read the file";
      return r;
    }
    return ParseRiderConfigFile(*text, path);
  }();
  return asset;
}

const RiderConfig& DefaultRiderConfig() {
  static const RiderConfig config = [] {
    const RiderConfigResult& asset = RiderConfigAsset();
    if (asset.config) return *asset.config;
    Log::warnOnce("rider.json", asset.error + "; using the built-in rider");
    return builtIn();
  }();
  return config;
}

// Works in three stages: the bones with their skin, then the IK and animator, then the parts
// needed for a crash, which a rider for show skips. The bones in `c` must list parents first,
// since the parent lookup dereferences what an earlier turn stored.
GameObject& BuildRider(GameObject& seat, const RiderPoints& pts, const RiderConfig& c,
                       bool forShow) {
  // The rider's forward (-z) is the riding direction (+x); the skeleton is laid out with x
  // forward, so it turns back under the rider.
  GameObject& rider = GameObject::Create("Rider", &seat.transform());
  rider.layer = layers::kMotorcycle;
  rider.transform().setLocalRotation(quat::Euler(0, -90, 0));
  GameObject& skeleton = GameObject::Create("Skeleton", &rider.transform());
  // The two quarter turns cancel out, so the bones' x and y match the seat's, while the rider
  // object itself keeps its own forward.
  skeleton.transform().setLocalRotation(quat::Euler(0, 90, 0));
  std::map<std::string, GameObject*, std::less<>> byName;
  // The limbs are one skinned mesh that bends smoothly at the joints.
  visuals::LimbSkin body(skeleton);
  std::map<std::string, int, std::less<>> boneIndex;
  for (const RiderBone& b : c.bones) {
    Transform* parent = b.parent.empty() ? &skeleton.transform() : &byName[b.parent]->transform();
    GameObject& bone = GameObject::Create(b.name, parent);
    bone.transform().setLocalPosition(b.pos);
    bone.transform().setLocalRotation(quat::Euler(0, 0, b.rotZ));
    byName[b.name] = &bone;
    const int index = boneIndex[b.name] = body.addBone(bone);
    // The head is left out of the skin because it is a rigid helmet with a visor. A bone the skin
    // cannot take (index -1) falls to the branch below and gets a separate capsule instead.
    if (b.length > 0.0f && b.name != "mixamorig:Head" && index >= 0) {
      const auto joint = boneIndex.find(b.parent);
      // The length includes both caps, so it cannot be less than two radii: the built-in hips are
      // 0.16 long with radius 0.13 and get 0.26. A root's empty parent name is not in the index,
      // so it blends with no joint.
      body.addCapsule(index, b.radius, std::max(b.length, 2.0f * b.radius), b.up, b.color,
                      joint == boneIndex.end() ? -1 : joint->second);
    } else if (b.length > 0.0f) {
      GameObject& part = GameObject::Create(b.name + " part", &bone.transform());
      const bool head = b.name == "mixamorig:Head";
      if (head) {
        visuals::Sphere(part, b.radius, c.helmetColor, Vec3(0.02f, b.length * 0.5f, 0));
        GameObject& visor = GameObject::Create("Visor", &bone.transform());
        // Placed from the head's own size: with radius and length 0.26 / 2 and 0.26, the visor
        // sits 0.117 forward and 0.117 up, at the front of the helmet.
        visuals::Box(visor, Vec3(0.05f, 0.06f, 0.2f), Color::hex(0x202020),
                     Vec3(b.radius * 0.9f, b.length * 0.45f, 0));
      } else {
        const float cap = std::max(b.length, 2.0f * b.radius);
        // The offset is the capsule's lower end, so a part that runs down starts at -cap and ends
        // at the joint.
        visuals::Capsule(part, b.radius, cap, b.color, Vec3(0, b.up ? 0.0f : -cap, 0));
      }
    }
  }

  body.finish();

  auto& ik = rider.AddComponent<IK_Snap1>();
  ik.useIK = true;
  ik.leftHandIK = ik.rightHandIK = ik.LeftLeg = ik.RightLeg = true;
  ik.StratureLeftPoint = pts.gripLeft;
  ik.StratureRightPoint = pts.gripRight;
  ik.StratureLeftPoint_Leg = pts.footLeft;
  ik.StratureRightPoint_Leg = pts.footRight;
  ik.lookat_transform = pts.lookAt;
  // Hangs from the seat and not from the rider, a little behind and above it, so it does not move
  // when the rider object is moved within the seat.
  GameObject& flypos = GameObject::Create("FlyPos", &seat.transform());
  flypos.transform().setLocalPosition(Vec3(-0.1f, 0.45f, 0));
  ik.flypos = &flypos;
  AttachRiderAnimator(rider);
  // The return must stay ahead of the ragdoll and trigger below, so that a rider for show has
  // neither.
  if (forShow) return rider;
  // The crash aftermath's bird, which may carry the fallen rider off.
  ik.Animal_object = RideLevel::get().animalTemplate();
  ik.Ragdoll_target = MakeRagdollTemplate(c, &rider);

  // A child of the skeleton rather than of a bone, so one capsule covers the rider whatever the
  // limbs do. The default turn of -40 degrees about z leans its top forward, along the skeleton's
  // +x.
  GameObject& trig = GameObject::Create("BodyTrigger", &skeleton.transform());
  trig.layer = layers::kMotorcycle;
  trig.transform().setLocalPosition(c.triggerCenter);
  trig.transform().setLocalRotation(quat::Euler(0, 0, c.triggerRotZ));
  auto& shape = trig.AddComponent<CapsuleCollider>(c.triggerRadius, c.triggerHeight, 1);
  shape.setIsTrigger(true);
  // The trigger makes its sound sources when it wakes, from the clips set here.
  auto& hitTrigger = trig.AddComponent<BodyTrigger>();
  const ClipLibrary& clips = ClipLibrary::instance();
  hitTrigger.bonesCrackSound = clips.get(clips::kBoneCrack);
  hitTrigger.hitSound = clips.get(clips::kCrash);
  hitTrigger.oohCrowdSound = clips.get(clips::kCrowdOoh);
  hitTrigger.OhCrowd_new = clips.get(clips::kCrowdSigh);
  hitTrigger.coinCollectSound = clips.get(clips::kCoin);
  hitTrigger.hitParticle = visuals::HitEffectTemplate();
  return rider;
}

Template MakeRagdollTemplate(const RiderConfig& c, GameObject* poseFrom) {
  Ref<GameObject> source = poseFrom;
  // Captures the config by value and the rider by Ref, because the template runs long after this
  // call has returned and must not depend on the caller's reference.
  return Template("Ragdoll", [c, source]() -> GameObject& {
    GameObject& root = GameObject::Create("RiderRagdoll");
    root.layer = layers::kRagdoll;
    GameObject* from = source.get();
    std::map<std::string, GameObject*, std::less<>> byName;
    std::map<std::string, Mat4, std::less<>> local;  // bone pose relative to the ragdoll root
    for (const RiderBone& b : c.bones) {
      Mat4 m = glm::translate(Mat4(1.0f), b.pos) * glm::mat4_cast(quat::Euler(0, 0, b.rotZ));
      // The parent's entry is already relative to the root, so one product is enough. In the
      // built-in rider the spine stands at y 0.06 turned by -42 degrees, which puts the head, 0.56
      // along it, at about (0.37, 0.48).
      if (!b.parent.empty()) m = local[b.parent] * m;
      local[b.name] = m;
    }
    // Without a rider the bones keep the rest pose computed above.
    if (from) {
      // Take the pose the rider holds right now.
      if (auto* anim = from->GetComponent<Animator>()) anim->writePose();
      Transform* skel = from->transform().Find("Skeleton");
      // Measured from the skeleton because the config's chain is laid out in its axes; using the
      // rider's own would add the quarter turn between them.
      const Mat4 toRider = (skel ? *skel : from->transform()).worldToLocalMatrix();
      std::vector<Transform*> stack{&from->transform()};
      while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        // Walks the whole tree, but only objects named after a bone replace an entry; parts, visor
        // and trigger are passed over.
        if (local.count(t->gameObject().name))
          local[t->gameObject().name] = toRider * t->localToWorldMatrix();
        for (Transform* ch : t->children()) stack.push_back(ch);
      }
    }
    // The max avoids dividing by zero for an empty list. The built-in rider has 15 bones for a
    // mass of 9, so the share is 0.6: a bone with length weighs 0.9, and a forearm together with
    // its hand 1.2.
    const float perBone = c.mass / static_cast<float>(std::max<std::size_t>(1, c.bones.size()));
    std::map<std::string, Rigidbody*, std::less<>> bodyOf;  // the body each bone moves with
    for (const RiderBone& b : c.bones) {
      const Mat4& m = local[b.name];
      // Hands and feet are too light and small to be bodies of their own (a throw tore them
      // off their joints): they ride on the forearm or shin.
      Rigidbody* carrier = b.length > 0.0f || b.parent.empty() ? nullptr : bodyOf[b.parent];
      // Bones with bodies are siblings under the root, since each is moved by physics and held by
      // joints instead of by the hierarchy. A carried bone is a child of its parent bone and
      // follows it.
      GameObject& bone =
          GameObject::Create(b.name, carrier ? &byName[b.parent]->transform() : &root.transform());
      bone.layer = layers::kRagdoll;
      // A carried bone needs its pose relative to its parent, so the parent's root pose is taken
      // out again. The others hang from the root and use theirs as it is.
      const Mat4 pose = carrier ? glm::inverse(local[b.parent]) * m : m;
      bone.transform().setLocalPosition(Vec3(pose[3]));
      bone.transform().setLocalRotation(glm::quat_cast(Mat4(glm::mat3(pose))));
      byName[b.name] = &bone;
      const float mass = b.length > 0.0f ? perBone * 1.5f : perBone * 0.5f;
      if (carrier) {
        carrier->setMass(carrier->mass() + mass);
        // Entering the carrier here lets later lookups by this bone's name reach the body that
        // really moves it.
        bodyOf[b.name] = carrier;
        bone.AddComponent<SphereCollider>(0.05f);
        visuals::Sphere(bone, 0.05f, b.color);
        continue;
      }
      auto& rb = bone.AddComponent<Rigidbody>();
      bodyOf[b.name] = &rb;
      rb.setMass(mass);
      rb.setAngularDrag(0.5f);
      // The limbs keep trembling on their limits at rest: judged over a second they sleep.
      rb.setSleepsOnAverage(true);
      // What remains free is sliding in x and y and turning about z, the motion seen from the
      // side.
      rb.setConstraints(RigidbodyConstraints::FreezePositionZ |
                        RigidbodyConstraints::FreezeRotationX |
                        RigidbodyConstraints::FreezeRotationY);
      const float len = std::max(b.length, 2.0f * std::max(b.radius, 0.04f));
      const float r = std::max(b.radius, 0.04f);
      // The bone's origin is its joint, so the shape and the centre of mass are moved half a
      // length along the limb, up or down y.
      const Vec3 center(0, b.up ? len * 0.5f : -len * 0.5f, 0);
      if (b.length > 0.0f) {
        rb.setCenterOfMass(center);
        bone.AddComponent<CapsuleCollider>(r, len, 1, center);
        const bool head = b.name == "mixamorig:Head";
        if (head) {
          visuals::Sphere(bone, b.radius, c.helmetColor, Vec3(0.02f, b.length * 0.5f, 0));
        } else {
          visuals::Capsule(bone, r, len, b.color, Vec3(0, b.up ? 0.0f : -len, 0));
        }
      } else {
        // Reached by a root without length: it has no parent to ride on, so it gets a body and a
        // small ball.
        bone.AddComponent<SphereCollider>(0.05f);
        visuals::Sphere(bone, 0.05f, b.color);
      }
      if (!b.parent.empty()) {
        // The bodies are held in the plane and upright by their freezes, so a pin in x and y
        // with a limited turn about z is the whole hinge.
        auto& pin = bone.AddComponent<ConfigurableJoint>();
        pin.connectedBody = bodyOf[b.parent];
        pin.xMotion = pin.yMotion = ConfigurableJointMotion::Locked;
        pin.angularZMotion = ConfigurableJointMotion::Limited;
        // A bone without limits of its own still only nods a little.
        const bool own = b.limitLow < b.limitHigh;
        pin.lowAngularLimit.z = own ? b.limitLow : -15.0f;
        pin.highAngularLimit.z = own ? b.limitHigh : 15.0f;
        // A limb left dangling stops swinging within a second, yet drops under its weight.
        pin.angularZDamper = kLimbDamping * rb.mass() * len * len;
      }
    }
    // Bones a joint or two apart (a forearm and the spine, a thigh and the spine) are pressed
    // together by the joints between them whenever the limbs fold, so they could never part:
    // their contact would kick the heap for as long as it lay there. Only bones further apart
    // meet, as a leg lying over an arm does.
    struct Part {
      Rigidbody* body;
      Rigidbody* parent;
      std::vector<Collider*> shapes;
    };
    std::vector<Part> parts;
    for (const RiderBone& b : c.bones) {
      Rigidbody* own = bodyOf[b.name];
      auto it =
          std::find_if(parts.begin(), parts.end(), [own](const Part& p) { return p.body == own; });
      if (it == parts.end()) {
        // The bone that owns a body is listed before those it carries, so it creates the entry and
        // its parent is the right one. A forearm and its hand end up as one part with two shapes.
        parts.push_back({own, b.parent.empty() ? nullptr : bodyOf[b.parent], {}});
        it = parts.end() - 1;
      }
      if (Collider* shape = byName[b.name]->GetComponent<Collider>()) it->shapes.push_back(shape);
    }
    auto parentOf = [&parts](Rigidbody* body) -> Rigidbody* {
      for (const Part& p : parts) {
        if (p.body == body) return p.parent;
      }
      return nullptr;
    };
    for (std::size_t i = 0; i < parts.size(); ++i) {
      for (std::size_t k = i + 1; k < parts.size(); ++k) {
        const Part& a = parts[i];
        const Part& b = parts[k];
        // True for parent and child, for two children of one parent, and for grandparent and
        // grandchild. Each pair is visited once, so every relation is tested both ways. A forearm
        // and the spine are near; a forearm and the hips, three joints apart, still collide. The
        // null checks keep two roots from passing as siblings.
        const bool near = a.parent == b.body || b.parent == a.body ||
                          (a.parent && a.parent == b.parent) ||
                          (a.parent && parentOf(a.parent) == b.body) ||
                          (b.parent && parentOf(b.parent) == a.body);
        if (!near) continue;
        for (Collider* x : a.shapes) {
          for (Collider* y : b.shapes) Physics::IgnoreCollision(*x, *y, true);
        }
      }
    }
    return root;
  });
}

// Works on world rotations, so it has to run after the ragdoll has been placed and turned.
void AlignRagdollToPlane(GameObject& ragdoll) {
  for (Rigidbody* rb : ragdoll.GetComponentsInChildren<Rigidbody>(true)) {
    Transform& t = rb->transform();
    const Vec3 up = t.up();
    const Vec3 side(up.x, up.y, 0.0f);
    // A bone pointing along the normal shows no direction from the side: it stands up.
    const float len = glm::length(side);
    // Flattens the bone's y axis into the plane and rescales it: an up of (0.6, 0, 0.8) becomes
    // (1, 0, 0). The threshold avoids dividing by a length near zero.
    const Vec3 y = len > 1e-4f ? side / len : Vec3(0.0f, 1.0f, 0.0f);
    const Vec3 z(0.0f, 0.0f, t.forward().z < 0.0f ? -1.0f : 1.0f);
    // y lies in the plane and z along its normal, so their cross product completes a right-handed
    // set of unit axes, which the conversion to a quaternion needs.
    t.setRotation(glm::quat_cast(glm::mat3(glm::cross(y, z), y, z)));
  }
}

// With equal velocities no joint is pulled apart at the start. Hands and feet have no body and go
// along with their carrier.
void SetRagdollVelocity(GameObject& ragdoll, const Vec3& velocity) {
  for (Rigidbody* rb : ragdoll.GetComponentsInChildren<Rigidbody>(true)) rb->setVelocity(velocity);
}

}  // namespace tf::ride
