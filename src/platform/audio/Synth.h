#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Random.h"

/// Building blocks for sounds made by code: oscillators, filters, envelopes, noise, a room
/// and loop helpers, and a parallel renderer of a list of recipes. All of it is deterministic.
namespace tf::synth {

inline constexpr float kRate = static_cast<float>(AudioClip::kSampleRate);
inline constexpr float kTwoPi = 6.28318530718f;

// Baseline x86-64 has no rounding instruction, so std::floor is a library call; this one
// inlines (valid for the small magnitudes used here).
inline float ffloor(float x) {
  const float t = static_cast<float>(static_cast<std::int32_t>(x));
  return t > x ? t - 1.0f : t;
}

// Table sine: std::sin per sample for every voice would cost most of the start-up budget.
struct SineTable {
  static constexpr int kSize = 4096;
  std::array<float, kSize + 1> t{};
  SineTable() {
    for (int i = 0; i <= kSize; ++i)
      t[static_cast<std::size_t>(i)] = std::sin(kTwoPi * static_cast<float>(i) / kSize);
  }
  // phase in cycles
  float operator()(float phase) const {
    phase -= ffloor(phase);
    const float x = phase * kSize;
    const int i = static_cast<int>(x);
    const float f = x - static_cast<float>(i);
    return t[static_cast<std::size_t>(i)] +
           (t[static_cast<std::size_t>(i) + 1] - t[static_cast<std::size_t>(i)]) * f;
  }
};
inline const SineTable& sine() {
  static const SineTable s;
  return s;
}

// exp() through 2^x with a polynomial: std::exp per sample of every envelope and filter
// sweep was most of the synthesis time. Relative error below 1e-6.
inline float fastExp(float x) {
  if (x < -87.0f) return 0.0f;
  if (x > 88.0f) x = 88.0f;
  const float y = x * 1.44269504f;
  const float fi = ffloor(y);
  const float f = y - fi;
  const float p =
      1.0f + f * (0.69314718f +
                  f * (0.24022651f + f * (0.05550411f + f * (0.00961813f + f * 0.00133336f))));
  const auto bits = static_cast<std::uint32_t>(static_cast<std::int32_t>(fi) + 127) << 23;
  return p * std::bit_cast<float>(bits);
}

inline std::size_t samplesFor(float seconds) { return static_cast<std::size_t>(seconds * kRate); }

inline float midiHz(float note) { return 440.0f * fastExp((note - 69.0f) * (0.69314718f / 12.0f)); }

/// Oscillator with a phase accumulator.
struct Osc {
  float phase = 0.0f;
  float sin(float hz) {
    const float v = sine()(phase);
    advance(hz);
    return v;
  }
  float saw(float hz) {
    const float v = 2.0f * (phase - ffloor(phase)) - 1.0f;
    advance(hz);
    return v;
  }
  float tri(float hz) {
    const float p = phase - ffloor(phase);
    const float v = 4.0f * std::fabs(p - 0.5f) - 1.0f;
    advance(hz);
    return v;
  }
  float pulse(float hz, float width = 0.5f) {
    const float p = phase - ffloor(phase);
    advance(hz);
    // Centred: a narrow pulse otherwise carries a DC offset of 2 * width - 1.
    return (p < width ? 1.0f : -1.0f) - (2.0f * width - 1.0f);
  }
  void advance(float hz) {
    phase += hz / kRate;
    if (phase >= 1.0f) phase -= ffloor(phase);
  }
};

/// One-pole low-pass.
struct LowPass {
  float y = 0.0f;
  float a = 0.0f;
  void set(float hz) { a = 1.0f - fastExp(-kTwoPi * hz / kRate); }
  float operator()(float x) {
    y += a * (x - y);
    return y;
  }
};

/// Chamberlin state-variable filter: band-pass and low-pass outputs.
struct Svf {
  float low = 0.0f, band = 0.0f;
  float f = 0.1f, q = 1.0f;
  void set(float hz, float resonance) {
    f = 2.0f * sine()(0.5f * std::min(hz, kRate / 6.0f) / kRate);
    q = 1.0f / std::max(0.5f, resonance);
  }
  float bandPass(float x) {
    low += f * band;
    const float high = x - low - q * band;
    band += f * high;
    return band;
  }
  float lowPass(float x) {
    bandPass(x);
    return low;
  }
};

struct Noise {
  RandomStream rng;
  explicit Noise(std::uint64_t seed) : rng(seed) {}
  float white() { return static_cast<float>(rng.next() >> 8) * (2.0f / 16777216.0f) - 1.0f; }
  float uniform() { return static_cast<float>(rng.next() >> 8) / 16777216.0f; }
};

inline float expDecay(float t, float tau) { return fastExp(-t / tau); }

/// Attack, then exponential decay.
inline float pluck(float t, float attack, float tau) {
  if (t < 0.0f) return 0.0f;
  if (t < attack) return t / attack;
  return expDecay(t - attack, tau);
}

/// Scales the sound so its loudest sample is `peak` (silence stays silent).
void normalize(std::vector<float>& s, float peak);

/// Short fades at both ends so nothing clicks on start or stop.
void fadeEdges(std::vector<float>& s, float inSeconds = 0.002f, float outSeconds = 0.01f);

/// A small room (parallel damped combs into two all-passes) mixed in by `wet`. For a loop
/// the room first hears the loop's end, so the reverb tail carries across the seam.
void addRoom(std::vector<float>& s, float wet, bool loop);

/// Turns a buffer of n + fade samples into a seamless loop of n samples.
std::vector<float> crossfadeLoop(std::vector<float> buf, std::size_t n);

/// Feedback echo over a loop: the echoes of the end carry into the start (two rounds of the
/// loop). Works in place, with memory for one delay.
void loopEcho(std::vector<float>& s, std::size_t delay, float feedback, float wet);

/// A loop being mixed: notes added past the end wrap round to the start, so tails carry
/// across the seam.
struct LoopMix {
  std::vector<float> buf;
  // Notes are shorter than the loop, so an index wraps at most once (no division per sample).
  void add(std::size_t at, std::size_t i, float v) {
    std::size_t k = at + i;
    if (k >= buf.size()) k -= buf.size();
    if (k < buf.size()) buf[k] += v;
  }
};

/// One synthesized sound before it becomes a clip.
struct Sound {
  std::string name;
  std::vector<float> samples;  // mono, AudioClip::kSampleRate
  bool loopable = false;
};

/// How to make one sound from its own random stream.
struct Recipe {
  const char* name;
  std::vector<float> (*make)(Noise&);
  bool loop;
};

/// Makes every recipe, on a few threads, into sounds in the recipes' order. Recipe i draws
/// from a stream seeded by `seed` and i alone, so the result does not depend on which thread
/// made it or in what order. List the longest recipes last: they are started first.
std::vector<Sound> Render(std::span<const Recipe> recipes, std::uint64_t seed);
/// Recipe `index` of such a list alone, the same sound Render makes of it.
Sound RenderOne(const Recipe& recipe, std::size_t index, std::uint64_t seed);

/// Peak and RMS of a sound, for checks.
struct Stats {
  float peak = 0.0f;
  float rms = 0.0f;
  float seconds = 0.0f;
};
Stats Measure(const std::vector<float>& samples);

}  // namespace tf::synth
