#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tf {

/// A sound held in memory: mono float samples in -1..1.
class AudioClip {
 public:
  static constexpr int kSampleRate = 44100;

  AudioClip() = default;
  AudioClip(std::string name, std::vector<float> samples, bool loopable = false);
  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  std::string name;
  /// Made to loop without a click at the seam (rain, rolling, music).
  bool loopable = false;

  const std::vector<float>& samples() const { return samples_; }
  int frequency() const { return kSampleRate; }
  int channels() const { return 1; }
  std::size_t sampleCount() const { return samples_.size(); }
  /// Seconds.
  float length() const { return static_cast<float>(samples_.size()) / kSampleRate; }
  std::int64_t lengthMicros() const {
    return static_cast<std::int64_t>(samples_.size()) * 1000000 / kSampleRate;
  }

 private:
  std::vector<float> samples_;
};

}  // namespace tf
