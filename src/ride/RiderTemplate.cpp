#include "ride/RiderTemplate.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/Rigidbody.h"
#include "ride/BodyTrigger.h"
#include "ride/IK_Snap1.h"
#include "track/props/PropTemplates.h"
#include "ride/RideAnimation.h"
#include "ride/RideVisuals.h"
#include "platform/storage/Paths.h"

namespace tf::ride {

namespace {

using nlohmann::json;

Color parseHex(const json& j, Color fallback) {
  if (!j.is_string()) return fallback;
  const std::string s = j.get<std::string>();
  unsigned v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v, 16);
  return (ec == std::errc() && p == s.data() + s.size()) ? Color::hex(v) : fallback;
}

bool readVec3(const json& j, const char* key, Vec3& out) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_array() || it->size() < 3) return false;
  for (int i = 0; i < 3; ++i) {
    if (!(*it)[static_cast<std::size_t>(i)].is_number()) return false;
  }
  out = Vec3((*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>());
  return true;
}

float num(const json& j, const char* key, float fallback) {
  auto it = j.find(key);
  return (it != j.end() && it->is_number()) ? it->get<float>() : fallback;
}

std::string text(const json& j, const char* key) {
  auto it = j.find(key);
  return (it != j.end() && it->is_string()) ? it->get<std::string>() : std::string();
}

RiderConfig builtIn() {
  // Mirrors assets/content/rider.json so a missing file still gives a whole rider.
  RiderConfig c;
  auto bone = [&](const char* n, const char* p, Vec3 pos, float rot, float len, float r, bool up, unsigned col,
                  float lo, float hi) { c.bones.push_back({n, p, pos, rot, len, r, up, Color::hex(col), lo, hi}); };
  bone("mixamorig:Hips", "", {0, 0, 0}, 0, 0.16f, 0.13f, true, 0x2f5fa8, 0, 0);
  bone("mixamorig:Spine", "mixamorig:Hips", {0, 0.06f, 0}, -42, 0.5f, 0.13f, true, 0xd8322b, -45, 30);
  bone("mixamorig:Head", "mixamorig:Spine", {0, 0.56f, 0}, 35, 0.26f, 0.13f, true, 0xf2f2f2, -40, 40);
  for (int side = 0; side < 2; ++side) {
    const std::string s = side == 0 ? "Left" : "Right";
    const float z = side == 0 ? 1.0f : -1.0f;
    c.bones.push_back({"mixamorig:" + s + "Arm", "mixamorig:Spine", {0, 0.46f, 0.17f * z}, 95, 0.28f, 0.055f, false,
                       Color::hex(0xd8322b), -120, 90});
    c.bones.push_back({"mixamorig:" + s + "ForeArm", "mixamorig:" + s + "Arm", {0, -0.28f, 0}, -40, 0.27f, 0.045f,
                       false, Color::hex(0xe0b48c), -130, 0});
    c.bones.push_back({"mixamorig:" + s + "Hand", "mixamorig:" + s + "ForeArm", {0, -0.27f, 0}, 0, 0, 0, false,
                       Color::hex(0xe0b48c), 0, 0});
    c.bones.push_back({"mixamorig:" + s + "UpLeg", "mixamorig:Hips", {0, -0.02f, 0.1f * z}, 55, 0.42f, 0.07f, false,
                       Color::hex(0x23324a), -30, 110});
    c.bones.push_back({"mixamorig:" + s + "Leg", "mixamorig:" + s + "UpLeg", {0, -0.42f, 0}, -80, 0.42f, 0.055f, false,
                       Color::hex(0x23324a), -140, 0});
    c.bones.push_back({"mixamorig:" + s + "Foot", "mixamorig:" + s + "Leg", {0, -0.42f, 0}, 0, 0, 0, false,
                       Color::hex(0x222222), 0, 0});
  }
  return c;
}

}  // namespace

std::optional<RiderConfig> ParseRiderConfig(std::string_view t) {
  const json j = json::parse(t.begin(), t.end(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  RiderConfig c;
  c.mass = num(j, "mass", c.mass);
  auto bones = j.find("bones");
  if (bones == j.end() || !bones->is_array() || bones->empty()) return std::nullopt;
  for (const json& b : *bones) {
    if (!b.is_object()) return std::nullopt;
    RiderBone r;
    r.name = text(b, "name");
    if (r.name.empty()) return std::nullopt;
    r.parent = text(b, "parent");
    readVec3(b, "pos", r.pos);
    r.rotZ = num(b, "rotZ", 0.0f);
    r.length = num(b, "length", 0.0f);
    r.radius = num(b, "radius", 0.0f);
    r.up = text(b, "dir") != "down";
    r.color = parseHex(b.value("color", json()), Color::white());
    if (auto l = b.find("limit"); l != b.end() && l->is_array() && l->size() == 2 && (*l)[0].is_number() &&
                                  (*l)[1].is_number()) {
      r.limitLow = (*l)[0].get<float>();
      r.limitHigh = (*l)[1].get<float>();
    }
    c.bones.push_back(std::move(r));
  }
  // Parents must come before their children.
  for (std::size_t i = 0; i < c.bones.size(); ++i) {
    if (c.bones[i].parent.empty()) continue;
    bool found = false;
    for (std::size_t k = 0; k < i; ++k) found = found || c.bones[k].name == c.bones[i].parent;
    if (!found) return std::nullopt;
  }
  if (auto h = j.find("helmetColor"); h != j.end()) c.helmetColor = parseHex(*h, c.helmetColor);
  if (auto bt = j.find("bodyTrigger"); bt != j.end() && bt->is_object()) {
    readVec3(*bt, "center", c.triggerCenter);
    c.triggerRadius = num(*bt, "radius", c.triggerRadius);
    c.triggerHeight = num(*bt, "height", c.triggerHeight);
    c.triggerRotZ = num(*bt, "rotZ", c.triggerRotZ);
  }
  readVec3(j, "lookAhead", c.lookAhead);
  return c;
}

const RiderConfig& DefaultRiderConfig() {
  static const RiderConfig config = [] {
    std::ifstream in(Paths::contentDir() + "/rider.json");
    std::stringstream ss;
    if (in) ss << in.rdbuf();
    if (auto c = ParseRiderConfig(ss.str())) return *c;
    Log::warnOnce("rider.json", "rider.json missing or not valid; using the built-in rider");
    return builtIn();
  }();
  return config;
}

GameObject& BuildRider(GameObject& seat, const RiderPoints& pts, const RiderConfig& c) {
  // The rider's forward (-z) is the riding direction (+x); the skeleton is laid out with x
  // forward, so it turns back under the rider.
  GameObject& rider = GameObject::Create("Rider", &seat.transform());
  rider.layer = LayerMask::kMotorcycle;
  rider.transform().setLocalRotation(quat::Euler(0, -90, 0));
  GameObject& skeleton = GameObject::Create("Skeleton", &rider.transform());
  skeleton.transform().setLocalRotation(quat::Euler(0, 90, 0));
  std::map<std::string, GameObject*, std::less<>> byName;
  for (const RiderBone& b : c.bones) {
    Transform* parent = b.parent.empty() ? &skeleton.transform() : &byName[b.parent]->transform();
    GameObject& bone = GameObject::Create(b.name, parent);
    bone.transform().setLocalPosition(b.pos);
    bone.transform().setLocalRotation(quat::Euler(0, 0, b.rotZ));
    byName[b.name] = &bone;
    if (b.length > 0.0f) {
      GameObject& part = GameObject::Create(b.name + " part", &bone.transform());
      const bool head = b.name == "mixamorig:Head";
      if (head) {
        visuals::Sphere(part, b.radius, c.helmetColor, Vec3(0.02f, b.length * 0.5f, 0));
        GameObject& visor = GameObject::Create("Visor", &bone.transform());
        visuals::Box(visor, Vec3(0.05f, 0.06f, 0.2f), Color::hex(0x202020), Vec3(b.radius * 0.9f, b.length * 0.45f, 0));
      } else {
        const float cap = std::max(b.length, 2.0f * b.radius);
        visuals::Capsule(part, b.radius, cap, b.color, Vec3(0, b.up ? 0.0f : -cap, 0));
      }
    }
  }

  auto& ik = rider.AddComponent<IK_Snap1>();
  ik.useIK = true;
  ik.leftHandIK = ik.rightHandIK = ik.LeftLeg = ik.RightLeg = true;
  ik.StratureLeftPoint = pts.gripLeft;
  ik.StratureRightPoint = pts.gripRight;
  ik.StratureLeftPoint_Leg = pts.footLeft;
  ik.StratureRightPoint_Leg = pts.footRight;
  ik.lookat_transform = pts.lookAt;
  GameObject& flypos = GameObject::Create("FlyPos", &seat.transform());
  flypos.transform().setLocalPosition(Vec3(-0.1f, 0.45f, 0));
  ik.flypos = &flypos;
  // The crash aftermath's bird, which may carry the fallen rider off.
  ik.Animal_object = props::AnimalTemplate();
  ik.Ragdoll_target = MakeRagdollTemplate(c, &rider);
  AttachRiderAnimator(rider);

  GameObject& trig = GameObject::Create("BodyTrigger", &skeleton.transform());
  trig.layer = LayerMask::kMotorcycle;
  trig.transform().setLocalPosition(c.triggerCenter);
  trig.transform().setLocalRotation(quat::Euler(0, 0, c.triggerRotZ));
  auto& shape = trig.AddComponent<CapsuleCollider>(c.triggerRadius, c.triggerHeight, 1);
  shape.setIsTrigger(true);
  trig.AddComponent<BodyTrigger>();
  return rider;
}

Template MakeRagdollTemplate(const RiderConfig& c, GameObject* poseFrom) {
  Ref<GameObject> source = poseFrom;
  return Template("Ragdoll", [c, source]() -> GameObject& {
    GameObject& root = GameObject::Create("RiderRagdoll");
    root.layer = LayerMask::kRagdoll;
    GameObject* from = source.get();
    std::map<std::string, GameObject*, std::less<>> byName;
    std::map<std::string, Mat4, std::less<>> local;  // bone pose relative to the ragdoll root
    for (const RiderBone& b : c.bones) {
      Mat4 m = glm::translate(Mat4(1.0f), b.pos) * glm::mat4_cast(quat::Euler(0, 0, b.rotZ));
      if (!b.parent.empty()) m = local[b.parent] * m;
      local[b.name] = m;
    }
    if (from) {
      // Take the pose the rider holds right now.
      if (auto* anim = from->GetComponent<Animator>()) anim->writePose();
      Transform* skel = from->transform().Find("Skeleton");
      const Mat4 toRider = (skel ? *skel : from->transform()).worldToLocalMatrix();
      std::vector<Transform*> stack{&from->transform()};
      while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        if (local.count(t->gameObject().name)) local[t->gameObject().name] = toRider * t->localToWorldMatrix();
        for (Transform* ch : t->children()) stack.push_back(ch);
      }
    }
    const float perBone = c.mass / static_cast<float>(std::max<std::size_t>(1, c.bones.size()));
    for (const RiderBone& b : c.bones) {
      GameObject& bone = GameObject::Create(b.name, &root.transform());
      bone.layer = LayerMask::kRagdoll;
      const Mat4& m = local[b.name];
      bone.transform().setLocalPosition(Vec3(m[3]));
      bone.transform().setLocalRotation(glm::quat_cast(Mat4(glm::mat3(m))));
      byName[b.name] = &bone;
      auto& rb = bone.AddComponent<Rigidbody>();
      rb.setMass(b.length > 0.0f ? perBone * 1.5f : perBone * 0.5f);
      rb.setAngularDrag(0.5f);
      rb.setConstraints(RigidbodyConstraints::FreezePositionZ | RigidbodyConstraints::FreezeRotationX |
                        RigidbodyConstraints::FreezeRotationY);
      const float len = std::max(b.length, 2.0f * std::max(b.radius, 0.04f));
      const float r = std::max(b.radius, 0.04f);
      const Vec3 center(0, b.up ? len * 0.5f : -len * 0.5f, 0);
      if (b.length > 0.0f) {
        bone.AddComponent<CapsuleCollider>(r, len, 1, center);
        const bool head = b.name == "mixamorig:Head";
        if (head) {
          visuals::Sphere(bone, b.radius, c.helmetColor, Vec3(0.02f, b.length * 0.5f, 0));
        } else {
          visuals::Capsule(bone, r, len, b.color, Vec3(0, b.up ? 0.0f : -len, 0));
        }
      } else {
        bone.AddComponent<SphereCollider>(0.05f);
        visuals::Sphere(bone, 0.05f, b.color);
      }
      if (!b.parent.empty()) {
        auto& hinge = bone.AddComponent<HingeJoint>();
        hinge.connectedBody = byName[b.parent]->GetComponent<Rigidbody>();
        // Hands, feet and the head without limits of their own still only nod a little.
        hinge.useLimits = true;
        hinge.limits = b.limitLow < b.limitHigh ? JointLimits{b.limitLow, b.limitHigh, 0.0f} : JointLimits{-15.0f, 15.0f, 0.0f};
      }
    }
    return root;
  });
}

void SetRagdollVelocity(GameObject& ragdoll, const Vec3& velocity) {
  for (Rigidbody* rb : ragdoll.GetComponentsInChildren<Rigidbody>(true)) rb->setVelocity(velocity);
}

}  // namespace tf::ride
