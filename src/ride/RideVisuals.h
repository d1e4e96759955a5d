#pragma once

// Meshes and effects of the bike and rider, built on plain objects so the physics side of the
// templates stays apart from the renderer's headers.

#include <memory>
#include <string>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Template.h"

namespace tf {

class GameObject;
class Material;
class ParticleSystem;
class SkinBuilder;

namespace ride::visuals {

void Box(GameObject& go, const Vec3& size, const Color& color, const Vec3& offset = Vec3(0.0f));
/// A wheel in the xy plane: tyre torus, rim and spokes.
void Wheel(GameObject& go, float radius, const Color& tyre, const Color& rim);
/// A capsule along y from offset, with its length including the caps.
void Capsule(GameObject& go, float radius, float length, const Color& color,
             const Vec3& offset = Vec3(0.0f));
void Sphere(GameObject& go, float radius, const Color& color, const Vec3& offset = Vec3(0.0f));
/// A see-through, unlit box (on-screen markers).
void Marker(GameObject& go, const Vec3& size, const Color& color);
/// A rider's material: tints the parts' own colours.
std::shared_ptr<Material> RiderMaterial(const Color& tint, const std::string& name);

/// Limbs as one skinned mesh on a skeleton, bending smoothly at the joints.
class LimbSkin {
 public:
  explicit LimbSkin(GameObject& skeleton);
  ~LimbSkin();
  LimbSkin(const LimbSkin&) = delete;
  LimbSkin& operator=(const LimbSkin&) = delete;
  /// Adds a bone; returns its index, or -1 when the mesh takes no more bones.
  int addBone(GameObject& bone);
  /// A capsule from the bone's origin, up or down its y axis, blended toward `jointBone`
  /// (-1: none) within two radii of the origin.
  void addCapsule(int bone, float radius, float length, bool up, const Color& color, int jointBone);
  /// Puts the mesh on the skeleton; nothing when no capsule was added.
  void finish();

 private:
  std::unique_ptr<SkinBuilder> skin_;
};

enum class Effect { Dust, Fire, FlipSparks };
/// A particle effect on go that waits to be started.
Ref<ParticleSystem> Particles(GameObject& go, Effect effect, const Color& tint = Color::white());
/// The burst where the rider hits something: one throw of dust and grit that removes itself.
Template HitEffectTemplate();
/// The puff of dust under a clean landing; removes itself.
Template LandingDustTemplate();

}  // namespace ride::visuals
}  // namespace tf
