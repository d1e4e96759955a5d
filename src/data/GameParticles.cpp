/*
 * Writes the settings of one effect into a ParticleSystem that the caller passes in; no particle
 * is made here. Each function sets timing, emission, launch values, motion, shape and drawing, and
 * the functions share no state. A field that an effect does not mention keeps the value the system
 * already held, so applying a second effect to a used system mixes the two. LandingDust relies on
 * this by starting from Dust.
 */
#include "data/GameParticles.h"

namespace tf::particles {

// At 25 particles a second, each living at most 1 s, about 25 are alive at once. The end colour
// has zero alpha, so puffs thin out instead of vanishing abruptly.
void Dust(ParticleSystem& ps) {
  ps.duration = 1.0f;
  ps.loop = true;
  ps.emission.rateOverTime = 25.0f;
  ps.startLifetime = {0.5f, 1.0f};
  ps.startSpeed = {1.0f, 2.5f};
  ps.startSize = {0.15f, 0.4f};
  ps.startColor = Color(0.55f, 0.45f, 0.33f, 0.8f);
  ps.startColor2 = Color(0.72f, 0.62f, 0.47f, 0.6f);
  ps.gravityModifier = 0.1f;
  ps.drag = 1.5f;
  ps.shape = ParticleSystem::Shape::Cone;
  ps.shapeAngle = 35.0f;
  ps.shapeRadius = 0.1f;
  ps.endSize = 2.5f;
  ps.endColor = Color(1, 1, 1, 0);
  ps.blend = ParticleSystem::Blend::Alpha;
  ps.renderMode = ParticleSystem::RenderMode::Billboard;
}

void LandingDust(ParticleSystem& ps) {
  // This call has to come first, as it would overwrite the values below. The colours, blend and
  // render mode are taken from Dust unchanged, so recolouring Dust recolours landings too.
  Dust(ps);
  ps.loop = false;
  ps.duration = 0.3f;
  ps.playOnAwake = true;
  // Cancels the steady stream set by Dust, leaving the burst of 28 as the only source.
  ps.emission.rateOverTime = 0.0f;
  ps.emission.bursts = {{0.0f, 28}};
  ps.shape = ParticleSystem::Shape::Hemisphere;
  ps.shapeRadius = 0.35f;
  ps.startLifetime = {0.4f, 0.8f};
  ps.startSpeed = {1.2f, 3.0f};
  ps.startSize = {0.12f, 0.3f};
  ps.gravityModifier = 0.25f;
  ps.drag = 3.0f;
  ps.endSize = 2.0f;
}

// All 60 sparks start at time zero. Some live 0.8 s, longer than the 0.6 s duration, so sparks can
// still be in flight when the duration ends.
void FlipSparks(ParticleSystem& ps) {
  ps.duration = 0.6f;
  ps.loop = false;
  ps.playOnAwake = false;
  ps.emission.rateOverTime = 0.0f;
  ps.emission.bursts = {{0.0f, 60}};
  ps.startLifetime = {0.4f, 0.8f};
  ps.startSpeed = {3.0f, 7.0f};
  ps.startSize = {0.06f, 0.14f};
  ps.startColor = Color(1.0f, 0.92f, 0.35f, 1.0f);
  ps.startColor2 = Color(1.0f, 0.5f, 0.1f, 1.0f);
  ps.gravityModifier = 0.8f;
  ps.drag = 1.0f;
  ps.shape = ParticleSystem::Shape::Sphere;
  ps.shapeRadius = 0.2f;
  ps.endSize = 0.3f;
  ps.endColor = Color(1, 0.6f, 0.3f, 0);
  ps.blend = ParticleSystem::Blend::Additive;
  ps.renderMode = ParticleSystem::RenderMode::Stretched;
  ps.lengthScale = 0.06f;
}

void Fire(ParticleSystem& ps) {
  ps.duration = 1.0f;
  ps.loop = true;
  ps.emission.rateOverTime = 40.0f;
  ps.startLifetime = {0.4f, 0.8f};
  ps.startSpeed = {1.0f, 2.5f};
  ps.startSize = {0.3f, 0.6f};
  ps.startColor = Color(1.0f, 0.65f, 0.15f, 0.9f);
  ps.startColor2 = Color(1.0f, 0.3f, 0.05f, 0.8f);
  // Negative gravity lifts the flames while drag slows their launch speed.
  ps.gravityModifier = -0.3f;
  ps.drag = 0.5f;
  ps.shape = ParticleSystem::Shape::Cone;
  ps.shapeAngle = 15.0f;
  ps.shapeRadius = 0.2f;
  ps.endSize = 0.2f;
  ps.endColor = Color(1, 0.4f, 0.3f, 0);
  ps.blend = ParticleSystem::Blend::Additive;
  ps.renderMode = ParticleSystem::RenderMode::Billboard;
}

void Rain(ParticleSystem& ps) {
  ps.duration = 1.0f;
  ps.loop = true;
  ps.emission.rateOverTime = 600.0f;
  // 600 drops a second living up to 1.2 s gives about 720 alive, so the cap leaves room; a higher
  // rate or lifetime must keep that product below it.
  ps.maxParticles = 1500;
  ps.startLifetime = {1.0f, 1.2f};
  ps.startSpeed = {-22.0f, -18.0f};  // box shapes emit along +y: negative falls
  ps.startSize = {0.03f, 0.05f};
  ps.startColor = Color(0.75f, 0.8f, 0.9f, 0.55f);
  ps.startColor2 = Color(0.85f, 0.88f, 0.95f, 0.45f);
  // Without gravity or drag a drop keeps its speed, so it falls between 18 units (18 x 1.0 s) and
  // 26.4 units (22 x 1.2 s).
  ps.gravityModifier = 0.0f;
  ps.drag = 0.0f;
  ps.shape = ParticleSystem::Shape::Box;
  ps.boxSize = Vec3(60.0f, 0.5f, 20.0f);
  ps.endSize = 1.0f;
  ps.colorOverLifetime = false;
  ps.blend = ParticleSystem::Blend::Alpha;
  ps.renderMode = ParticleSystem::RenderMode::Stretched;
  ps.lengthScale = 0.08f;
}

void Fireworks(ParticleSystem& ps) {
  ps.duration = 1.2f;
  ps.loop = true;
  ps.emission.rateOverTime = 0.0f;
  // The burst repeats every 1.2 s but sparks live up to 1.6 s, so two bursts can overlap, with up
  // to 160 sparks alive.
  ps.emission.bursts = {{0.0f, 80}};
  ps.startLifetime = {1.0f, 1.6f};
  ps.startSpeed = {5.0f, 8.0f};
  ps.startSize = {0.08f, 0.15f};
  ps.startColor = Color(1.0f, 0.25f, 0.35f, 1.0f);
  ps.startColor2 = Color(0.3f, 0.65f, 1.0f, 1.0f);
  ps.gravityModifier = 0.5f;
  ps.drag = 0.8f;
  ps.shape = ParticleSystem::Shape::Sphere;
  ps.shapeRadius = 0.1f;
  ps.endSize = 0.5f;
  ps.endColor = Color(1, 1, 1, 0);
  ps.blend = ParticleSystem::Blend::Additive;
  ps.renderMode = ParticleSystem::RenderMode::Stretched;
  ps.lengthScale = 0.05f;
}

void Explosion(ParticleSystem& ps) {
  ps.duration = 1.5f;
  ps.loop = false;
  ps.emission.rateOverTime = 0.0f;
  ps.emission.bursts = {{0.0f, 40}};
  ps.startLifetime = {0.5f, 1.2f};
  ps.startSpeed = {2.0f, 8.0f};
  ps.startSize = {0.5f, 1.2f};
  ps.startColor = Color(1.0f, 0.85f, 0.35f, 1.0f);
  ps.startColor2 = Color(1.0f, 0.35f, 0.05f, 1.0f);
  ps.gravityModifier = -0.1f;
  ps.drag = 2.5f;
  ps.shape = ParticleSystem::Shape::Sphere;
  ps.shapeRadius = 0.3f;
  ps.endSize = 3.0f;
  ps.endColor = Color(0.2f, 0.2f, 0.2f, 0.0f);  // fire turning into dark smoke
  // Additive blending can only brighten what is behind it, so the dark smoke needs alpha blending.
  ps.blend = ParticleSystem::Blend::Alpha;
  ps.renderMode = ParticleSystem::RenderMode::Billboard;
}

}  // namespace tf::particles
