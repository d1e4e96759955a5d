/*
 * Keeps a track looping by polling: each frame in which the source is enabled but idle, Update
 * asks MusicLibrary for the clip and starts it once there is one. Attach pairs a player with a
 * source.
 */
#include "data/MusicPlayer.h"

#include "data/MusicLibrary.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"

namespace tf {

void MusicPlayer::Awake() {
  if (!source) source = gameObject().GetComponent<AudioSource>();
}

bool MusicPlayer::heard() {
  return !AudioDevice::instance().isNull() || RecordingAudioDevice::current() != nullptr;
}

void MusicPlayer::Update() {
  AudioSource* s = source.get();
  if (!s || !s->enabled() || !s->gameObject().activeInHierarchy() || s->isPlaying()) return;
  // Tested before get(), because asking for a track is what starts the worker.
  if (!heard() || AudioListener::busVolume(AudioBus::Music) <= 0.0f) return;
  std::shared_ptr<const AudioClip> clip = MusicLibrary::instance().get(track);
  if (!clip) return;  // still being made
  s->bus = AudioBus::Music;
  s->setClip(std::move(clip));
  s->loop = true;
  s->Play();
}

MusicPlayer& MusicPlayer::Attach(AudioSource& source, const std::string& track) {
  source.bus = AudioBus::Music;
  GameObject& go = source.gameObject();
  // Matched by source, not by track: a second Attach only changes the name, which Update reads
  // once the source is idle.
  for (MusicPlayer* p : go.GetComponents<MusicPlayer>()) {
    if (p->source.get() == &source) {
      p->track = track;
      return *p;
    }
  }
  MusicPlayer& p = go.AddComponent<MusicPlayer>();
  p.source = source;
  p.track = track;
  return p;
}

}  // namespace tf
