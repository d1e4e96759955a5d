/*
 * Builds the ride's visible parts in code: simple shapes for bike and rider, a skinned limb mesh,
 * and particle effects. The solid shapes are merged into one mesh per object, with colour in the
 * vertices, and drawn with a shared white material. Limbs are gathered bone by bone in LimbSkin
 * and become visible once finish is called. The effects start from a particle preset and then
 * change what differs.
 */
#include "ride/RideVisuals.h"

#include <map>
#include <memory>
#include <vector>

#include "data/GameParticles.h"
#include "platform/core/GameObject.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"

namespace tf::ride::visuals {

namespace {

// Vertex colours carry the look; one white material keeps the parts in one batch, and a
// rider's material only tints them.
MaterialPtr sharedWhite() {
  // One instance lives for the whole program, so changing it would recolour every part that uses
  // it.
  static MaterialPtr m = std::make_shared<Material>(Color::white(), "RideParts");
  return m;
}

void attach(GameObject& go, MeshPtr mesh) {
  go.AddComponent<MeshFilter>(std::move(mesh));
  go.AddComponent<MeshRenderer>(sharedWhite());
}

}  // namespace

void Box(GameObject& go, const Vec3& size, const Color& color, const Vec3& offset) {
  // The offset is baked into the mesh, leaving the object's own transform free for the caller.
  meshes::Part p{meshes::Box(size, color), glm::translate(Mat4(1.0f), offset), Color::white()};
  attach(go, meshes::Merge({p}));
}

void Wheel(GameObject& go, float radius, const Color& tyre, const Color& rim) {
  std::vector<meshes::Part> parts;
  // The tyre's ring radius is reduced by the tube so its outer edge lands on the given radius: 0.3
  // gives a tube of 0.042 around a ring of 0.258.
  const float tube = radius * 0.14f;
  parts.push_back({meshes::Torus(radius - tube, tube, 20, 6, tyre), Mat4(1.0f), Color::white()});
  parts.push_back(
      {meshes::Torus(radius - tube * 2.2f, tube * 0.35f, 20, 4, rim), Mat4(1.0f), Color::white()});
  for (int i = 0; i < 4; ++i) {
    // Each bar runs right across the hub, so four bars at 45-degree steps look like eight spokes.
    Mat4 m = glm::rotate(Mat4(1.0f), mathf::kPi * 0.25f * static_cast<float>(i), Vec3(0, 0, 1));
    parts.push_back({meshes::Box(Vec3(radius * 1.7f, 0.015f, 0.015f), rim), m, Color::white()});
  }
  // A quarter turn about x lays the hub's y axis along z, the axis the spokes are turned about.
  parts.push_back({meshes::Cylinder(0.035f, 0.1f, 8, rim),
                   glm::rotate(Mat4(1.0f), mathf::kPi * 0.5f, Vec3(1, 0, 0)), Color::white()});
  attach(go, meshes::Merge(parts));
}

void Capsule(GameObject& go, float radius, float length, const Color& color, const Vec3& offset) {
  // Raising the mesh by half its length makes offset mark the capsule's lower end rather than its
  // middle.
  const Mat4 m = glm::translate(Mat4(1.0f), offset + Vec3(0, length * 0.5f, 0));
  attach(go, meshes::Merge({{meshes::Capsule(radius, length, 10, 3, color), m, Color::white()}}));
}

void Sphere(GameObject& go, float radius, const Color& color, const Vec3& offset) {
  const Mat4 m = glm::translate(Mat4(1.0f), offset);
  attach(go, meshes::Merge({{meshes::Sphere(radius, 12, 8, color), m, Color::white()}}));
}

void Marker(GameObject& go, const Vec3& size, const Color& color) {
  // A marker gets its own material because its unlit, blended and fog-free settings must not reach
  // the shared white one.
  auto m = std::make_shared<Material>(color, "Marker");
  m->unlit = true;
  m->blend = Material::Blend::Alpha;
  m->receiveFog = false;
  go.AddComponent<MeshFilter>(meshes::Box(size));
  go.AddComponent<MeshRenderer>(std::move(m));
}

std::shared_ptr<Material> RiderMaterial(const Color& tint, const std::string& name) {
  return std::make_shared<Material>(tint, name);
}

LimbSkin::LimbSkin(GameObject& skeleton) : skin_(std::make_unique<SkinBuilder>(skeleton)) {}
// The owning pointer needs the full SkinBuilder type to destroy it, and that type is known here.
LimbSkin::~LimbSkin() = default;

// The returned index is what addCapsule takes as its bone, so bones are added before their
// capsules.
int LimbSkin::addBone(GameObject& bone) { return skin_->addBone(bone); }

void LimbSkin::addCapsule(int bone, float radius, float length, bool up, const Color& color,
                          int jointBone) {
  // The capsule starts at the bone and runs up or down from it: a length of 0.4 puts its middle at
  // 0.2 or -0.2.
  const Mat4 at = glm::translate(Mat4(1.0f), Vec3(0, up ? length * 0.5f : -length * 0.5f, 0));
  skin_->addPart(bone, *meshes::Capsule(radius, length, 10, 3, color), at, jointBone,
                 radius * 2.0f);
}

void LimbSkin::finish() {
  // A skin with no parts is left unfinished, so no empty mesh is made.
  if (!skin_->empty()) skin_->finish(sharedWhite());
}

Ref<ParticleSystem> Particles(GameObject& go, Effect effect, const Color& tint) {
  auto& ps = go.AddComponent<ParticleSystem>();
  switch (effect) {
    case Effect::Dust:
      particles::Dust(ps);
      break;
    case Effect::Fire:
      particles::Fire(ps);
      break;
    case Effect::FlipSparks:
      particles::FlipSparks(ps);
      break;
  }
  // Set after the preset so that it has the last word; the caller starts the effect when it is
  // needed.
  ps.playOnAwake = false;
  // Both start colours take the tint, which leaves no random spread between them. Fire and sparks
  // ignore it.
  if (effect == Effect::Dust) ps.startColor = ps.startColor2 = tint;
  return ps;
}

Template HitEffectTemplate() {
  return Template("HitParticle", []() -> GameObject& {
    GameObject& go = GameObject::Create("HitParticle");
    auto& ps = go.AddComponent<ParticleSystem>();
    particles::Dust(ps);
    ps.loop = false;
    ps.duration = 0.4f;
    // With no steady rate, all 45 particles come from the single burst at time zero, giving one
    // puff instead of a stream.
    ps.emission.rateOverTime = 0.0f;
    ps.emission.bursts = {{0.0f, 45}};
    ps.shape = ParticleSystem::Shape::Hemisphere;
    ps.shapeRadius = 0.25f;
    ps.startSpeed = {2.0f, 5.5f};
    ps.startSize = {0.12f, 0.35f};
    ps.gravityModifier = 0.7f;
    ps.playOnAwake = true;
    // Its last puff is gone well within this.
    Destroy(&go, 2.5f);
    return go;
  });
}

Template LandingDustTemplate() {
  return Template("LandingDust", []() -> GameObject& {
    GameObject& go = GameObject::Create("LandingDust");
    particles::LandingDust(go.AddComponent<ParticleSystem>());
    // The object schedules its own removal after 1.5 seconds, so whoever spawns the dust need not
    // keep track of it.
    Destroy(&go, 1.5f);
    return go;
  });
}

}  // namespace tf::ride::visuals
