#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/audio/MappedSamples.h"

namespace tf {

/// A sound held in memory: mono 16-bit samples, the precision the device plays.
class AudioClip {
 public:
  static constexpr int kSampleRate = 44100;

  AudioClip() = default;
  /// Samples in -1..1, rounded to 16 bits (what the device was always given).
  AudioClip(std::string name, std::vector<float> samples, bool loopable = false);
  AudioClip(std::string name, std::vector<std::int16_t> pcm, bool loopable = false);
  /// Silence that long holding no samples, for a process nobody hears: its length times the
  /// sounds, and no device ever reads it.
  AudioClip(std::string name, std::size_t silentSamples, bool loopable);
  /// Samples mapped from a file (the music), resident only where they are being played.
  AudioClip(std::string name, std::shared_ptr<const MappedSamples> samples, bool loopable);
  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  /// One sample in -1..1 as the device plays it.
  static std::int16_t ToPcm(float v) {
    return static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
  }

  std::string name;
  /// Made to loop without a click at the seam (rain, rolling, music).
  bool loopable = false;

  std::span<const std::int16_t> pcm() const {
    return mapped_ ? std::span<const std::int16_t>(mapped_->data(), mapped_->size())
                   : std::span<const std::int16_t>(pcm_);
  }
  /// Gives back the memory of samples [from, to) when they can be read again at no cost
  /// (mapped from a file); a clip held in memory keeps them.
  void dropResident(std::size_t from, std::size_t to) const {
    if (mapped_) mapped_->drop(from, to);
  }
  bool mapped() const { return mapped_ != nullptr; }
  /// A copy in -1..1, for checks and tools.
  std::vector<float> floatSamples() const;
  int frequency() const { return kSampleRate; }
  int channels() const { return 1; }
  std::size_t sampleCount() const { return length_; }
  /// Seconds.
  float length() const { return static_cast<float>(length_) / kSampleRate; }
  std::int64_t lengthMicros() const {
    return static_cast<std::int64_t>(length_) * 1000000 / kSampleRate;
  }

 private:
  std::vector<std::int16_t> pcm_;
  std::shared_ptr<const MappedSamples> mapped_;
  std::size_t length_ = 0;  // samples; pcm_ holds them all, or none for silence
};

}  // namespace tf
