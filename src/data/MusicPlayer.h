#pragma once

#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"

namespace tf {

class AudioSource;

/// Loops one music track (a MusicLibrary name) on an audio source of the music bus. The
/// track is made off the main thread the first time it is wanted, so the player starts it
/// the first frame it is ready; it starts it again whenever its source has been switched
/// back on. Nothing is made while nobody can hear it: no sound device, or the music bus
/// turned down to nothing.
class MusicPlayer : public Behaviour {
 public:
  std::string track;
  /// The source it plays on (its own object's when none is given).
  Ref<AudioSource> source;

  void Awake() override;
  void Update() override;

  /// Puts a player of this track on the source's object (or returns the one already there)
  /// and the source on the music bus.
  static MusicPlayer& Attach(AudioSource& source, const std::string& track);
  /// A sound device, real or recording, is there to hear music.
  static bool heard();
};

}  // namespace tf
