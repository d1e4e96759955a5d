#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tf::synth {

/// One synthesized sound before it becomes a clip.
struct Sound {
  std::string name;
  std::vector<float> samples;  // mono, AudioClip::kSampleRate
  bool loopable = false;
};

/// Makes every sound of the game. Deterministic: the same seed gives the same samples.
std::vector<Sound> MakeAll(std::uint64_t seed = 7);

/// Peak and RMS of a sound, for checks.
struct Stats {
  float peak = 0.0f;
  float rms = 0.0f;
  float seconds = 0.0f;
};
Stats Measure(const std::vector<float>& samples);

}  // namespace tf::synth
