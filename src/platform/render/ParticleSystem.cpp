/*
 * Runs a CPU particle emitter: each frame Update passes the elapsed time to Simulate, which
 * advances the clock, turns the rate and the bursts into spawn calls, then moves particles and
 * drops expired ones. Emit goes straight to spawn, so it also works on a stopped system. spawn
 * applies the density share and the maxParticles cap, and draws from random_ in a fixed order,
 * which is why seeding has to come first.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/Renderer.h"

namespace tf {

namespace {
constexpr float kGravity = 9.81f;
}

void ParticleSystem::Awake() { ensureSeeded(); }

// Reseeds only when randomSeed differs from the seed last used, so repeated calls don't restart
// the random sequence. A zero seed is replaced and written back, which keeps that comparison true
// on the next call.
void ParticleSystem::ensureSeeded() {
  // A seed set after waking takes effect at the next Play or Emit.
  if (seeded_ && randomSeed == seededWith_) return;
  if (randomSeed == 0 && Engine::exists())
    randomSeed = Engine::current().system<Renderer>().nextParticleSeed();
  if (randomSeed == 0) randomSeed = 1;
  random_.seed(randomSeed);
  seededWith_ = randomSeed;
  seeded_ = true;
}

void ParticleSystem::OnEnable() {
  if (Engine::exists()) Engine::current().system<Renderer>().add(*this);
  if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
  Stop(true);
  if (!Engine::exists()) return;
  if (Renderer* r = Engine::current().findSystem<Renderer>()) r->remove(*this);
}

void ParticleSystem::Play() {
  // Resuming only lifts the pause: the clock, the emission debt and the burst flags carry on where
  // they were.
  if (paused_) {
    paused_ = false;
    return;
  }
  if (playing_) return;
  ensureSeeded();
  playing_ = true;
  time_ = 0.0f;
  emitDebt_ = 0.0f;
  for (Burst& b : emission.bursts) b.done = false;
}

void ParticleSystem::Stop(bool clear) {
  playing_ = false;
  paused_ = false;
  if (clear) particles_.clear();
}

bool ParticleSystem::isEmitting() const {
  return playing_ && !paused_ && (loop || time_ < duration);
}

void ParticleSystem::Emit(int n) {
  ensureSeeded();
  spawn(n);
}

void ParticleSystem::Update() { Simulate(Time::deltaTime()); }

float ParticleSystem::density = 1.0f;

void ParticleSystem::spawn(int n) {
  if (density < 1.0f) {
    // Carried over, so one-at-a-time emitters still emit their share.
    densityCarry_ += static_cast<float>(n) * std::max(0.0f, density);
    // At density 0.25, four spawn(1) calls bring the carry to 0.25, 0.5, 0.75 and 1.0, so the
    // fourth emits one particle.
    n = static_cast<int>(densityCarry_);
    densityCarry_ -= static_cast<float>(n);
  }
  // Particles beyond the cap are dropped, not postponed.
  n = std::min(n, maxParticles - static_cast<int>(particles_.size()));
  if (n <= 0) return;
  const bool world = simulationSpace == Space::World && Engine::exists();
  Mat4 toWorld = world ? transform().localToWorldMatrix() : Mat4(1.0f);
  for (int i = 0; i < n; ++i) {
    Vec3 pos(0.0f), dir(0, 1, 0);
    switch (shape) {
      case Shape::Point:
        break;
      case Shape::Sphere:
      case Shape::Hemisphere: {
        // A uniform height z spreads directions evenly over the sphere, where a uniform polar
        // angle would crowd the poles.
        float z = random_.Range(shape == Shape::Sphere ? -1.0f : 0.0f, 1.0f);
        float phi = random_.Range(0.0f, 2.0f * mathf::kPi);
        float s = std::sqrt(std::max(0.0f, 1.0f - z * z));
        dir = Vec3(s * std::cos(phi), z, s * std::sin(phi));
        // Volume grows with the cube of the radius, so the cube root fills the ball evenly: a draw
        // of 0.125 lands at half the radius.
        pos = dir * shapeRadius * std::cbrt(random_.value());
        break;
      }
      case Shape::Cone: {
        float cosA = std::cos(mathf::Clamp(shapeAngle, 0.0f, 90.0f) * mathf::kDeg2Rad);
        // Uniform in the cosine, for even cover of the cap: an angle of 0 gives straight up, 90 a
        // full hemisphere.
        float ct = 1.0f - random_.value() * (1.0f - cosA);
        float st = std::sqrt(std::max(0.0f, 1.0f - ct * ct));
        float phi = random_.Range(0.0f, 2.0f * mathf::kPi);
        dir = Vec3(st * std::cos(phi), ct, st * std::sin(phi));
        float r = shapeRadius * std::sqrt(random_.value());
        float pa = random_.Range(0.0f, 2.0f * mathf::kPi);
        pos = Vec3(r * std::cos(pa), 0, r * std::sin(pa));
        break;
      }
      case Shape::Box:
        pos = Vec3(random_.Range(-0.5f, 0.5f) * boxSize.x, random_.Range(-0.5f, 0.5f) * boxSize.y,
                   random_.Range(-0.5f, 0.5f) * boxSize.z);
        break;
    }
    Particle p;
    const float speed = random_.Range(startSpeed.min, startSpeed.max);
    p.lifetime = std::max(1e-3f, random_.Range(startLifetime.min, startLifetime.max));
    p.size = random_.Range(startSize.min, startSize.max);
    // One draw serves all four channels, so the colour lies on the line between the two.
    const float t = random_.value();
    p.color = Color(mathf::LerpUnclamped(startColor.r, startColor2.r, t),
                    mathf::LerpUnclamped(startColor.g, startColor2.g, t),
                    mathf::LerpUnclamped(startColor.b, startColor2.b, t),
                    mathf::LerpUnclamped(startColor.a, startColor2.a, t));
    p.spin = random_.Range(0.0f, 2.0f * mathf::kPi);
    if (world) {
      p.position = Vec3(toWorld * Vec4(pos, 1.0f));
      // With w = 0 the translation drops out, and normalising below keeps the object's scale from
      // changing the speed.
      p.velocity = Vec3(toWorld * Vec4(dir, 0.0f));
      float len = glm::length(p.velocity);
      p.velocity = (len > 1e-6f ? p.velocity / len : dir) * speed;
    } else {
      p.position = pos;
      p.velocity = dir * speed;
    }
    particles_.push_back(p);
  }
}

void ParticleSystem::Simulate(float dt) {
  if (paused_ || dt <= 0.0f) return;
  if (playing_) {
    time_ += dt;
    if (loop && duration > 0.0f && time_ >= duration) {
      // Keeps the overshoot: with a duration of 5, a time of 5.2 wraps to 0.2.
      time_ = std::fmod(time_, duration);
      for (Burst& b : emission.bursts) b.done = false;
    }
    const bool within = loop || time_ <= duration;
    if (within && emission.enabled) {
      emitDebt_ += std::max(0.0f, emission.rateOverTime) * dt;
      // Whole particles are emitted and the fraction is kept: at rate 10 and steps of 0.016 s the
      // debt grows by 0.16, reaches 1.12 on the seventh step, emits one and leaves 0.12.
      const int n = static_cast<int>(emitDebt_);
      emitDebt_ -= static_cast<float>(n);
      spawn(n);
      for (Burst& b : emission.bursts) {
        if (!b.done && time_ >= b.time) {
          b.done = true;
          spawn(b.count);
        }
      }
    }
  }
  const Vec3 g(0, -kGravity * gravityModifier, 0);
  // Clamped at zero so that strong drag or a long step stops a particle instead of reversing it.
  const float keep = std::max(0.0f, 1.0f - drag * dt);
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity = (p.velocity + g * dt) * keep;
    p.position += p.velocity * dt;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
  // A finished one-shot system stops once its last particle is gone.
  if (playing_ && !loop && time_ >= duration && particles_.empty()) playing_ = false;
}

}  // namespace tf
