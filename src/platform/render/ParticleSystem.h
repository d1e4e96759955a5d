#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Random.h"

namespace tf {

/// A range of floats drawn uniformly; min == max is a constant.
struct FloatRange {
  float min = 0.0f;
  float max = 0.0f;
  FloatRange() = default;
  FloatRange(float v) : min(v), max(v) {}  // NOLINT: a constant reads as a number
  FloatRange(float lo, float hi) : min(lo), max(hi) {}
};

/// Billboard particles simulated on the CPU each frame in game time (they freeze while the
/// time scale is 0). Every random draw comes from the system's own RandomStream, so a run
/// with the same seed and frames gives the same particles.
class ParticleSystem : public Behaviour {
 public:
  enum class Shape { Point, Sphere, Hemisphere, Cone, Box };
  enum class Space { World, Local };
  enum class Blend { Alpha, Additive };
  enum class RenderMode { Billboard, Stretched };

  struct Particle {
    Vec3 position{0.0f};
    Vec3 velocity{0.0f};
    float age = 0.0f;
    float lifetime = 1.0f;
    float size = 1.0f;
    Color color;
    float spin = 0.0f;
  };
  struct Burst {
    float time = 0.0f;
    int count = 10;
    bool done = false;
  };

  // Main settings.
  float duration = 5.0f;
  bool loop = true;
  bool playOnAwake = true;
  FloatRange startLifetime{1.0f};
  FloatRange startSpeed{5.0f};
  FloatRange startSize{1.0f};
  /// Each particle picks a colour between these two.
  Color startColor = Color::white();
  Color startColor2 = Color::white();
  /// Multiplier of world gravity (9.81 down).
  float gravityModifier = 0.0f;
  /// Fraction of velocity lost per second.
  float drag = 0.0f;
  int maxParticles = 1000;
  /// Share of the particles every system emits (the graphics level's; 1 emits them all).
  static float density;
  Space simulationSpace = Space::World;

  // Emission.
  struct Emission {
    bool enabled = true;
    float rateOverTime = 10.0f;
    std::vector<Burst> bursts;
  } emission;

  // Where particles start and which way they go (along the transform's +y for cones).
  Shape shape = Shape::Cone;
  float shapeAngle = 25.0f;  // cone half-angle, degrees
  float shapeRadius = 0.1f;
  Vec3 boxSize{1.0f};

  // Over the lifetime: colour goes to endColor (alpha included), size is multiplied by
  // a factor going from 1 to endSize.
  bool colorOverLifetime = true;
  Color endColor = Color(1, 1, 1, 0);
  float endSize = 1.0f;

  Blend blend = Blend::Alpha;
  RenderMode renderMode = RenderMode::Billboard;
  /// Stretched particles are this many times longer than wide per unit of speed.
  float lengthScale = 0.05f;

  /// 0: the renderer hands out the next seed when woken. A seed set later takes effect at the
  /// next Play or Emit.
  std::uint64_t randomSeed = 0;

  // Control.
  void Play();
  /// Stops emitting; live particles play out unless `clear`.
  void Stop(bool clear = false);
  void Pause() { paused_ = true; }
  void Clear() { particles_.clear(); }
  /// Emits n particles now, playing or not.
  void Emit(int n);
  /// Playing: started and not stopped (a finished non-looping system stops once its last
  /// particle dies).
  bool isPlaying() const { return playing_ && !paused_; }
  bool isPaused() const { return paused_; }
  bool isStopped() const { return !playing_ && particles_.empty(); }
  /// Emitting: playing, emission enabled and (looping or within its duration).
  bool isEmitting() const;
  bool IsAlive() const { return playing_ || !particles_.empty(); }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }
  float time() const { return time_; }

  /// Advances by dt seconds (the Update step does this with Time::deltaTime()).
  void Simulate(float dt);

  void Awake() override;
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void spawn(int n);
  void ensureSeeded();
  std::uint64_t seededWith_ = 0;
  float densityCarry_ = 0.0f;
  RandomStream random_;
  std::vector<Particle> particles_;
  float time_ = 0.0f;
  float emitDebt_ = 0.0f;
  bool playing_ = false;
  bool paused_ = false;
  bool seeded_ = false;
};

}  // namespace tf
