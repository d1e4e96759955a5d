#pragma once

#include <memory>
#include <string>
#include <vector>

namespace tf {

class AudioClip;

/// Where sound goes. The mixer device plays through SDL_mixer; the null device plays
/// nothing but accepts the same calls, so headless runs and tests behave the same.
/// One device per process.
class AudioDevice {
 public:
  virtual ~AudioDevice() = default;

  virtual bool isNull() const = 0;
  /// Starts a clip on a free voice; returns the voice or -1 when none is free.
  virtual int play(const AudioClip& clip, float volume, bool loop) = 0;
  virtual void stop(int voice) = 0;
  virtual void setVolume(int voice, float volume) = 0;
  /// Stereo position of a voice, -1 (left) to 1 (right).
  virtual void setPan(int voice, float pan) { (void)voice, (void)pan; }
  virtual void pause(bool paused) = 0;
  /// A clip is going away: stop voices that use it and drop anything cached for it.
  virtual void forget(const AudioClip& clip) = 0;
  /// Once a frame, after the sources: housekeeping of the device's own.
  virtual void update() {}

  /// The process's device: the null device until open() succeeds.
  static AudioDevice& instance();
  /// Opens the sound card through SDL_mixer. On failure logs once and keeps the null
  /// device. Returns whether a real device is open.
  static bool open();
  /// Back to the null device (shut-down, tests).
  static void close();
  /// Puts a device of the caller's in place (tests); nullptr goes back to the null device.
  static void install(std::unique_ptr<AudioDevice> device);
};

/// A silent device that keeps a log of what was asked of it, so tests can hear which clips
/// played, how loud, and whether they were stopped.
class RecordingAudioDevice final : public AudioDevice {
 public:
  struct Voice {
    std::string clip;
    float volume = 0.0f;  // the latest volume the voice was given
    float startVolume = 0.0f;
    bool loop = false;
    bool stopped = false;
    float pan = 0.0f;  // the latest stereo position
  };
  bool isNull() const override { return true; }
  int play(const AudioClip& clip, float volume, bool loop) override;
  void stop(int voice) override;
  void setVolume(int voice, float volume) override;
  void setPan(int voice, float pan) override;
  void pause(bool) override {}
  void forget(const AudioClip&) override {}

  std::vector<Voice> voices;
  /// Voices of the named clip, in the order they started.
  std::vector<const Voice*> of(const std::string& clip) const;
  /// The recorder in place, or nullptr.
  static RecordingAudioDevice* current();
};

}  // namespace tf
