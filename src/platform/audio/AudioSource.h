#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Math.h"

namespace tf {

class AudioClip;

enum class AudioRolloffMode { Logarithmic, Linear };

/// Groups of sources with a volume of their own, so the music can be turned off apart from
/// the effects (every source belongs to one; effects by default).
enum class AudioBus { Effects, Music };

/// Plays clips from an object: one main clip (Play/Stop, loop) and any number of
/// overlapping one-shots. Whether it is playing is tracked by time on the engine's real
/// clock, the same with or without a sound card.
class AudioSource final : public Component {
 public:
  AudioSource();
  ~AudioSource() override;

  const AudioClip* clip = nullptr;
  /// 0–1; changes apply to the sounds already playing.
  float volume = 1.0f;
  bool loop = false;
  bool playOnAwake = false;
  bool mute = false;
  AudioBus bus = AudioBus::Effects;
  /// 0: heard the same everywhere; 1: fades with distance from the listener.
  float spatialBlend = 0.0f;
  AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;
  float minDistance = 1.0f;
  float maxDistance = 500.0f;
  /// -1 (left) to 1 (right); 0 both speakers alike.
  float panStereo = 0.0f;
  /// Pans by where the source shows on screen (see AudioListener::setView) instead.
  bool panToScreen = false;

  /// Keeps a shared clip alive for as long as this source refers to it.
  void setClip(std::shared_ptr<const AudioClip> c);

  void Play();
  void Stop();
  /// Main clip or any one-shot still sounding.
  bool isPlaying() const;
  /// Plays a clip once over whatever is playing; volumeScale multiplies volume.
  void PlayOneShot(const AudioClip* oneShot, float volumeScale = 1.0f);
  void PlayOneShot(const std::shared_ptr<const AudioClip>& oneShot, float volumeScale = 1.0f);
  /// Seconds into the main clip.
  float time() const;

  void OnEnable() override;
  void OnDisable() override;

  struct Voice {
    const AudioClip* clip = nullptr;
    std::shared_ptr<const AudioClip> keep;
    int deviceVoice = -1;
    std::int64_t startMicros = 0;
    float scale = 1.0f;
    bool loop = false;
    bool main = false;
  };
  /// Updates device volumes and retires finished voices (called by the audio system).
  void refresh();
  /// Gain from distance to the listener (1 for a 2D source).
  float distanceGain() const;
  /// The stereo position the voices get now.
  float pan() const;

 private:
  void startVoice(const AudioClip* c, std::shared_ptr<const AudioClip> keep, float scale, bool loop,
                  bool main);
  bool voiceAlive(const Voice& v) const;
  bool canPlay() const;
  void stopVoice(Voice& v);

  std::shared_ptr<const AudioClip> clipKeep_;
  std::vector<Voice> voices_;
};

/// Global sound settings: master volume and pause (the listener of the scene).
class AudioListener {
 public:
  static float volume();
  static void setVolume(float v);
  /// All sound off (or back on) without touching the volume setting.
  static bool enabled();
  static void setEnabled(bool on);
  /// What sources are multiplied by: the volume, or 0 while sound is off.
  static float effectiveVolume();
  /// 0–1 for every source of the bus, on top of the master volume; changes reach the sounds
  /// already playing by the end of the frame.
  static float busVolume(AudioBus bus);
  static void setBusVolume(AudioBus bus, float v);
  static bool pause();
  static void setPause(bool paused);
  /// Where the ears are (the camera moves it); distances for 3D sources are measured here.
  static Vec3 position();
  static void setPosition(const Vec3& p);
  /// The view sources that pan to the screen are placed in: the ears at `position`, looking
  /// along `forward` with `right` to the right, the screen's edges at `tanHalfWidth` (the
  /// tangent of half the horizontal field of view). A tanHalfWidth of 0 drops the view:
  /// those sources sound centred.
  static void setView(const Vec3& position, const Vec3& forward, const Vec3& right,
                      float tanHalfWidth);
  /// Stereo position (-1..1) of a point: its place across the view, eased so a sound at the
  /// screen's edge still reaches both ears.
  static float screenPan(const Vec3& point);
  /// How far to one side a sound at the edge of the screen goes.
  static constexpr float kEdgePan = 0.75f;
};

/// Keeps the engine's sources in step with the device once per frame.
class AudioSystem final : public EngineSystem {
 public:
  void add(AudioSource& s);
  void remove(AudioSource& s);
  void endFrame() override;
  std::size_t sourceCount() const { return sources_.size(); }

 private:
  std::vector<AudioSource*> sources_;
};

}  // namespace tf
